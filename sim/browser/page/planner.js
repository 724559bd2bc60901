// The tug route planner of the panel page (#planner): a stand's position and heading, the points of its
// row added by a click on the map and moved by a drag, the anchor, the straight length and the push.
// Each change is flown at once by the program (the real module in kavelsim's ground model, through the
// very code of `kavelsim plan`), which also frames the map and says the verdict; this script only
// draws, takes input and stores. Several rows of one anchor are the stands of one file, one of them
// flown at a time. The route file is saved as the module reads it, and one is loaded back through the
// module's own reader.
"use strict";
var kavelPlanner = (function () {
  var R = kavelReplay;
  var MODE_COLOURS = { idle: "#8a9299", push: "#d0691f", tow: "#1f5fd0" };
  var GRAB_PIXELS = 10;
  var MOST_POINTS = 3;
  var MOST_ROWS = 10;

  function $(id) { return document.getElementById(id); }
  function niceMetres(most) {
    var step = Math.pow(10, Math.floor(Math.log10(Math.max(most, 1e-9))));
    return most >= 5 * step ? 5 * step : most >= 2 * step ? 2 * step : step;
  }
  function copy(value) { return JSON.parse(JSON.stringify(value)); }

  // A first plan to start from: a stand of an invented field, pushed back and towed to its anchor.
  var FIRST = {
    push: "back", straight: 20, anchor: [55.9726, 63.4146], file: "stand_a.dat",
    rows: [{ stand: { lat: 55.97, lon: 63.41, heading: 90 }, points: [[55.9706, 63.412], [55.9716, 63.414], [55.9726, 63.4146]] }]
  };

  var payload = null;
  var state = copy(FIRST);
  var chosen = 0;       // the row (the stand) flown
  var flown = null;     // the last flight: its result, the instance that framed its map, the map
  var drag = null;      // what the pointer holds: {kind, row, point, x, y}

  // The plan's JSON: the chosen row's stand, the rows that have points, in the file's order.
  function planOf() {
    var rows = state.rows.filter(function (row) { return row.points.length > 0; });
    var stand = state.rows[chosen].stand;
    return {
      stand: { lat: stand.lat, lon: stand.lon, heading: stand.heading }, push: state.push, straight: state.straight,
      anchor: { lat: state.anchor[0], lon: state.anchor[1] },
      rows: rows.map(function (row) { return row.points; }), file: "Gauges/TUG/" + state.file
    };
  }

  function fly() {
    var bytes = R.bytesOfText(JSON.stringify(planOf()));
    var began = performance.now();
    R.start(KavelsimProgram, payload).then(function (instance) {
      var result = R.planOn(instance, bytes, false);
      var canvas = $("plan-map");
      canvas.dataset.flights = String(Number(canvas.dataset.flights || 0) + 1);
      canvas.dataset.flightMs = String(Math.round(performance.now() - began));
      flown = { result: result, instance: instance, map: null };
      show();
    });
  }

  function show() {
    var result = flown.result;
    var words = result.code === 2 ? result.errors : result.verdict;
    $("plan-verdict").textContent = words.trim() ? words.trim() : "(no words)";
    $("plan-verdict").dataset.code = String(result.code);
    $("plan-file").textContent = result.route;
    $("plan-save").disabled = result.route === "";
    $("plan-empty").textContent = state.rows.some(function (row) { return row.points.length === 0; })
      ? "A row with no points yet is left out of the file." : "";
    showRows();
    showFields();
    draw();
  }

  // --- The fields and the rows --------------------------------------------------------------------
  function showFields() {
    var stand = state.rows[chosen].stand;
    $("plan-lat").value = stand.lat;
    $("plan-lon").value = stand.lon;
    $("plan-heading").value = stand.heading;
    $("plan-push").value = state.push;
    $("plan-straight").value = state.straight;
    $("plan-anchor-lat").value = state.anchor[0];
    $("plan-anchor-lon").value = state.anchor[1];
    $("plan-name").value = state.file;
  }
  function showRows() {
    var list = $("plan-rows");
    list.textContent = "";
    state.rows.forEach(function (row, r) {
      var item = document.createElement("li");
      var pick = document.createElement("input");
      pick.type = "radio";
      pick.name = "plan-row";
      pick.id = "plan-row-" + r;
      pick.checked = r === chosen;
      pick.addEventListener("change", function () { chosen = r; fly(); });
      var label = document.createElement("label");
      label.htmlFor = pick.id;
      label.textContent = "row " + r + ", stand " + (r + 1) + " at " + row.stand.lat + ", " + row.stand.lon + ", heading " + row.stand.heading +
        "°; " + row.points.length + (row.points.length === 1 ? " point" : " points");
      item.appendChild(pick);
      item.appendChild(label);
      if (state.rows.length > 1) {
        var remove = document.createElement("button");
        remove.type = "button";
        remove.textContent = "Remove";
        remove.addEventListener("click", function () {
          state.rows.splice(r, 1);
          chosen = Math.min(chosen, state.rows.length - 1);
          fly();
        });
        item.appendChild(remove);
      }
      list.appendChild(item);
    });
    $("plan-add-row").disabled = state.rows.length >= MOST_ROWS;
  }
  function numberOf(id, fallback) {
    var value = Number($(id).value);
    return $(id).value.trim() !== "" && isFinite(value) ? value : fallback;
  }
  function takeFields() {
    var stand = state.rows[chosen].stand;
    stand.lat = numberOf("plan-lat", stand.lat);
    stand.lon = numberOf("plan-lon", stand.lon);
    stand.heading = numberOf("plan-heading", stand.heading);
    state.push = $("plan-push").value;
    state.straight = numberOf("plan-straight", state.straight);
    state.anchor = [numberOf("plan-anchor-lat", state.anchor[0]), numberOf("plan-anchor-lon", state.anchor[1])];
    state.file = $("plan-name").value.trim() || state.file;
    fly();
  }

  // --- The map ----------------------------------------------------------------------------------------
  function size() {
    var box = $("plan-map").getBoundingClientRect();
    return { width: Math.max(1, box.width), height: Math.max(1, box.height) };
  }
  function draw() {
    if (!flown) return;
    var canvas = $("plan-map");
    var box = size();
    var density = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(box.width * density));
    canvas.height = Math.max(1, Math.round(box.height * density));
    var answer = flown.instance.ccall("kavel_plan_map", "number", ["number", "number"], [box.width, box.height]);
    var map = JSON.parse(R.textOfBytes(R.answer(flown.instance, answer)));
    flown.map = map;
    var context = canvas.getContext("2d");
    context.setTransform(canvas.width / box.width, 0, 0, canvas.height / box.height, 0, 0);
    context.clearRect(0, 0, box.width, box.height);
    if (!map) {
      canvas.dataset.trackPoints = "0";
      return;
    }
    context.font = "11px system-ui, sans-serif";
    // The plan: each row from its stand's side through its points to the anchor, the points named as
    // the file names them (the first visited is point 2).
    map.rows.forEach(function (row, r) {
      context.strokeStyle = "#6b7f99";
      context.fillStyle = "#6b7f99";
      context.lineWidth = 1.5;
      context.setLineDash([5, 4]);
      context.beginPath();
      row.forEach(function (point, p) { if (p === 0) context.moveTo(point[0], point[1]); else context.lineTo(point[0], point[1]); });
      context.lineTo(map.anchor[0], map.anchor[1]);
      context.stroke();
      context.setLineDash([]);
      row.forEach(function (point, p) {
        context.beginPath();
        context.arc(point[0], point[1], 5, 0, 2 * Math.PI);
        context.fill();
        var name = p === 0 ? 2 : p === row.length - 1 ? 0 : 1;
        context.fillText("row " + r + " point " + name, point[0] + 7, point[1] - 7);
      });
    });
    context.strokeStyle = "#d0342c";
    context.lineWidth = 1.5;
    context.beginPath();
    context.ellipse(map.anchor[0], map.anchor[1], Math.max(1, map.ellipse[0]), Math.max(1, map.ellipse[1]), 0, 0, 2 * Math.PI);
    context.stroke();
    context.fillStyle = "#d0342c";
    context.beginPath();
    context.moveTo(map.anchor[0], map.anchor[1] - 6);
    context.lineTo(map.anchor[0] + 6, map.anchor[1]);
    context.lineTo(map.anchor[0], map.anchor[1] + 6);
    context.lineTo(map.anchor[0] - 6, map.anchor[1]);
    context.fill();
    context.fillText("anchor", map.anchor[0] + 8, map.anchor[1] + 14);
    // The flown way over the plan, one path for each stretch of one mode.
    context.lineWidth = 2.5;
    var track = map.track;
    for (var i = 1; i < track.length;) {
      var mode = track[i][2];
      context.strokeStyle = MODE_COLOURS[mode] || MODE_COLOURS.idle;
      context.beginPath();
      context.moveTo(track[i - 1][0], track[i - 1][1]);
      for (; i < track.length && track[i][2] === mode; i++) context.lineTo(track[i][0], track[i][1]);
      context.stroke();
    }
    // The stand: the aircraft's place and its nose.
    var heading = map.stand[2] * Math.PI / 180;
    context.fillStyle = "#1d2328";
    context.strokeStyle = "#1d2328";
    context.lineWidth = 2;
    context.beginPath();
    context.arc(map.stand[0], map.stand[1], 6, 0, 2 * Math.PI);
    context.fill();
    context.beginPath();
    context.moveTo(map.stand[0], map.stand[1]);
    context.lineTo(map.stand[0] + 20 * Math.sin(heading), map.stand[1] - 20 * Math.cos(heading));
    context.stroke();
    context.fillText("stand " + (chosen + 1), map.stand[0] + 9, map.stand[1] + 14);
    // The scale bar, about a quarter of the width, and the north arrow.
    if (map.metresPerPixel > 0) {
      var metres = niceMetres(box.width / 4 * map.metresPerPixel);
      var pixels = metres / map.metresPerPixel;
      var left = box.width - pixels - 12;
      context.beginPath();
      context.moveTo(left, box.height - 22);
      context.lineTo(left, box.height - 18);
      context.lineTo(left + pixels, box.height - 18);
      context.lineTo(left + pixels, box.height - 22);
      context.stroke();
      context.fillText(metres.toLocaleString("en") + " m", left, box.height - 26);
    }
    context.beginPath();
    context.moveTo(box.width - 16, 10);
    context.lineTo(box.width - 21, 24);
    context.lineTo(box.width - 11, 24);
    context.fill();
    context.fillText("N", box.width - 20, 36);
    canvas.dataset.trackPoints = String(track.length);
  }

  // The degrees at a pixel, as the program framed the map last drawn.
  function placeAt(x, y) {
    var latitude = flown.instance._kavel_plan_latitude(y);
    var longitude = flown.instance._kavel_plan_longitude(x);
    return [Number(latitude.toFixed(6)), Number(longitude.toFixed(6))];
  }
  function pointer(event) {
    var box = $("plan-map").getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }
  // What lies under the pointer: the stand, the anchor or a point of a row (the rows in the file's
  // order, the rows with points).
  function grabbed(at) {
    var map = flown && flown.map;
    if (!map) return null;
    var near = function (place) { return Math.hypot(place[0] - at.x, place[1] - at.y) <= GRAB_PIXELS; };
    if (near(map.stand)) return { kind: "stand" };
    if (near(map.anchor)) return { kind: "anchor" };
    var withPoints = [];
    state.rows.forEach(function (row, r) { if (row.points.length > 0) withPoints.push(r); });
    for (var r = 0; r < map.rows.length; r++)
      for (var p = 0; p < map.rows[r].length; p++)
        if (near(map.rows[r][p])) return { kind: "point", row: withPoints[r], point: p };
    return null;
  }
  function place(held, at) {
    var degrees = placeAt(at.x, at.y);
    if (held.kind === "stand") {
      state.rows[chosen].stand.lat = degrees[0];
      state.rows[chosen].stand.lon = degrees[1];
    } else if (held.kind === "anchor") {
      state.anchor = degrees;
    } else {
      state.rows[held.row].points[held.point] = degrees;
    }
  }
  function onDown(event) {
    if (!flown || !flown.map) return;
    var at = pointer(event);
    var held = grabbed(at);
    drag = { held: held, from: at, moved: false };
    $("plan-map").setPointerCapture(event.pointerId);
  }
  function onMove(event) {
    if (!drag || !drag.held) return;
    var at = pointer(event);
    if (Math.hypot(at.x - drag.from.x, at.y - drag.from.y) > 2) drag.moved = true;
  }
  function onUp(event) {
    if (!drag) return;
    var at = pointer(event);
    var held = drag.held;
    var moved = drag.moved || (held && Math.hypot(at.x - drag.from.x, at.y - drag.from.y) > 2);
    drag = null;
    if (held && moved) {
      place(held, at);
      fly();
    } else if (!held) {
      var row = state.rows[chosen];
      if (row.points.length >= MOST_POINTS) {
        $("plan-said").textContent = "A row holds three points: drag one, or remove the last.";
        return;
      }
      row.points.push(placeAt(at.x, at.y));
      $("plan-said").textContent = "";
      fly();
    }
  }

  // --- Save and load ----------------------------------------------------------------------------------
  function save() {
    if (!flown || flown.result.route === "") return;
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([R.bytesOfText(flown.result.route)], { type: "application/octet-stream" }));
    link.download = state.file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    window.setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }
  function load(file) {
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var instance = flown.instance;
      var answer = R.withBytes(instance, bytes, function (at, length) { return instance._kavel_route_rows(at, length); });
      var read = JSON.parse(R.textOfBytes(R.answer(instance, answer)));
      if (read.mistake) {
        $("plan-said").textContent = file.name + ": " + read.mistake;
        return;
      }
      // A route file holds no stands: each row keeps the stand it had, or the chosen one.
      var stand = state.rows[chosen].stand;
      state.rows = read.rows.map(function (points, r) {
        return { stand: copy(state.rows[r] ? state.rows[r].stand : stand), points: points };
      });
      state.anchor = read.anchor;
      state.straight = read.straight;
      state.file = file.name;
      chosen = Math.min(chosen, state.rows.length - 1);
      $("plan-said").textContent = "loaded " + file.name + ": " + read.rows.length + (read.rows.length === 1 ? " row" : " rows") +
        "; a route file holds no stands, so each row keeps the stand it had here";
      fly();
    });
  }

  function open(programPayload) {
    payload = programPayload;
    document.body.dataset.mode = "planner";
    ["plan-lat", "plan-lon", "plan-heading", "plan-push", "plan-straight", "plan-anchor-lat", "plan-anchor-lon", "plan-name"]
      .forEach(function (id) { $(id).addEventListener("change", takeFields); });
    $("plan-add-row").addEventListener("click", function () {
      state.rows.push({ stand: copy(state.rows[chosen].stand), points: [] });
      chosen = state.rows.length - 1;
      fly();
    });
    $("plan-remove-point").addEventListener("click", function () {
      state.rows[chosen].points.pop();
      fly();
    });
    $("plan-save").addEventListener("click", save);
    $("plan-load").addEventListener("change", function () {
      var files = Array.prototype.slice.call($("plan-load").files);
      $("plan-load").value = "";
      if (files.length) load(files[0]);
    });
    var canvas = $("plan-map");
    canvas.addEventListener("pointerdown", onDown);
    canvas.addEventListener("pointermove", onMove);
    canvas.addEventListener("pointerup", onUp);
    if (window.ResizeObserver) new ResizeObserver(function () { draw(); }).observe(canvas);
    fly();
  }

  // For the page's test, through the DevTools protocol: the state, and a plan put in whole.
  function plan() { return { state: copy(state), chosen: chosen, plan: planOf() }; }

  function map() { return flown ? flown.map : null; }

  return { open: open, plan: plan, map: map };
})();
