// The panel page. The WebAssembly program carried above is the module and kavelsim's host: this script
// only draws what the host hands it, takes the user's clicks and values to it, plays the sounds the
// module asks for and keeps Kavel.ini in the browser's storage. With #scenario=<base64url> in the
// address the page replays that scenario instead (the trace, the expectations, data-done = exit code),
// at once on the page's own thread, so that headless Chromium's virtual time counts all of it. A
// scenario the user picks (or one handed to kavelPage.replay through the DevTools protocol, for a
// scenario longer than an address holds) replays in a worker, with its progress and a stop. With
// #plan=<base64url> the page flies a tug route plan as `kavelsim plan` does.
"use strict";
(function () {
  var body = document.body;
  var payload = document.getElementById("payload").textContent.trim();
  var $ = function (id) { return document.getElementById(id); };
  var R = kavelReplay;
  // The kept Kavel.ini's bytes, in base64; the text an earlier page kept under the old key is moved
  // there on the first visit.
  var STATE_KEY = "kavelsys/Kavel.ini.bytes";
  var OLD_STATE_KEY = "kavelsys/Kavel.ini";
  // The crew flies the panel with the page's first flight; a kept Kavel.ini says what it says.
  var FIRST_STATE = R.bytesOfText("[Crew]\r\nVirtCrewBI=1\r\nVirtCrew2P=1\r\n");
  // The page's own flight is a shipped scenario, carried in the page beside the program.
  var LIVE_NAME = $("live-flight").dataset.name;
  var LIVE_SCENARIO = R.bytesOfText($("live-flight").textContent);
  var TRACE_LINES = 600;
  var STAND_IN_SECONDS = 0.4;

  var page = window.kavelPage = { audioNodes: 0, flights: 0 };

  function status(text) { $("status").textContent = text; }
  function sizeWords(bytes) {
    return bytes >= 1048576 ? (bytes / 1048576).toFixed(1) + " MiB (" + bytes.toLocaleString("en") + " bytes)"
                            : bytes.toLocaleString("en") + " bytes";
  }
  // A file picker that hears the same file picked again.
  function onPick(input, use) {
    input.addEventListener("change", function () {
      var files = Array.prototype.slice.call(input.files);
      input.value = "";
      if (files.length) use(files);
    });
  }

  // --- Replay ---------------------------------------------------------------------------------------
  function showReplay(result) {
    $("trace").textContent = result.trace;
    $("expectations").textContent = result.messages;
    $("timeline").textContent = result.timeline || "";
    body.dataset.done = String(result.code);
  }
  function clearResults() {
    ["trace", "expectations", "timeline"].forEach(function (id) { $(id).textContent = ""; });
    body.dataset.done = "";
  }

  // At once, on this thread: design.md's contract for a headless browser's dump.
  function replayFromAddress(encoded) {
    body.dataset.mode = "replay";
    var bytes;
    try {
      bytes = R.bytesOfBase64url(encoded);
    } catch (error) {
      showReplay({ code: 2, trace: "", messages: "kavelsim: cannot read the scenario in the page's address: " + error.message + "\n" });
      return;
    }
    var began = performance.now();
    try {
      R.run(KavelsimProgram, payload, "scenario.scn", bytes).then(function (result) {
        // The page's clock: headless Chromium's virtual one under --virtual-time-budget.
        body.dataset.replayMs = String(Math.round(performance.now() - began));
        showReplay(result);
      }, function (error) {
        showReplay({ code: 4, trace: "", messages: "kavelsim: " + error + "\n" });
      });
    } catch (error) {
      showReplay({ code: 4, trace: "", messages: "kavelsim: the program did not start: " + error + "\n" });
    }
  }

  // #plan=<base64url of a plan's JSON>: the plan flown at once, on this thread, as `kavelsim plan FILE.json
  // --route-out - --track - --trace -` flies it; a bad plan's mistakes under "Expectations", as kavelsim
  // says them.
  function showPlan(result) {
    ["route", "track", "verdict", "trace"].forEach(function (id) { $(id).textContent = result[id] || ""; });
    $("expectations").textContent = result.errors || "";
    body.dataset.done = String(result.code);
  }
  function planFromAddress(encoded) {
    body.dataset.mode = "plan";
    var bytes;
    try {
      bytes = R.bytesOfBase64url(encoded);
    } catch (error) {
      showPlan({ code: 2, errors: "kavelsim: cannot read the plan in the page's address: " + error.message + "\n" });
      return;
    }
    try {
      R.plan(KavelsimProgram, payload, bytes).then(showPlan, function (error) {
        showPlan({ code: 4, errors: "kavelsim: " + error + "\n" });
      });
    } catch (error) {
      showPlan({ code: 4, errors: "kavelsim: the program did not start: " + error + "\n" });
    }
  }

  // A replay in a worker of its own: the program's script, the replay script and the worker's, with
  // the compiled program handed over. Stopping it ends the worker.
  var replaying = null;
  function workerSource() {
    return [$("program").textContent, $("replay").textContent, $("worker").textContent].join("\n;\n");
  }
  function replayInWorker(name, bytes) {
    stopReplay(false);
    leaveLive();
    clearResults();
    body.dataset.mode = "replay";
    body.dataset.run = "running";
    body.dataset.progress = "";
    $("replay-name").textContent = name;
    $("stop").hidden = false;
    $("progress").hidden = false;
    $("progress").value = 0;
    status("replaying " + name + " (" + sizeWords(bytes.length) + "): reading it");
    var url = URL.createObjectURL(new Blob([workerSource()], { type: "text/javascript" }));
    var worker = new Worker(url);
    URL.revokeObjectURL(url);
    var run = replaying = { worker: worker, name: name, tick: 0, ticks: 0 };
    var settle;
    var done = new Promise(function (resolve) { settle = resolve; });
    run.settle = settle;
    worker.onmessage = function (event) {
      if (replaying !== run) return;
      var said = event.data;
      if (said.progress) {
        run.tick = said.progress[0];
        run.ticks = said.progress[1];
        run.rate = said.progress[2];
        body.dataset.progress = run.tick + "/" + run.ticks;
        $("progress").max = Math.max(1, run.ticks);
        $("progress").value = run.tick;
        status("replaying " + name + ": tick " + run.tick.toLocaleString("en") + " of " + run.ticks.toLocaleString("en") +
               " (" + timeWords(run.rate > 0 ? run.tick / run.rate : 0) + " of simulated time)");
        return;
      }
      var result = said.result || { code: 4, trace: "", messages: "kavelsim: " + said.error + "\n", timeline: "" };
      endReplay(run);
      showReplay(result);
      body.dataset.run = "done";
      status(name + " replayed: exit " + result.code + (result.code === 0 ? ", every expectation holds" : result.code === 1 ?
             ", expectations failed" : ", see the messages"));
      settle(result.code);
    };
    worker.onerror = function (event) {
      if (replaying !== run) return;
      endReplay(run);
      showReplay({ code: 4, trace: "", messages: "kavelsim: the replay's worker failed: " + (event.message || "?") + "\n" });
      body.dataset.run = "done";
      status(name + ": the replay's worker failed");
      settle(4);
    };
    worker.postMessage({ program: R.program(payload), name: name, bytes: bytes }, [bytes.buffer]);
    return done;
  }
  function endReplay(run) {
    run.worker.terminate();
    if (replaying === run) replaying = null;
    $("stop").hidden = true;
    $("progress").hidden = true;
  }
  function stopReplay(say) {
    if (!replaying) return;
    var run = replaying;
    endReplay(run);
    body.dataset.run = "stopped";
    if (say) status(run.name + " stopped at tick " + run.tick.toLocaleString("en") + " of " + run.ticks.toLocaleString("en") +
                    ": nothing of it is shown, as kavelsim writes its trace when a run ends");
    run.settle(null);
  }
  $("stop").addEventListener("click", function () { stopReplay(true); });

  // The DevTools way in, for a scenario longer than an address holds: `await kavelPage.replay(NAME,
  // BASE64)` (or a Uint8Array of its bytes) gives kavelsim's exit code, with the page's <pre>s filled.
  page.replay = function (name, bytes) {
    if (typeof bytes === "string") bytes = R.bytesOfBase64url(bytes.replace(/\+/g, "-").replace(/\//g, "_"));
    return replayInWorker(String(name), new Uint8Array(bytes));
  };

  // --- Sound ----------------------------------------------------------------------------------------
  var audio = { context: null, files: {}, byName: {}, count: 0, buffers: {}, words: {}, plays: {} };
  var SAID_LINES = 6;

  function audioContext() {
    if (!audio.context) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      audio.context = new Context();
    }
    if (audio.context.state === "suspended") audio.context.resume();
    return audio.context;
  }

  function soundKey(path) { return path.replace(/\\/g, "/").toLowerCase(); }
  function baseName(key) { return key.slice(key.lastIndexOf("/") + 1); }

  // Which sound the page can give, said on the page: the user's recordings, the browser's voices for
  // the words, or a tone with the words written out where the browser has no voices (headless ones).
  function voices() { return window.speechSynthesis ? window.speechSynthesis.getVoices() : []; }
  function soundStatus() {
    var spoken = voices();
    body.dataset.sound = spoken.length ? "voices" : "tone";
    var stand = spoken.length ? "a short tone, and the browser's voice " + spoken[0].name + " speaks the words" :
                "a short tone, with the words written below: this browser has no voices to speak them";
    $("sound-status").textContent = (audio.count ? audio.count + " recordings from your folder; a recording it lacks: " :
                                     "Stand-in sounds (pick a recordings folder for the real ones): ") + stand + ".";
  }
  if (window.speechSynthesis) window.speechSynthesis.addEventListener("voiceschanged", soundStatus);
  function sayWords(words) {
    var list = $("said");
    var item = element("li");
    item.textContent = (flight ? clockText(flight.program._kavel_live_next_tick()) + " " : "") + words;
    list.insertBefore(item, list.firstChild);
    while (list.children.length > SAID_LINES) list.removeChild(list.lastChild);
  }

  function started(node) {
    page.audioNodes += 1;
    body.dataset.audioNodes = String(page.audioNodes);
    return node;
  }

  // A recording from the folder the user picked, or a stand-in: a short tone, and the words spoken.
  function playSound(path, loop, whenDone) {
    var context = audioContext();
    if (!context) return null;
    var key = soundKey(path);
    var file = audio.files[key.replace(/^.*?gauges\//, "gauges/")] || audio.byName[baseName(key)];
    var holder = { node: null, stopped: false, playing: true };
    var finish = function () {
      var stopped = holder.stopped;
      holder.playing = false;
      if (whenDone && !stopped) whenDone(holder);
    };
    if (file) {
      if (!audio.buffers[key]) audio.buffers[key] = file.arrayBuffer().then(function (bytes) { return context.decodeAudioData(bytes); });
      audio.buffers[key].then(function (buffer) {
        if (holder.stopped) return;
        var node = context.createBufferSource();
        node.buffer = buffer;
        page.lastRecording = { path: path, file: file.name, duration: buffer.duration, channels: buffer.numberOfChannels,
                               sampleRate: buffer.sampleRate };
        node.loop = loop;
        node.onended = finish;
        node.connect(context.destination);
        node.start();
        holder.node = started(node);
      }, finish);
      return holder;
    }
    var tone = context.createOscillator();
    var gain = context.createGain();
    tone.frequency.value = key.indexOf("/crew/") >= 0 ? 520 : key.indexOf("/stewardess/") >= 0 ? 660 : 330;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(context.destination);
    tone.onended = finish;
    tone.start();
    if (!loop) tone.stop(context.currentTime + STAND_IN_SECONDS);
    holder.node = started(tone);
    var words = audio.words[key.replace(/^.*?gauges\//, "gauges/")];
    if (words && !loop) {
      if (voices().length) window.speechSynthesis.speak(new SpeechSynthesisUtterance(words));
      sayWords("\u201c" + words + "\u201d" + (voices().length ? "" : " (a tone: no voice to speak it)"));
    }
    return holder;
  }

  function stopSound(holder) {
    if (!holder) return;
    holder.stopped = true;
    holder.playing = false;
    if (holder.node) try { holder.node.stop(); } catch (error) { /* already ended */ }
  }

  // The program says what to play on which channel and what to stop; the page says when a play has
  // run to its end, so that the program knows its wave channel is free.
  function soundOrder(order) {
    if (order.order === "stop") {
      stopSound(audio.plays[order.play]);
      delete audio.plays[order.play];
      return;
    }
    var play = order.play;
    audio.plays[play] = playSound(order.path, order.loop, function (holder) {
      if (audio.plays[play] !== holder) return;
      delete audio.plays[play];
      if (flight && !flight.ended) flight.program._kavel_live_sound_ended(play);
    });
  }

  function stopEverySound() {
    Object.keys(audio.plays).forEach(function (play) { stopSound(audio.plays[play]); });
    audio.plays = {};
  }

  // A recordings folder (its files found by their path from "Gauges/"), or loose files found by name.
  onPick($("voices"), function (files) {
    audio.files = {};
    audio.byName = {};
    audio.count = 0;
    files.forEach(function (file) {
      var path = soundKey(file.webkitRelativePath || file.name);
      if (!/\.wav$/.test(path)) return;
      var at = path.indexOf("gauges/");
      if (at >= 0) audio.files[path.slice(at)] = file;
      audio.byName[baseName(path)] = file;
      audio.count += 1;
    });
    audio.buffers = {};
    status(audio.count + " recordings picked");
    soundStatus();
  });

  // --- Kavel.ini in the browser's storage -------------------------------------------------------------
  // Its bytes as they are: the module writes Windows-1251 as readily as ASCII.
  function base64OfBytes(bytes) {
    var binary = "";
    for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  }
  // {bytes}, null when none is kept, or {broken: why} when what is kept cannot be read.
  function keptState() {
    try {
      var kept = window.localStorage.getItem(STATE_KEY);
      if (kept !== null) return { bytes: R.bytesOfBase64url(kept.replace(/\+/g, "-").replace(/\//g, "_")) };
      var old = window.localStorage.getItem(OLD_STATE_KEY);
      if (old === null) return null;
      var bytes = R.bytesOfText(old);
      window.localStorage.setItem(STATE_KEY, base64OfBytes(bytes));
      window.localStorage.removeItem(OLD_STATE_KEY);
      return { bytes: bytes };
    } catch (error) {
      return { broken: error.message || String(error) };
    }
  }
  // True when the browser kept it; otherwise the refusal is said, with the size.
  function keepState(bytes, what) {
    try {
      window.localStorage.setItem(STATE_KEY, base64OfBytes(bytes));
      window.localStorage.removeItem(OLD_STATE_KEY);
      return true;
    } catch (error) {
      status("the browser refused to keep " + what + " (" + sizeWords(bytes.length) + "): " + (error.message || error) +
             "; the Kavel.ini kept before stays");
      body.dataset.stateRefused = String(bytes.length);
      return false;
    }
  }
  function forgetState() {
    try {
      window.localStorage.removeItem(STATE_KEY);
      window.localStorage.removeItem(OLD_STATE_KEY);
    } catch (error) { /* nothing kept */ }
  }
  function download(bytes, name) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    link.click();
  }
  page.keptState = function () { var kept = keptState(); return kept && kept.bytes ? R.textOfBytes(kept.bytes) : null; };
  $("export-ini").addEventListener("click", function () {
    var kept = keptState();
    if (kept === null) { status("no Kavel.ini kept yet: end a flight first"); return; }
    if (kept.broken) { status("the kept Kavel.ini cannot be read: " + kept.broken); return; }
    download(kept.bytes, "Kavel.ini");
  });
  onPick($("import-ini"), function (files) {
    var file = files[0];
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      if (!keepState(bytes, file.name)) return;
      var during = flight && !flight.ended;
      if (during) flight.stateImported = true;
      status(file.name + " imported (" + sizeWords(bytes.length) + "): " + (during ?
        "the flight under way keeps flying on the file it started with, and its end will not overwrite the import; the next flight starts from it" :
        "the next flight starts from it"));
    });
  });

  // --- Live -----------------------------------------------------------------------------------------
  var flight = null;

  function call(name, result, types, values) { return flight.program.ccall(name, result, types, values); }
  // An answer of the program's as text (JSON, words), read by its size.
  function text(pointer) { var bytes = R.answer(flight.program, pointer); return bytes ? R.textOfBytes(bytes) : ""; }
  // A file of the flight's simulator folder, its bytes; null when there is none.
  function readFile(program, path) {
    return R.withBytes(program, R.bytesOfText(path), function (at, size) { return R.answer(program, program._kavel_read_file(at, size)); });
  }
  function stateFileOf(program) { return R.textOfBytes(R.answer(program, program._kavel_state_file_path())); }

  function timeWords(seconds) {
    var whole = Math.max(0, Math.floor(seconds));
    var minutes = Math.floor(whole / 60) % 60;
    var rest = whole % 60;
    return Math.floor(whole / 3600) + ":" + String(minutes).padStart(2, "0") + ":" + String(rest).padStart(2, "0");
  }
  function clockText(tick) { return timeWords(tick / flight.rate); }
  function element(tag, className) {
    var made = document.createElement(tag);
    if (className) made.className = className;
    return made;
  }
  var density = function () { return window.devicePixelRatio || 1; };
  // A canvas as sharp as the screen: its pixels follow its size on the page times the pixel density.
  function sharpen(canvas, draw) {
    var fit = function () {
      var box = canvas.getBoundingClientRect();
      var width = Math.max(1, Math.round(box.width * density()));
      var height = Math.max(1, Math.round(box.height * density()));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        if (flight && !flight.ended) draw();
      }
    };
    if (window.ResizeObserver) new ResizeObserver(fit).observe(canvas);
    fit();
  }

  // --- Gauges: pictures with their mouse areas, or tiles of words ---------------------------------
  var PICTURE_SCALE = 2;  // a gauge's picture at most this many screen pixels a bitmap pixel
  function drawGauge(gauge, index) {
    var pointer = flight.program._kavel_live_picture(index);
    if (!pointer) return;
    var width = flight.program._kavel_picture_width();
    var height = flight.program._kavel_picture_height();
    var bytes = R.answer(flight.program, pointer);
    if (bytes.length !== width * height * 4) return;
    var picture = gauge.picture;
    picture.width = width;
    picture.height = height;
    picture.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
    var context = gauge.canvas.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, gauge.canvas.width, gauge.canvas.height);
    context.drawImage(picture, 0, 0, gauge.canvas.width, gauge.canvas.height);
  }
  function drawGauges() {
    flight.gauges.forEach(function (gauge, index) {
      if (gauge.canvas) drawGauge(gauge, index);
      gauge.box.dataset.images = text(flight.program._kavel_live_images(index));
      if (gauge.canvas) gauge.canvas.dataset.images = gauge.box.dataset.images;
    });
  }
  function clickGauge(name, x, y) {
    audioContext();
    if (flight && !flight.ended) call("kavel_live_click", null, ["string", "number", "number"], [name, x, y]);
  }

  function makeGauges(list) {
    var holder = $("gauges");
    holder.textContent = "";
    return list.map(function (gauge, index) {
      var box = element("figure", gauge.picture ? "gauge" : "gauge tile");
      box.dataset.gauge = gauge.name;
      var caption = element("figcaption", "name");
      caption.textContent = gauge.name;
      var made = { name: gauge.name, box: box, canvas: null, lines: null };
      if (gauge.picture) {
        var frame = element("div", "frame");
        frame.style.aspectRatio = gauge.width + " / " + gauge.height;
        frame.style.maxWidth = gauge.width * PICTURE_SCALE + "px";
        var canvas = element("canvas");
        canvas.dataset.gauge = gauge.name;
        canvas.setAttribute("role", "img");
        canvas.setAttribute("aria-label", "the " + gauge.name + " gauge as the module draws it");
        frame.appendChild(canvas);
        // A click beside the areas still goes to the module, whose hit test finds no area.
        var at = function (event) {
          var box = frame.getBoundingClientRect();
          return [Math.floor((event.clientX - box.left) / box.width * gauge.width),
                  Math.floor((event.clientY - box.top) / box.height * gauge.height)];
        };
        canvas.addEventListener("click", function (event) { var xy = at(event); clickGauge(gauge.name, xy[0], xy[1]); });
        gauge.areas.forEach(function (area, n) {
          var button = element("button", "area");
          button.type = "button";
          button.dataset.area = String(n + 1);
          button.setAttribute("aria-label", area[4]);
          button.style.left = area[0] / gauge.width * 100 + "%";
          button.style.top = area[1] / gauge.height * 100 + "%";
          button.style.width = (area[2] - area[0]) / gauge.width * 100 + "%";
          button.style.height = (area[3] - area[1]) / gauge.height * 100 + "%";
          var words = element("span", "caption");
          words.textContent = area[4];
          button.appendChild(words);
          // From the mouse, at its point; from the keyboard (no point), at the area's middle.
          button.addEventListener("click", function (event) {
            var xy = event.detail > 0 ? at(event) : [Math.floor((area[0] + area[2]) / 2), Math.floor((area[1] + area[3]) / 2)];
            clickGauge(gauge.name, xy[0], xy[1]);
          });
          frame.appendChild(button);
        });
        box.appendChild(frame);
        made.canvas = canvas;
        made.picture = document.createElement("canvas");
        box.appendChild(caption);
        holder.appendChild(box);
        sharpen(canvas, function () { drawGauge(made, index); });
        return made;
      }
      // A gauge whose bitmap only gives its size: what it does, in kavelsim's words.
      box.appendChild(caption);
      made.lines = element("ul", "lines");
      made.lines.setAttribute("aria-live", "polite");
      box.appendChild(made.lines);
      holder.appendChild(box);
      return made;
    });
  }
  function showTiles() {
    var tiles = JSON.parse(text(flight.program._kavel_live_tiles()));
    tiles.forEach(function (tile, index) {
      var gauge = flight.gauges[index];
      if (!gauge || !gauge.lines) return;
      var now = tile.lines.join("\n");
      if (gauge.lines.dataset.words === now) return;
      gauge.lines.dataset.words = now;
      gauge.lines.textContent = "";
      tile.lines.forEach(function (line) { var item = element("li"); item.textContent = line; gauge.lines.appendChild(item); });
    });
  }

  // --- The panel's other controls and every value the module reads ---------------------------------
  function setValue(control, value) {
    if (!flight || flight.ended) return;
    audioContext();
    if (control.token !== undefined) call("kavel_live_set_token", null, ["number", "number"], [control.token, value]);
    else call("kavel_live_set_var", null, ["string", "number"], [control.variable, value]);
  }
  function currentValue(control) {
    if (control.token !== undefined) return call("kavel_live_token", "number", ["number"], [control.token]);
    return call("kavel_live_var", "number", ["string"], [control.variable]);
  }
  function valueWords(value, unit) {
    var shown = Math.abs(value) >= 1000 ? Math.round(value) : Math.round(value * 100) / 100;
    return String(shown) + (unit ? " " + unit : "");
  }
  var controlNumber = 0;
  function controlId() { controlNumber += 1; return "control-" + controlNumber; }

  function makeControls() {
    var holder = $("controls");
    holder.textContent = "";
    var reference = JSON.parse(text(flight.program._kavel_controls()));
    flight.controls = reference.strip.map(function (control) {
      var box = element("div", "control");
      holder.appendChild(box);
      var note = (control.unit ? control.unit + ": " : "") + control.note;
      var what = control.variable !== undefined ? control.variable : "token " + control.token;
      var input;
      if (control.kind === "press") {
        input = element("button");
        input.type = "button";
        input.textContent = control.label;
        input.title = note;
        input.dataset.control = what;
        input.addEventListener("click", function () { setValue(control, control.high); });
        box.appendChild(input);
        return { control: control, show: function () {} };
      }
      var label = element("label");
      label.textContent = control.label + (control.unit ? " (" + control.unit + ")" : "");
      label.title = note;
      input = element("input");
      input.id = controlId();
      input.dataset.control = what;
      input.title = note;
      label.htmlFor = input.id;
      if (control.kind === "switch") {
        input.type = "checkbox";
        input.addEventListener("change", function () { setValue(control, input.checked ? control.high : control.low); });
        box.appendChild(input);
        box.appendChild(label);
        return { control: control, show: function (value) { input.checked = value === control.high; } };
      }
      input.type = "range";
      input.min = control.low;
      input.max = control.high;
      input.step = "any";
      var shown = element("output");
      shown.htmlFor = input.id;
      input.addEventListener("input", function () { setValue(control, Number(input.value)); });
      box.appendChild(label);
      box.appendChild(input);
      box.appendChild(shown);
      return { control: control, show: function (value) {
        if (document.activeElement !== input) input.value = value;
        shown.textContent = valueWords(value, control.unit);
        input.setAttribute("aria-valuetext", shown.textContent);
      } };
    });
    var values = $("values");
    values.textContent = "";
    flight.values = [];
    var add = function (name, note, control, unit) {
      var row = element("div", "value");
      var input = element("input");
      input.type = "number";
      input.step = "any";
      input.id = controlId();
      input.title = note;
      var label = element("label");
      label.htmlFor = input.id;
      label.textContent = name + (unit ? " (" + unit + ")" : "");
      label.title = note;
      input.addEventListener("change", function () { setValue(control, Number(input.value)); });
      row.appendChild(label);
      row.appendChild(input);
      values.appendChild(row);
      flight.values.push({ row: row, input: input, control: control, words: (name + " " + note).toLowerCase() });
    };
    reference.variables.forEach(function (entry) { add(entry.name, entry.note, { variable: entry.name }, ""); });
    reference.tokens.forEach(function (entry) {
      add(entry.name + " (token " + entry.id + ")", entry.unit + ": " + entry.note, { token: entry.id }, entry.unit);
    });
    filterValues();
  }
  function filterValues() {
    if (!flight || !flight.values) return;
    var wanted = $("values-search").value.trim().toLowerCase();
    flight.values.forEach(function (value) { value.row.hidden = wanted !== "" && value.words.indexOf(wanted) < 0; });
  }
  $("values-search").addEventListener("input", filterValues);
  function showValues() {
    if (!$("more").open) return;
    flight.values.forEach(function (value) {
      if (value.row.hidden || document.activeElement === value.input) return;
      value.input.value = String(currentValue(value.control));
    });
  }

  // The key events the crew sends that nothing on the panel answers, and the simulator's answers.
  $("answer-keys").addEventListener("change", function () {
    if (flight && !flight.ended) flight.program._kavel_live_answer_keys($("answer-keys").checked ? 1 : 0);
  });
  function showUnanswered() {
    var keys = JSON.parse(text(flight.program._kavel_live_unanswered()));
    var list = $("unanswered");
    var now = JSON.stringify(keys);
    if (list.dataset.keys === now) return;
    list.dataset.keys = now;
    list.textContent = "";
    keys.forEach(function (key) {
      var item = element("li");
      item.textContent = (key.name || "key") + " (" + key.id + "): " + key.count.toLocaleString("en") + " times since " +
                         clockText(key.first);
      list.appendChild(item);
    });
    if (!keys.length) list.appendChild(element("li")).textContent = "none so far";
  }

  // --- The map, as the report draws it --------------------------------------------------------------
  // In the canvas's own pixels (the program frames it): the route files near the aircraft (their rows
  // and points, anchors and arrival ellipses), the track coloured by the ground model's mode, the
  // aircraft with its nose, a scale bar in metres and the north arrow.
  var MODE_COLOURS = { idle: "#8a9299", push: "#d0691f", tow: "#1f5fd0" };
  function niceMetres(most) {
    var step = Math.pow(10, Math.floor(Math.log10(Math.max(most, 1e-9))));
    return most >= 5 * step ? 5 * step : most >= 2 * step ? 2 * step : step;
  }
  function drawMap() {
    var canvas = $("map");
    var box = canvas.getBoundingClientRect();
    var width = Math.max(1, box.width);
    var height = Math.max(1, box.height);
    var map = JSON.parse(text(flight.program.ccall("kavel_live_map", "number", ["number", "number"], [width, height])));
    var context = canvas.getContext("2d");
    context.setTransform(canvas.width / width, 0, 0, canvas.height / height, 0, 0);
    context.clearRect(0, 0, width, height);
    context.lineWidth = 1.5;
    context.font = "11px system-ui, sans-serif";
    map.routes.forEach(function (route) {
      context.strokeStyle = "#6b7f99";
      context.fillStyle = "#6b7f99";
      route.rows.forEach(function (row) {
        context.beginPath();
        for (var p = row.length - 2; p >= 0; p -= 2) {
          if (p === row.length - 2) context.moveTo(row[p], row[p + 1]); else context.lineTo(row[p], row[p + 1]);
        }
        context.lineTo(route.anchor[0], route.anchor[1]);
        context.stroke();
        for (p = 0; p < row.length; p += 2) {
          context.beginPath();
          context.arc(row[p], row[p + 1], 2.5, 0, 2 * Math.PI);
          context.fill();
        }
      });
      context.strokeStyle = "#d0342c";
      context.beginPath();
      context.ellipse(route.anchor[0], route.anchor[1], Math.max(1, route.ellipse[0]), Math.max(1, route.ellipse[1]), 0, 0, 2 * Math.PI);
      context.stroke();
      context.fillStyle = "#d0342c";
      context.beginPath();
      context.moveTo(route.anchor[0], route.anchor[1] - 5);
      context.lineTo(route.anchor[0] + 5, route.anchor[1]);
      context.lineTo(route.anchor[0], route.anchor[1] + 5);
      context.lineTo(route.anchor[0] - 5, route.anchor[1]);
      context.fill();
      context.fillText("anchor of " + route.name, route.anchor[0] + 8, route.anchor[1] - 6);
    });
    // One path for each stretch of one mode, however long the track.
    context.lineWidth = 2;
    var track = map.track;
    for (var i = 1; i < track.length;) {
      var mode = track[i][2];
      context.strokeStyle = MODE_COLOURS[mode] || MODE_COLOURS.idle;
      context.beginPath();
      context.moveTo(track[i - 1][0], track[i - 1][1]);
      for (; i < track.length && track[i][2] === mode; i++) context.lineTo(track[i][0], track[i][1]);
      context.stroke();
    }
    canvas.dataset.nearestMetres = map.nearest ? String(map.nearest.metres) : "";
    canvas.dataset.routes = String(map.routes.length);
    canvas.dataset.trackPoints = String(track.length);
    // The scale bar, about a quarter of the width, and the north arrow.
    context.fillStyle = "#1d2328";
    context.strokeStyle = "#1d2328";
    if (map.metresPerPixel > 0) {
      var metres = niceMetres(width / 4 * map.metresPerPixel);
      var pixels = metres / map.metresPerPixel;
      var left = width - pixels - 12;
      context.lineWidth = 2;
      context.beginPath();
      context.moveTo(left, height - 22);
      context.lineTo(left, height - 18);
      context.lineTo(left + pixels, height - 18);
      context.lineTo(left + pixels, height - 22);
      context.stroke();
      context.fillText(metres.toLocaleString("en") + " m", left, height - 26);
      canvas.dataset.scaleMetres = String(metres);
    }
    context.beginPath();
    context.moveTo(width - 16, 10);
    context.lineTo(width - 21, 24);
    context.lineTo(width - 11, 24);
    context.fill();
    context.fillText("N", width - 20, 36);
    if (!map.aircraft) return;
    var heading = map.aircraft[2] * Math.PI / 180;
    context.lineWidth = 2;
    context.beginPath();
    context.arc(map.aircraft[0], map.aircraft[1], 4, 0, 2 * Math.PI);
    context.fill();
    context.beginPath();
    context.moveTo(map.aircraft[0], map.aircraft[1]);
    context.lineTo(map.aircraft[0] + 16 * Math.sin(heading), map.aircraft[1] - 16 * Math.cos(heading));
    context.stroke();
    context.fillStyle = "#404a55";
    $("map-words").textContent = map.words + (map.nearest ? ", " + map.nearest.metres + " m from the anchor of " + map.nearest.name : "");
  }

  function appendTrace(lines) {
    if (!lines) return;
    var pre = $("trace");
    var all = (pre.textContent + lines).split("\n");
    if (all.length > TRACE_LINES) all = all.slice(all.length - TRACE_LINES);
    pre.textContent = all.join("\n");
    pre.scrollTop = pre.scrollHeight;
  }

  function refresh(withTimeline) {
    appendTrace(text(flight.program._kavel_live_take_trace()));
    JSON.parse(text(flight.program._kavel_live_take_sounds())).forEach(soundOrder);
    var changes = flight.program._kavel_live_image_changes();
    if (changes !== flight.imageChanges) {
      flight.imageChanges = changes;
      drawGauges();
    }
    var tick = flight.program._kavel_live_next_tick();
    body.dataset.tick = String(tick);
    $("tick").textContent = "tick " + tick;
    $("clock").textContent = clockText(tick);
    flight.controls.forEach(function (shown) { shown.show(currentValue(shown.control)); });
    if (withTimeline) {
      drawMap();
      showTiles();
      showValues();
      showUnanswered();
      var pre = $("timeline");
      pre.textContent = text(flight.program._kavel_live_timeline());
      pre.scrollTop = pre.scrollHeight;
    }
  }

  var FRAME_MS = 50;
  var TIMELINE_MS = 500;
  function frame() {
    if (!flight || flight.ended) return;
    var now = performance.now();
    var elapsed = Math.min(1000, now - flight.lastFrame);
    flight.lastFrame = now;
    if (!flight.paused) {
      flight.owed += elapsed / 1000 * flight.rate * Number($("speed").value);
      var ticks = Math.floor(flight.owed);
      flight.owed -= ticks;
      if (ticks > 0) flight.program._kavel_live_step(ticks);
      if (flight.program._kavel_live_next_tick() >= flight.program._kavel_live_run_ticks()) endFlight();
    }
    var timeline = now - flight.timelineAt >= TIMELINE_MS;
    if (timeline) flight.timelineAt = now;
    if (flight && !flight.ended) refresh(timeline);
  }

  function endFlight() {
    if (!flight || flight.ended) return;
    var code = flight.program._kavel_live_finish();
    refresh(true);
    stopEverySound();
    flight.ended = true;
    $("expectations").textContent = text(flight.program._kavel_live_messages());
    var saved = readFile(flight.program, stateFileOf(flight.program));
    var words = "flight ended (exit " + code + ")";
    if (flight.stateImported) {
      words += "; the Kavel.ini imported during it is kept, and the one this flight saved was set aside";
    } else if (saved && keepState(saved, "the Kavel.ini this flight saved")) {
      words += "; Kavel.ini kept in this browser";
    }
    body.dataset.flight = "ended";
    body.dataset.done = String(code);
    $("end").hidden = true;
    $("again").hidden = false;
    if (!body.dataset.stateRefused || flight.stateImported) status(words);
  }

  // The kept Kavel.ini cannot be flown: said, with its export and a fresh start offered.
  function offerFreshStart(why) {
    $("fresh").hidden = false;
    $("fresh-why").textContent = why;
    body.dataset.flight = "refused";
  }
  $("fresh-export").addEventListener("click", function () {
    var kept = keptState();
    if (kept && kept.bytes) download(kept.bytes, "Kavel.ini");
  });
  $("fresh-start").addEventListener("click", function () {
    forgetState();
    $("fresh").hidden = true;
    fly(LIVE_NAME, LIVE_SCENARIO);
  });

  function openFlight(program, name, scenario, state) {
    return R.withBytes(program, R.bytesOfText(name), function (nameAt, nameSize) {
      return R.withBytes(program, scenario, function (at, size) {
        return R.withBytes(program, state, function (stateAt, stateSize) {
          return program._kavel_live_open(nameAt, nameSize, at, size, stateAt, stateSize, 1);
        });
      });
    });
  }

  function fly(name, scenario) {
    if (flight && !flight.ended) endFlight();
    stopReplay(false);
    body.dataset.mode = "live";
    body.dataset.flight = "starting";
    clearResults();
    page.liveTrace = "";
    $("fresh").hidden = true;
    var kept = keptState();
    if (kept && kept.broken) {
      offerFreshStart("The Kavel.ini this browser keeps cannot be read (" + kept.broken + ").");
      status("the kept Kavel.ini cannot be read");
      return;
    }
    var state = kept ? kept.bytes : FIRST_STATE;
    var started;
    try {
      started = R.start(KavelsimProgram, payload);
    } catch (error) {
      status("the program did not start: " + error);
      return;
    }
    started.then(function (program) {
      var code;
      flight = { program: program, ended: false, paused: false, owed: 0, lastFrame: performance.now(), timelineAt: 0,
                 imageChanges: -1, controls: [], name: name, stateImported: false };
      try {
        code = openFlight(program, name, scenario, state);
      } catch (error) {
        code = 4;
        flight.failure = String(error);
      }
      page.openedState = R.textOfBytes(readFile(program, stateFileOf(program)) || new Uint8Array(0));
      if (code !== 0) {
        flight.ended = true;
        var messages = flight.failure ? "kavelsim: the program stopped: " + flight.failure + "\n" : text(program._kavel_live_messages());
        $("expectations").textContent = messages;
        body.dataset.done = String(code);
        body.dataset.flight = "refused";
        status(name + " cannot be flown (exit " + code + ")");
        if (kept) offerFreshStart("The flight did not start with the Kavel.ini this browser keeps (" + sizeWords(state.length) +
                                  "): " + (messages.trim() || "exit " + code) + ".");
        return;
      }
      flight.rate = program._kavel_live_rate();
      program._kavel_live_answer_keys($("answer-keys").checked ? 1 : 0);
      soundStatus();
      flight.gauges = makeGauges(JSON.parse(text(program._kavel_live_panel())));
      makeControls();
      var recordings = text(program._kavel_recordings()).split("\n");
      recordings.forEach(function (line) {
        var parts = line.split("\t");
        if (parts.length === 2) audio.words[soundKey(parts[0])] = parts[1];
      });
      page.flights += 1;
      body.dataset.flight = "flying";
      $("end").hidden = false;
      $("again").hidden = true;
      $("run").textContent = "Pause";
      $("live-name").textContent = name;
      refresh(true);
      status("flying " + name + " live");
    }, function (error) { status("the program did not start: " + error); });
  }

  // A picked scenario's replay sets the live flight aside, paused, until the user comes back to it.
  var liveHeld = null;
  function leaveLive() {
    if (!flight || flight.ended || body.dataset.mode !== "live") return;
    liveHeld = { paused: flight.paused, trace: $("trace").textContent, expectations: $("expectations").textContent };
    flight.paused = true;
  }
  $("back-live").addEventListener("click", function () {
    stopReplay(false);
    clearResults();
    body.dataset.mode = "live";
    if (!flight) { fly(LIVE_NAME, LIVE_SCENARIO); return; }
    if (liveHeld && !flight.ended) {
      $("trace").textContent = liveHeld.trace;
      $("expectations").textContent = liveHeld.expectations;
      flight.paused = liveHeld.paused;
      flight.lastFrame = performance.now();
      refresh(true);
      status("back to " + flight.name + (flight.paused ? ", paused" : ""));
    } else {
      $("expectations").textContent = text(flight.program._kavel_live_messages());
      status(flight.name + " has ended: fly it again or pick a scenario");
    }
    liveHeld = null;
  });

  $("run").addEventListener("click", function () {
    if (!flight || flight.ended) return;
    flight.paused = !flight.paused;
    $("run").textContent = flight.paused ? "Run" : "Pause";
  });
  $("end").addEventListener("click", endFlight);
  // The planner is a page of its own: the live flight ends (Kavel.ini kept) as the page goes.
  $("to-planner").addEventListener("click", function () {
    window.location.hash = "#planner";
    window.location.reload();
  });
  $("again").addEventListener("click", function () { fly(LIVE_NAME, LIVE_SCENARIO); });
  var picked = null;
  onPick($("scenario-file"), function (files) {
    var file = files[0];
    file.arrayBuffer().then(function (buffer) {
      picked = { name: file.name, bytes: new Uint8Array(buffer) };
      $("fly-picked").hidden = false;
      replayInWorker(file.name, picked.bytes.slice());
    });
  });
  $("fly-picked").addEventListener("click", function () {
    if (!picked) return;
    if (flight && !flight.ended) status("the live flight " + flight.name + " ends (Kavel.ini kept) to fly " + picked.name);
    fly(picked.name, picked.bytes);
  });
  // Leaving the page ends the flight as closing the simulator does: the cockpit state is saved.
  window.addEventListener("pagehide", endFlight);

  var hash = window.location.hash;
  if (hash.indexOf("#scenario=") === 0) {
    replayFromAddress(hash.slice("#scenario=".length));
  } else if (hash.indexOf("#plan=") === 0) {
    planFromAddress(hash.slice("#plan=".length));
  } else if (hash === "#planner") {
    kavelPlanner.open(payload);
  } else {
    body.dataset.mode = "live";
    sharpen($("map"), drawMap);
    fly(LIVE_NAME, LIVE_SCENARIO);
    window.setInterval(frame, FRAME_MS);
  }
  page.endFlight = endFlight;
})();
