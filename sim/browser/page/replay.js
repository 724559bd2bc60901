// The replay of a scenario, shared by the page, its worker and the tests that run the page's
// WebAssembly in Node: the program carried in the page, started fresh, runs `kavelsim run NAME --trace -`
// on the scenario's bytes.
//
// The program starts at once, with no task left for later: the payload is inflated here, compiled
// and instantiated synchronously, so that headless Chromium's virtual time (--virtual-time-budget)
// cannot run out while the page is still starting. Every text and file crosses into the program as
// bytes with a length in memory the program gave (malloc), and comes back as bytes with a length.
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

  // RFC 4648 section 5, padding optional, to the scenario's bytes. Throws on a character outside it.
  function bytesOfBase64url(text) {
    if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text)) throw new Error("not base64url (RFC 4648 section 5)");
    var plain = text.replace(/=+$/, "").replace(/-/g, "+").replace(/_/g, "/");
    if (plain.length % 4 === 1) throw new Error("a base64url text cannot be " + plain.length + " characters long");
    while (plain.length % 4 !== 0) plain += "=";
    return bytesOfBase64(plain);
  }

  function bytesOfText(text) { return new TextEncoder().encode(text); }
  // Bytes as people read them: UTF-8, a byte that is not shown as U+FFFD (as a terminal does).
  function textOfBytes(bytes) { return new TextDecoder("utf-8").decode(bytes); }

  // --- gzip (RFC 1952) around deflate (RFC 1951) -----------------------------------------------------
  var LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
                     131, 163, 195, 227, 258];
  var LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  var DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
                       2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  var DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
                        13, 13];
  var CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  var MOST_BITS = 15;

  // A lookup table of a canonical code: indexed by the next `bits` input bits (first bit lowest), each
  // entry the symbol times 16 plus its code's length; 0 where no code starts.
  function codeTable(lengths) {
    var bits = 0;
    var count = new Array(MOST_BITS + 1).fill(0);
    lengths.forEach(function (length) { if (length > 0) { count[length] += 1; bits = Math.max(bits, length); } });
    var next = new Array(MOST_BITS + 2).fill(0);
    for (var length = 1, code = 0; length <= MOST_BITS; length++) {
      code = (code + count[length - 1]) << 1;
      next[length] = code;
    }
    var table = new Int32Array(1 << bits);
    lengths.forEach(function (length, symbol) {
      if (length === 0) return;
      var code = next[length]++;
      var reversed = 0;
      for (var i = 0; i < length; i++) reversed = (reversed << 1) | ((code >> i) & 1);
      for (var at = reversed; at < table.length; at += 1 << length) table[at] = symbol * 16 + length;
    });
    return { table: table, bits: bits };
  }

  function inflate(data, start, size) {
    var out = new Uint8Array(size);
    var written = 0;
    var at = start;
    var held = 0;   // bits read ahead, first bit lowest
    var count = 0;  // how many
    function fill(bits) {
      while (count < bits) {
        held |= (at < data.length ? data[at] : 0) << count;  // past the end: zeros, caught by the size
        at += 1;
        count += 8;
      }
    }
    function take(bits) {
      fill(bits);
      var value = held & ((1 << bits) - 1);
      held >>>= bits;
      count -= bits;
      return value;
    }
    function symbol(code) {
      fill(code.bits);
      var entry = code.table[held & ((1 << code.bits) - 1)];
      if (entry === 0) throw new Error("the program's bytes are damaged (no such code)");
      held >>>= entry & 15;
      count -= entry & 15;
      return entry >> 4;
    }
    function put(byte) {
      if (written >= size) throw new Error("the program's bytes are damaged (longer than said)");
      out[written++] = byte;
    }
    var fixedLengths = [];
    for (var i = 0; i < 288; i++) fixedLengths.push(i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8);
    var fixed = { lengths: codeTable(fixedLengths), distances: codeTable(new Array(30).fill(5)) };
    for (var last = 0; !last;) {
      last = take(1);
      var kind = take(2);
      if (kind === 0) {
        // Stored: from the next whole byte, a length, its complement and the bytes.
        at -= count >> 3;
        held = 0;
        count = 0;
        if (at + 4 > data.length) throw new Error("the program's bytes end early");
        var length = data[at] | (data[at + 1] << 8);
        if ((length ^ (data[at + 2] | (data[at + 3] << 8))) !== 0xffff) throw new Error("the program's bytes are damaged");
        at += 4;
        if (at + length > data.length) throw new Error("the program's bytes end early");
        for (i = 0; i < length; i++) put(data[at + i]);
        at += length;
        continue;
      }
      var codes;
      if (kind === 1) {
        codes = fixed;
      } else if (kind === 2) {
        var literals = take(5) + 257;
        var distances = take(5) + 1;
        var lengthCodes = take(4) + 4;
        var codeLengths = new Array(19).fill(0);
        for (i = 0; i < lengthCodes; i++) codeLengths[CODE_LENGTH_ORDER[i]] = take(3);
        var lengthCode = codeTable(codeLengths);
        var lengths = [];
        while (lengths.length < literals + distances) {
          var code = symbol(lengthCode);
          if (code < 16) {
            lengths.push(code);
          } else {
            var repeat = code === 16 ? 3 + take(2) : code === 17 ? 3 + take(3) : 11 + take(7);
            if (code === 16 && lengths.length === 0) throw new Error("the program's bytes are damaged");
            var value = code === 16 ? lengths[lengths.length - 1] : 0;
            for (var r = 0; r < repeat; r++) lengths.push(value);
          }
        }
        if (lengths.length !== literals + distances) throw new Error("the program's bytes are damaged");
        codes = { lengths: codeTable(lengths.slice(0, literals)), distances: codeTable(lengths.slice(literals)) };
      } else {
        throw new Error("the program's bytes are damaged (block kind 3)");
      }
      for (;;) {
        var next = symbol(codes.lengths);
        if (next < 256) { put(next); continue; }
        if (next === 256) break;
        next -= 257;
        if (next >= LENGTH_BASE.length) throw new Error("the program's bytes are damaged");
        var copy = LENGTH_BASE[next] + take(LENGTH_EXTRA[next]);
        var far = symbol(codes.distances);
        if (far >= DISTANCE_BASE.length) throw new Error("the program's bytes are damaged");
        var back = DISTANCE_BASE[far] + take(DISTANCE_EXTRA[far]);
        if (back > written) throw new Error("the program's bytes are damaged (before the start)");
        for (i = 0; i < copy; i++) put(out[written - back]);
      }
    }
    if (written !== size) throw new Error("the program's bytes are damaged (shorter than said)");
    return out;
  }

  var CRC_TABLE = (function () {
    var table = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    var c = 0xffffffff;
    for (var i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  function gunzip(data) {
    if (data.length < 18 || data[0] !== 0x1f || data[1] !== 0x8b || data[2] !== 8) throw new Error("the program is not gzip");
    var flags = data[3];
    var at = 10;
    if (flags & 4) at += 2 + (data[at] | (data[at + 1] << 8));
    if (flags & 8) while (data[at++] !== 0) { /* the file's name */ }
    if (flags & 16) while (data[at++] !== 0) { /* a comment */ }
    if (flags & 2) at += 2;
    var end = data.length - 8;
    var word = function (i) { return (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (data[i + 3] << 24)) >>> 0; };
    var out = inflate(data.subarray(0, end), at, word(end + 4));
    if (crc32(out) !== word(end)) throw new Error("the program's bytes are damaged (its check sum)");
    return out;
  }

  // --- the program ------------------------------------------------------------------------------------
  // The program's WebAssembly from the page's payload (gzip in base64), compiled once, at once.
  var compiled = null;
  function program(payload) {
    if (!compiled) compiled = new WebAssembly.Module(gunzip(bytesOfBase64(payload)));
    return compiled;
  }
  // A worker is handed the page's compiled program instead of the payload.
  function useProgram(module) { compiled = module; }

  // A fresh instance of the program for each run, as kavelsim loads a fresh module, instantiated at
  // once; the promise emscripten's factory gives is settled when this returns. `onProgress(tick,
  // ticks)` hears a replay's progress.
  function start(factory, payload, onProgress) {
    var module = program(payload);
    return factory({
      instantiateWasm: function (imports, received) {
        var instance = new WebAssembly.Instance(module, imports);
        received(instance, module);
        return instance.exports;
      },
      print: function () {}, printErr: function () {}, onProgress: onProgress
    });
  }

  // `use(pointer, size)` with the bytes copied into the program's memory, freed after.
  function withBytes(instance, bytes, use) {
    var at = instance._malloc(Math.max(1, bytes.length)) >>> 0;
    if (at === 0) throw new Error("the program has no room for " + bytes.length + " bytes");
    instance.HEAPU8.set(bytes, at);
    try { return use(at, bytes.length); } finally { instance._free(at); }
  }
  // The bytes of an answer the program just handed back, copied out; null for a null pointer.
  function answer(instance, pointer) {
    pointer = pointer >>> 0;
    if (pointer === 0) return null;
    return instance.HEAPU8.slice(pointer, pointer + (instance._kavel_answer_size() >>> 0));
  }

  // kavelsim's exit code, the trace's and messages' bytes and text, and with `withTimeline` the
  // timeline's text.
  function runOn(instance, name, bytes, withTimeline) {
    var code = withBytes(instance, bytesOfText(name), function (nameAt, nameSize) {
      return withBytes(instance, bytes, function (at, size) {
        return instance._kavel_replay(nameAt, nameSize, at, size, withTimeline ? 1 : 0);
      });
    });
    var trace = answer(instance, instance._kavel_replay_trace());
    var messages = answer(instance, instance._kavel_replay_messages());
    return {
      code: code, traceBytes: trace, trace: textOfBytes(trace), messagesBytes: messages, messages: textOfBytes(messages),
      timeline: withTimeline ? textOfBytes(answer(instance, instance._kavel_replay_timeline())) : ""
    };
  }

  function run(factory, payload, name, bytes, options) {
    options = options || {};
    return start(factory, payload, options.onProgress).then(function (instance) {
      return runOn(instance, name, bytes, options.withTimeline);
    });
  }

  // A plan flown as `kavelsim plan FILE.json` flies it: the exit code and each output's text (the
  // route file, the track CSV, the trace, the verdict, the errors, the drawing when asked, the scenario).
  var PLAN_PARTS = ["route", "track", "trace", "verdict", "errors", "svg", "scenario"];
  function planOn(instance, bytes, drawing) {
    var code = withBytes(instance, bytes, function (at, size) { return instance._kavel_plan(at, size, drawing ? 1 : 0); });
    var result = { code: code };
    PLAN_PARTS.forEach(function (name, part) { result[name] = textOfBytes(answer(instance, instance._kavel_plan_part(part))); });
    return result;
  }
  function plan(factory, payload, bytes, options) {
    options = options || {};
    return start(factory, payload).then(function (instance) { return planOn(instance, bytes, options.drawing); });
  }

  return {
    start: start, run: run, plan: plan, planOn: planOn, program: program, useProgram: useProgram, withBytes: withBytes, answer: answer,
    bytesOfBase64url: bytesOfBase64url, bytesOfText: bytesOfText, textOfBytes: textOfBytes, gunzip: gunzip
  };
})();
if (typeof module !== "undefined") module.exports = kavelReplay;
