// The page's own gzip reader (it starts the program at once, where the browser's DecompressionStream
// would wait for a later task) against Node's zlib: the page's program, stored, fixed and dynamic blocks,
// long copies, an empty file, and damaged bytes refused.
//
//   node gunzip_test.js REPLAY_JS PANEL_WASM
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const zlib = require("zlib");

const [replayScript, wasm] = process.argv.slice(2);
const replay = require(replayScript);
const random = crypto.createHash("sha256").update("gunzip").digest();
const noise = Buffer.concat(Array.from({ length: 3000 }, (_, i) => crypto.createHash("sha256").update(random).update(String(i)).digest()));
const cases = [
  ["empty", Buffer.alloc(0)],
  ["one byte", Buffer.from("k")],
  ["the program", fs.readFileSync(wasm)],
  ["noise (stored blocks)", noise],
  ["one byte repeated (copies of 258)", Buffer.alloc(300000, 7)],
  ["text", Buffer.from("expect var \"bi kkp\" = 1 at 100\n".repeat(5000))],
];
let failures = 0;
for (const [name, bytes] of cases) {
  for (const level of [0, 1, 9]) {
    for (const strategy of [zlib.constants.Z_DEFAULT_STRATEGY, zlib.constants.Z_FIXED, zlib.constants.Z_HUFFMAN_ONLY]) {
      const out = replay.gunzip(new Uint8Array(zlib.gzipSync(bytes, { level, strategy })));
      if (Buffer.compare(Buffer.from(out), bytes) !== 0) {
        failures += 1;
        console.log(`FAIL ${name}, level ${level}, strategy ${strategy}: the bytes differ`);
      }
    }
  }
}
const damaged = [
  ["a changed byte", (z) => { z[z.length - 20] ^= 0x55; }],
  ["a cut end", (z) => z.subarray(0, z.length - 30)],
  ["a wrong size", (z) => { z[z.length - 1] ^= 1; }],
];
for (const [name, damage] of damaged) {
  let gz = Buffer.from(zlib.gzipSync(cases[5][1]));
  gz = damage(gz) || gz;
  try {
    replay.gunzip(new Uint8Array(gz));
    failures += 1;
    console.log(`FAIL ${name}: read as if whole`);
  } catch (error) {
    console.log(`refused, ${name}: ${error.message}`);
  }
}
console.log(failures ? `${failures} failures` : "every case reads as zlib wrote it");
process.exit(failures ? 1 : 0);
