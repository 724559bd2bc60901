// The replay of a scenario, shared by the page and the tests that run the page's WebAssembly in Node:
// the program carried in the page, started fresh, runs `kavelsim run NAME --trace -` on the text.
"use strict";
var kavelReplay = (function () {
  function bytesOfBase64(text) {
    if (typeof atob === "function") {
      var binary = atob(text);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
      return bytes;
    }
    return new Uint8Array(Buffer.from(text, "base64"));
  }

  // The program's WebAssembly from the page's payload (gzip in base64), compiled once.
  var compiled = null;
  function program(payload) {
    if (!compiled) {
      var stream = new Blob([bytesOfBase64(payload)]).stream().pipeThrough(new DecompressionStream("gzip"));
      compiled = new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
    }
    return compiled;
  }

  // A fresh instance of the program for each run, as kavelsim loads a fresh module.
  function start(factory, payload) {
    return program(payload).then(function (wasm) {
      return factory({ wasmBinary: wasm, print: function () {}, printErr: function () {} });
    });
  }

  // RFC 4648 section 5, padding optional, to the scenario's text (UTF-8).
  function textOfBase64url(text) {
    var plain = text.replace(/-/g, "+").replace(/_/g, "/");
    while (plain.length % 4 !== 0) plain += "=";
    return new TextDecoder("utf-8").decode(bytesOfBase64(plain));
  }

  function run(factory, payload, name, text) {
    return start(factory, payload).then(function (instance) {
      var code = instance.ccall("kavel_replay", "number", ["string", "string"], [name, text]);
      return {
        code: code,
        trace: instance.UTF8ToString(instance._kavel_replay_trace()),
        messages: instance.UTF8ToString(instance._kavel_replay_messages())
      };
    });
  }

  return { start: start, run: run, textOfBase64url: textOfBase64url };
})();
if (typeof module !== "undefined") module.exports = kavelReplay;
