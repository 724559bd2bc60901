// The panel page. The WebAssembly program carried above is the module and kavelsim's host: this script
// only draws what the host hands it, takes the user's clicks and values to it, plays the sounds the
// module asks for and keeps Kavel.ini in the browser's storage. With #scenario=<base64url> in the
// address the page replays that scenario instead (the trace, the expectations, data-done = exit code).
"use strict";
(function () {
  var body = document.body;
  var payload = document.getElementById("payload").textContent.trim();
  var $ = function (id) { return document.getElementById(id); };
  var STATE_KEY = "kavelsys/Kavel.ini";
  // The crew flies the panel with the page's first flight; a kept Kavel.ini says what it says.
  var FIRST_STATE = "[Crew]\r\nVirtCrewBI=1\r\nVirtCrew2P=1\r\n";
  var LIVE_NAME = "live.scn";
  // The page's own flight: the whole panel at stand 12 with its tug route, power on, brake set.
  var LIVE_SCENARIO = [
    "# The panel page's flight: every gauge, at stand 12 of the demo with the tug's route file.",
    "clock 2006-06-06T12:40Z",
    "rate 18",
    "ipc on",
    "file \"Gauges/TUG/vnukovo_stand12.dat\" <<END",
    "55.5994 37.2730 10",
    "55.5994 37.2724 55.5994 37.2716 55.5994 37.2708",
    "END",
    "@0 token 773 = 1",
    "@0 token 323 = 32767",
    "@0 token 332 = 16383",
    "@0 token 75 = 1013.25",
    "@0 token 13 = 1",
    "@0 token 71 = 6178858.888888889",
    "@0 token 72 = 29140478838905.973",
    "@0 var \"SPU2 sel\" = 2",
    "run 648000                      # ten hours at 18 ticks a second",
    ""
  ].join("\n");
  // The controls people reach for first; every other value the module reads is listed below them.
  var STRIP = [
    { label: "Crew button", variable: "bi kkp", press: 1 },
    { label: "Parking brake", token: 323, on: 32767, off: 0 },
    { label: "Main power", token: 773, on: 1, off: 0 },
    { label: "Gear down", token: 332, on: 16383, off: 0 },
    { label: "Engine-start cover", variable: "engstart cover", on: 1, off: 0 },
    { label: "APU switch", variable: "AI9_sw", on: 1, off: 0 },
    { label: "APU counter", variable: "AI9_cnt", min: 0, max: 1000 },
    { label: "Engine start selector", variable: "AI25_engsel", min: 0, max: 3 },
    { label: "Engine 1 speed", token: 625, min: 0, max: 100 },
    { label: "Engine 2 speed", token: 644, min: 0, max: 100 },
    { label: "Engine 3 speed", token: 663, min: 0, max: 100 },
    { label: "Height above ground", token: 614, min: 0, max: 3000 },
    { label: "Airspeed", token: 551, min: 0, max: 400 },
    { label: "Ground speed", token: 624, min: 0, max: 60 },
    { label: "Seat belts sign", variable: "Seat Belts", on: 1, off: 0 },
    { label: "Stewardess call", variable: "Stewardess Call", press: 1 }
  ];
  var TRACE_LINES = 600;
  var WAVE_LOOP = 8;
  var WAVE_NO_STOP = 16;
  var STAND_IN_SECONDS = 0.4;

  var page = window.kavelPage = { audioNodes: 0, flights: 0 };

  function status(text) { $("status").textContent = text; }

  // --- Replay ---------------------------------------------------------------------------------------
  function showReplay(result) {
    $("trace").textContent = result.trace;
    $("expectations").textContent = result.messages;
    body.dataset.done = String(result.code);
  }

  function replayFromAddress(encoded) {
    body.dataset.mode = "replay";
    var text;
    try {
      text = kavelReplay.textOfBase64url(encoded);
    } catch (error) {
      showReplay({ code: 2, trace: "", messages: "kavelsim: cannot read the scenario in the page's address: " + error + "\n" });
      return;
    }
    var began = performance.now();
    kavelReplay.run(KavelsimProgram, payload, "scenario.scn", text).then(function (result) {
      body.dataset.replayMs = String(Math.round(performance.now() - began));
      showReplay(result);
    }, function (error) {
      showReplay({ code: 4, trace: "", messages: "kavelsim: " + error + "\n" });
    });
  }

  // --- Sound ----------------------------------------------------------------------------------------
  var audio = { context: null, files: {}, buffers: {}, words: {}, wave: null };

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
    var file = audio.files[key];
    var holder = { node: null, stopped: false, playing: true };
    var finish = function () { holder.playing = false; if (whenDone) whenDone(holder); };
    if (file) {
      if (!audio.buffers[key]) audio.buffers[key] = file.arrayBuffer().then(function (bytes) { return context.decodeAudioData(bytes); });
      audio.buffers[key].then(function (buffer) {
        if (holder.stopped) return;
        var node = context.createBufferSource();
        node.buffer = buffer;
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
    if (words && window.speechSynthesis && !loop) window.speechSynthesis.speak(new SpeechSynthesisUtterance(words));
    return holder;
  }

  function stopSound(holder) {
    if (!holder) return;
    holder.stopped = true;
    holder.playing = false;
    if (holder.node) try { holder.node.stop(); } catch (error) { /* already ended */ }
  }

  // The wave channel plays one wave at a time: a new request stops the one playing, one with flag 16
  // is dropped while a wave plays, flag 8 loops until the next request. Command sounds overlap.
  function soundRequest(line) {
    var parts = line.split("\t");
    if (parts[0] === "wave") {
      var flags = Number(parts[2]);
      if ((flags & WAVE_NO_STOP) && audio.wave && audio.wave.playing) return;
      stopSound(audio.wave);
      audio.wave = parts[1] ? playSound(parts[1], (flags & WAVE_LOOP) !== 0) : null;
    } else if (parts[0] === "command" && /^play /i.test(parts[1])) {
      playSound(parts[1].slice(5), false);
    }
  }

  $("voices").addEventListener("change", function (event) {
    var count = 0;
    Array.prototype.forEach.call(event.target.files, function (file) {
      var path = (file.webkitRelativePath || file.name).replace(/\\/g, "/");
      var at = path.toLowerCase().indexOf("gauges/");
      if (at < 0) return;
      audio.files[soundKey(path.slice(at))] = file;
      count += 1;
    });
    audio.buffers = {};
    status(count + " recordings from the folder");
  });

  // --- Kavel.ini in the browser's storage -------------------------------------------------------------
  function keptState() {
    try { return window.localStorage.getItem(STATE_KEY); } catch (error) { return null; }
  }
  function keepState(text) {
    try { window.localStorage.setItem(STATE_KEY, text); } catch (error) { status("the browser keeps no Kavel.ini"); }
  }
  $("export-ini").addEventListener("click", function () {
    var text = keptState();
    if (text === null) { status("no Kavel.ini kept yet: end a flight first"); return; }
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = "Kavel.ini";
    link.click();
  });
  $("import-ini").addEventListener("change", function (event) {
    var file = event.target.files[0];
    if (!file) return;
    file.text().then(function (text) { keepState(text); status("Kavel.ini imported: the next flight starts from it"); });
  });

  // --- Live -----------------------------------------------------------------------------------------
  var flight = null;

  function call(name, result, types, values) { return flight.program.ccall(name, result, types, values); }
  function text(pointer) { return pointer ? flight.program.UTF8ToString(pointer) : ""; }

  function clockText(tick) {
    var seconds = Math.floor(tick / flight.rate);
    var minutes = Math.floor(seconds / 60);
    return String(minutes).padStart(2, "0") + ":" + String(seconds % 60).padStart(2, "0");
  }

  function drawGauges() {
    flight.gauges.forEach(function (gauge, index) {
      var pointer = flight.program._kavel_live_picture(index);
      if (!pointer) return;
      var width = flight.program._kavel_picture_width();
      var height = flight.program._kavel_picture_height();
      var pixels = new Uint8ClampedArray(flight.program.HEAPU8.slice(pointer, pointer + width * height * 4));
      var picture = gauge.picture;
      picture.width = width;
      picture.height = height;
      picture.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
      var context = gauge.canvas.getContext("2d");
      context.imageSmoothingEnabled = false;
      context.clearRect(0, 0, gauge.canvas.width, gauge.canvas.height);
      context.drawImage(picture, 0, 0, gauge.canvas.width, gauge.canvas.height);
      gauge.canvas.dataset.images = text(flight.program._kavel_live_images(index));
    });
  }

  function makeGauges(list) {
    var holder = $("gauges");
    holder.textContent = "";
    return list.map(function (gauge) {
      var scale = gauge.width >= 40 ? 2 : 8;
      var box = document.createElement("div");
      box.className = "gauge";
      var canvas = document.createElement("canvas");
      canvas.width = Math.max(1, gauge.width) * scale;
      canvas.height = Math.max(1, gauge.height) * scale;
      canvas.dataset.gauge = gauge.name;
      canvas.title = gauge.areas.length ? gauge.name + ": click its areas" : gauge.name;
      canvas.addEventListener("click", function (event) {
        var x = Math.floor(event.offsetX / scale);
        var y = Math.floor(event.offsetY / scale);
        audioContext();
        if (flight && !flight.ended) call("kavel_live_click", null, ["string", "number", "number"], [gauge.name, x, y]);
      });
      var name = document.createElement("div");
      name.className = "name";
      name.textContent = gauge.name;
      box.appendChild(canvas);
      box.appendChild(name);
      holder.appendChild(box);
      return { name: gauge.name, canvas: canvas, picture: document.createElement("canvas") };
    });
  }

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

  function makeControls() {
    var holder = $("controls");
    holder.textContent = "";
    flight.controls = STRIP.map(function (control) {
      var box = document.createElement("div");
      box.className = "control";
      holder.appendChild(box);
      var element;
      if (control.press !== undefined) {
        element = document.createElement("button");
        element.type = "button";
        element.textContent = control.label;
        element.dataset.control = control.variable;
        element.addEventListener("click", function () { setValue(control, control.press); });
        box.appendChild(element);
        return { control: control, show: function () {} };
      }
      var label = document.createElement("label");
      label.textContent = control.label + " ";
      if (control.on !== undefined) {
        element = document.createElement("input");
        element.type = "checkbox";
        element.addEventListener("change", function () { setValue(control, element.checked ? control.on : control.off); });
        label.appendChild(element);
        box.appendChild(label);
        return { control: control, show: function (value) { element.checked = value === control.on; } };
      }
      element = document.createElement("input");
      element.type = "range";
      element.min = control.min;
      element.max = control.max;
      var shown = document.createElement("output");
      element.addEventListener("input", function () { setValue(control, Number(element.value)); });
      label.appendChild(element);
      label.appendChild(shown);
      box.appendChild(label);
      return { control: control, show: function (value) {
        if (document.activeElement !== element) element.value = value;
        shown.textContent = String(Math.round(value * 10) / 10);
      } };
    });
    var values = $("values");
    values.textContent = "";
    var reference = JSON.parse(text(flight.program._kavel_controls()));
    var add = function (name, note, control) {
      var label = document.createElement("label");
      label.textContent = name;
      label.title = note;
      var input = document.createElement("input");
      input.type = "number";
      input.title = note;
      input.addEventListener("change", function () { setValue(control, Number(input.value)); });
      values.appendChild(label);
      values.appendChild(input);
    };
    reference.variables.forEach(function (entry) { add(entry.name, entry.note, { variable: entry.name }); });
    reference.tokens.forEach(function (entry) { add("token " + entry.id, entry.note, { token: entry.id }); });
  }

  function drawMap() {
    var canvas = $("map");
    var context = canvas.getContext("2d");
    context.clearRect(0, 0, canvas.width, canvas.height);
    var track = flight.track;
    if (!track.length) return;
    var lats = track.map(function (p) { return p[0]; });
    var lons = track.map(function (p) { return p[1]; });
    var span = Math.max(0.002, Math.max.apply(null, lats) - Math.min.apply(null, lats),
                        Math.max.apply(null, lons) - Math.min.apply(null, lons));
    var midLat = (Math.max.apply(null, lats) + Math.min.apply(null, lats)) / 2;
    var midLon = (Math.max.apply(null, lons) + Math.min.apply(null, lons)) / 2;
    var scale = (canvas.height - 40) / span;
    var x = function (lon) { return canvas.width / 2 + (lon - midLon) * scale * Math.cos(midLat * Math.PI / 180); };
    var y = function (lat) { return canvas.height / 2 - (lat - midLat) * scale; };
    context.strokeStyle = "#2b6cb0";
    context.lineWidth = 2;
    context.beginPath();
    track.forEach(function (p, i) { if (i === 0) context.moveTo(x(p[1]), y(p[0])); else context.lineTo(x(p[1]), y(p[0])); });
    context.stroke();
    var last = track[track.length - 1];
    var heading = last[2] * Math.PI / 180;
    context.fillStyle = "#c0392b";
    context.beginPath();
    context.arc(x(last[1]), y(last[0]), 4, 0, 2 * Math.PI);
    context.fill();
    context.beginPath();
    context.moveTo(x(last[1]), y(last[0]));
    context.lineTo(x(last[1]) + 16 * Math.sin(heading), y(last[0]) - 16 * Math.cos(heading));
    context.stroke();
    context.fillStyle = "#404a55";
    context.fillText(last[0].toFixed(5) + " N  " + last[1].toFixed(5) + " E  heading " + last[2].toFixed(1), 8, canvas.height - 8);
  }

  // Latitude and longitude in degrees as kavelsim turns the tokens into them; the heading, token 86.
  function position() {
    return [flight.program._kavel_live_latitude(), flight.program._kavel_live_longitude(),
            call("kavel_live_token", "number", ["number"], [86])];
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
    text(flight.program._kavel_live_take_sounds()).split("\n").forEach(function (line) { if (line) soundRequest(line); });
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
    if (tick > 0 && (tick - flight.trackedAt >= flight.rate || !flight.track.length)) {
      flight.trackedAt = tick;
      flight.track.push(position());
      drawMap();
    }
    if (withTimeline) {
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
    flight.ended = true;
    $("expectations").textContent = text(flight.program._kavel_live_messages());
    var state = flight.program.ccall("kavel_read_file", "number", ["string"], [text(flight.program._kavel_state_file_path())]);
    if (state) keepState(text(state));
    stopSound(audio.wave);
    body.dataset.flight = "ended";
    body.dataset.done = String(code);
    $("end").hidden = true;
    $("again").hidden = false;
    status("flight ended (exit " + code + "); Kavel.ini kept in this browser");
  }

  function fly(name, scenario) {
    if (flight && !flight.ended) endFlight();
    body.dataset.flight = "starting";
    body.dataset.done = "";
    $("trace").textContent = "";
    $("timeline").textContent = "";
    $("expectations").textContent = "";
    kavelReplay.start(KavelsimProgram, payload).then(function (program) {
      var state = keptState();
      flight = { program: program, ended: false, paused: false, owed: 0, lastFrame: performance.now(), timelineAt: 0,
                 imageChanges: -1, track: [], trackedAt: 0, controls: [] };
      var code = call("kavel_live_open", "number", ["string", "string", "string"], [name, scenario, state === null ? FIRST_STATE : state]);
      page.openedState = text(program.ccall("kavel_read_file", "number", ["string"], [text(program._kavel_state_file_path())]));
      if (code !== 0) {
        flight.ended = true;
        $("expectations").textContent = text(program._kavel_live_messages());
        body.dataset.done = String(code);
        body.dataset.flight = "refused";
        status("the scenario cannot be flown (exit " + code + ")");
        return;
      }
      flight.rate = program._kavel_live_rate();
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
      refresh(true);
      status("");
    }, function (error) { status("the program did not start: " + error); });
  }

  $("run").addEventListener("click", function () {
    if (!flight || flight.ended) return;
    flight.paused = !flight.paused;
    $("run").textContent = flight.paused ? "Run" : "Pause";
  });
  $("end").addEventListener("click", endFlight);
  $("again").addEventListener("click", function () { fly(LIVE_NAME, LIVE_SCENARIO); });
  var picked = null;
  $("scenario-file").addEventListener("change", function (event) {
    var file = event.target.files[0];
    if (!file) return;
    file.text().then(function (scenario) {
      picked = { name: file.name, text: scenario };
      $("fly-picked").hidden = false;
      if (flight && !flight.ended) endFlight();
      kavelReplay.run(KavelsimProgram, payload, file.name, scenario).then(showReplay);
      status(file.name + " replayed; fly it live if you like");
    });
  });
  $("fly-picked").addEventListener("click", function () { if (picked) fly(picked.name, picked.text); });
  // Leaving the page ends the flight as closing the simulator does: the cockpit state is saved.
  window.addEventListener("pagehide", endFlight);

  var hash = window.location.hash;
  if (hash.indexOf("#scenario=") === 0) {
    replayFromAddress(hash.slice("#scenario=".length));
  } else {
    body.dataset.mode = "live";
    fly(LIVE_NAME, LIVE_SCENARIO);
    window.setInterval(frame, FRAME_MS);
  }
  page.endFlight = endFlight;
})();
