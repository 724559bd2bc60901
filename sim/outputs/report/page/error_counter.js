document.documentElement.dataset.errors = "0";
window.addEventListener("error", function (event) {
  var count = Number(document.documentElement.dataset.errors) + 1;
  document.documentElement.dataset.errors = String(count);
  document.documentElement.dataset.lastError = String(event.message);
});
