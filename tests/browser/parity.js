// Every scenario replayed by the panel page's own replay script on the page's own WebAssembly, in
// Node, against the native kavelsim: the trace byte for byte, the exit code, and the messages (the
// simulator folder's name aside, which is fresh in every run).
//
//   node parity.js PAGE KAVELSIM SOURCE_DIR WORK_DIR SCENARIO...
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [page, kavelsim, source, work, ...scenarios] = process.argv.slice(2);

// The page's scripts and payload, as the browser finds them.
function pageParts(file) {
  const text = fs.readFileSync(file, "utf8");
  const payload = /<script type="application\/octet-stream" id="payload">([^<]*)<\/script>/.exec(text)[1].trim();
  const script = (id) => new RegExp(`<script id="${id}">([\\s\\S]*?)<\\/script>`).exec(text)[1];
  return { payload, program: script("program"), replay: script("replay") };
}

function native(scenario) {
  return new Promise((resolve) => {
    childProcess.execFile(kavelsim, ["run", scenario, "--trace", "-"], { cwd: source, encoding: "buffer", maxBuffer: 1 << 30 },
      (error, stdout, stderr) => resolve({ code: error ? error.code : 0, trace: stdout, messages: stderr.toString("utf8") }));
  });
}

const folders = /\/(?:dev\/shm|tmp)\/kavelsim-[0-9A-Za-z.-]+/g;

async function main() {
  const parts = pageParts(page);
  const context = { console, Buffer, TextDecoder, TextEncoder, WebAssembly, setTimeout, performance, crypto };
  vm.createContext(context);
  vm.runInContext(parts.program + "\n;this.KavelsimProgram = KavelsimProgram;", context);
  vm.runInContext(parts.replay + "\n;this.kavelReplay = kavelReplay;", context);
  fs.mkdirSync(work, { recursive: true });
  let failures = 0;
  const natives = scenarios.map((scenario) => native(scenario));
  for (let i = 0; i < scenarios.length; i++) {
    const scenario = scenarios[i];
    const bytes = new Uint8Array(fs.readFileSync(path.join(source, scenario)));
    const began = Date.now();
    const page = await context.kavelReplay.run(context.KavelsimProgram, parts.payload, scenario, bytes);
    const took = Date.now() - began;
    const expected = await natives[i];
    const problems = [];
    if (page.code !== expected.code) problems.push(`exit ${page.code}, native ${expected.code}`);
    if (Buffer.compare(Buffer.from(page.traceBytes), expected.trace) !== 0) problems.push("the trace's bytes differ");
    if (page.messages.replace(folders, "SIM") !== expected.messages.replace(folders, "SIM")) problems.push("the messages differ");
    if (problems.length) {
      failures += 1;
      const base = path.join(work, scenario.replace(/[\/\\]/g, "_"));
      fs.writeFileSync(base + ".page.trace", page.trace);
      fs.writeFileSync(base + ".native.trace", expected.trace);
      fs.writeFileSync(base + ".page.messages", page.messages);
      fs.writeFileSync(base + ".native.messages", expected.messages);
      console.log(`FAIL ${scenario}: ${problems.join("; ")} (both kept in ${work})`);
    } else {
      console.log(`same ${scenario}: exit ${page.code}, ${page.trace.split("\n").length - 1} trace lines, ${took} ms in the page`);
    }
  }
  console.log(`${scenarios.length - failures} of ${scenarios.length} scenarios give the native kavelsim's trace, exit code and messages`);
  process.exit(failures ? 1 : 0);
}

main().catch((error) => { console.log(error && error.stack || String(error)); process.exit(1); });
