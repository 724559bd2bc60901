"use strict";
(function () {
  var data = JSON.parse(document.getElementById("run-data").textContent);
  var SVG = "http://www.w3.org/2000/svg";
  var LEFT = 190, RIGHT = 16, AXIS = 26;
  var view = { from: 0, to: Math.max(1, data.ticks) };
  var chart = document.getElementById("chart");
  var audio = null;
  var cursor = null, cursorLine = null;  // the tick under the pointer on the lanes, and its line

  function el(name, attributes, parent) {
    var node = document.createElementNS(SVG, name);
    for (var key in attributes) node.setAttribute(key, attributes[key]);
    if (parent) parent.appendChild(node);
    return node;
  }
  function text(parent, x, y, content, cls) {
    var node = el("text", { x: x, y: y, "class": cls || "label" }, parent);
    node.textContent = content;
    return node;
  }
  function tip(node, content) {
    var title = el("title", {}, node);
    title.textContent = content;
  }
  function clock(tick) {
    var seconds = Math.floor(tick / data.rate);
    var minutes = Math.floor(seconds / 60);
    var rest = seconds % 60;
    return (minutes < 10 ? "0" : "") + minutes + ":" + (rest < 10 ? "0" : "") + rest;
  }
  function when(tick) { return clock(tick) + " (tick " + tick + ")"; }

  document.title = "kavelsim: " + data.title;
  document.getElementById("title").textContent = "kavelsim run of " + data.title;
  (function summary() {
    var failed = data.expectations.filter(function (e) { return !e.ok; }).length;
    var p = document.getElementById("summary");
    p.appendChild(document.createTextNode(data.ticks + " ticks at " + data.rate + " per second, " +
      clock(data.ticks) + " of simulated time; "));
    var span = document.createElement("span");
    span.className = failed ? "bad" : "good";
    span.textContent = data.expectations.length === 0 ? "no expectations" :
      failed ? failed + " of " + data.expectations.length + " expectations failed" :
      "all " + data.expectations.length + " expectations hold";
    p.appendChild(span);
  })();

  if (data.audio) {
    audio = document.createElement("audio");
    audio.controls = true;
    audio.preload = "metadata";
    audio.src = "data:audio/ogg;base64," + data.audio;
    audio.addEventListener("timeupdate", draw);
    audio.addEventListener("loadedmetadata", function () {
      document.documentElement.dataset.audioSeconds = String(Math.round(audio.duration));
    });
    var label = document.createElement("p");
    label.textContent = "The run's sounds at the scenario clock (a red line follows them on the lanes):";
    document.getElementById("audio").appendChild(label);
    document.getElementById("audio").appendChild(audio);
  } else if (data.audioNote) {
    var note = document.createElement("p");
    note.textContent = data.audioNote;
    document.getElementById("audio").appendChild(note);
  }

  // Lanes: kind, name, height, item count, drawing function.
  var lanes = [];
  function lane(kind, name, height, items, drawItems, note) {
    lanes.push({ kind: kind, name: name, height: height, items: items, draw: drawItems, note: note });
  }
  // Only what meets the view is drawn; where more of it lies in the view than the width shows one by
  // one, a summary of it: how many there are in each few pixels, and a word to zoom in.
  var SUMMARY_PIXELS = 4;
  // The items [from, to) of a list sorted by tick whose [firstOf, lastOf] meet the view.
  function visible(items, firstOf, lastOf) {
    var low = 0, high = items.length;
    while (low < high) {
      var middle = (low + high) >> 1;
      if (lastOf(items[middle]) < view.from) low = middle + 1; else high = middle;
    }
    var from = low;
    high = items.length;
    while (low < high) {
      var mid = (low + high) >> 1;
      if (firstOf(items[mid]) <= view.to) low = mid + 1; else high = mid;
    }
    return [from, low];
  }
  function crowded(count) { return count * SUMMARY_PIXELS > chart.width.baseVal.value - LEFT - RIGHT; }
  // How many items (and how many effects) fall into each few pixels of the view, as bars.
  function summary(g, y, h, x, items, range, firstOf, countOf, colour, what) {
    var buckets = {};
    for (var i = range[0]; i < range[1]; i++) {
      var column = Math.floor(Math.max(LEFT, x(firstOf(items[i]))) / SUMMARY_PIXELS);
      var bucket = buckets[column] || (buckets[column] = { items: 0, effects: 0, first: firstOf(items[i]) });
      bucket.items += 1;
      bucket.effects += countOf(items[i]);
    }
    g.parentNode.dataset.summary = "1";
    Object.keys(buckets).forEach(function (column) {
      var b = buckets[column];
      var bar = el("rect", { x: column * SUMMARY_PIXELS, y: y + h / 2 - 2, width: SUMMARY_PIXELS - 1, height: h / 2 - 4,
        fill: colour, opacity: Math.min(1, 0.3 + 0.1 * b.items) }, g);
      tip(bar, "from " + when(b.first) + ": " + b.items + " " + what + (b.effects > b.items ? ", " + b.effects +
        " effects" : "") + "; zoom in to see each");
    });
    text(g, LEFT + 4, y + 11, (range[1] - range[0]) + " " + what + " here: zoom in to see each", "summary-note");
  }
  function stepLane(kind, name, steps, top, note) {
    var maximum = Math.max(top, steps.reduce(function (m, s) { return Math.max(m, s[1]); }, 1));
    lane(kind, name, 46, steps.length, function (g, y, h, x) {
      var yOf = function (v) { return y + h - 6 - (h - 14) * Math.max(0, v) / maximum; };
      var range = visible(steps, function (s) { return s[0]; }, function (s) { return s[0]; });
      // The line from the value before the view through the steps in it.
      var value = range[0] > 0 ? steps[range[0] - 1][1] : 0;
      var d = "M" + x(Math.max(0, view.from)) + "," + yOf(value), lastX = -1e9;
      for (var i = range[0]; i < range[1]; i++) {
        var px = x(steps[i][0]);
        if (px - lastX >= 1 || i === range[1] - 1) {
          d += " L" + px + "," + yOf(value) + " L" + px + "," + yOf(steps[i][1]);
          lastX = px;
        }
        value = steps[i][1];
      }
      d += " L" + x(Math.min(data.ticks, view.to)) + "," + yOf(value);
      el("path", { d: d, "class": "step", stroke: kind === "phase" ? "#6a3fb5" : "#1f77b4" }, g);
      if (crowded(range[1] - range[0])) {
        text(g, LEFT + 4, y + 11, (range[1] - range[0]) + " changes here: zoom in to see each", "summary-note");
        g.parentNode.dataset.summary = "1";
        return;
      }
      var right = chart.width.baseVal.value - RIGHT, lastLabel = -1e9;
      for (var j = range[0]; j < range[1]; j++) {
        var s = steps[j], sx = x(s[0]);
        var hit = el("circle", { cx: sx, cy: yOf(s[1]), r: 3, fill: "#1d2328", "class": "mark" }, g);
        tip(hit, when(s[0]) + ": " + s[2]);
        if (sx < LEFT || sx - lastLabel <= 4) continue;
        var label = text(g, sx + 5, yOf(s[1]) - 4, kind === "phase" ? s[1] + " " + s[2] : s[2]);
        var end = sx + 5 + label.getComputedTextLength();
        var next = j + 1 < steps.length ? x(steps[j + 1][0]) : right;
        if (end + 3 > Math.min(next, right)) {
          g.removeChild(label);
          continue;
        }
        lastLabel = end;
      }
    }, note);
  }
  // A label goes beside its mark only where it ends before the next mark and after the label before
  // it; the others are in the marks' tips. `items` are [start, end, text] in pixels, in order.
  function placeLabels(g, items, y) {
    var lastEnd = -1e9, right = chart.width.baseVal.value - RIGHT;
    items.forEach(function (item, i) {
      var at = item[1] + 3;
      if (at < LEFT || item[0] < lastEnd + 4) return;
      var label = text(g, at, y, item[2]);
      var end = at + label.getComputedTextLength();
      var next = i + 1 < items.length ? items[i + 1][0] : right;
      if (end + 3 > Math.min(next, right)) {
        g.removeChild(label);
        return;
      }
      lastEnd = end;
    });
  }
  // Spans of effects: [first, last, effects, first what, last what].
  function spanLane(kind, name, spans, colour, words, countOnly) {
    lane(kind, name, 30, spans.length, function (g, y, h, x) {
      var range = visible(spans, function (s) { return s[0]; }, function (s) { return s[1]; });
      if (crowded(range[1] - range[0])) {
        summary(g, y, h, x, spans, range, function (s) { return s[0]; }, function (s) { return s[2]; }, colour,
          "moments");
        return;
      }
      var shown = [];
      for (var i = range[0]; i < range[1]; i++) {
        var s = spans[i], x0 = x(s[0]) - 1, x1 = Math.max(x(s[1] + 1), x0 + 3);
        var bar = el("rect", { x: x0, y: y + 5, width: x1 - x0, height: h - 10, fill: colour, rx: 1, "class": "mark" }, g);
        tip(bar, s[2] > 1 ? when(s[0]) + " to " + when(s[1]) + ": " + s[2] + " " + words + ", from " + s[3] + " to " + s[4]
                          : when(s[0]) + ": " + s[3]);
        shown.push([x0, x1, s[2] > 1 ? s[2] + "\u00d7" + (countOnly ? "" : " " + s[3]) : s[3]]);
      }
      placeLabels(g, shown, y + h / 2 + 4);
    });
  }

  stepLane("phase", "crew phase", data.phases, 19, "as the crew\u2019s recordings show it");
  var colours = { "flight engineer": "#c2571a", "co-pilot": "#1a7fc2", "crew": "#6a3fb5", "mechanic": "#2e8b57",
    "stewardess": "#c21a7f" };
  data.speakers.forEach(function (s) { spanLane("speaker", s.name, s.spans, colours[s.name] || "#555", "recordings"); });
  spanLane("hands", "crew hands", data.hands, "#8c6d31", "switch settings and key events", true);
  stepLane("figure", "mechanic\u2019s figure", data.mechanic, 150, "0 gone, 2 walking, 100 standing, 150 signalling");
  stepLane("tug", "Tug State", data.tugState, 150);
  lane("wave", "wave channel", 30, data.waves.length, function (g, y, h, x) {
    var range = visible(data.waves, function (w) { return w[0]; }, function (w) { return w[1]; });
    if (crowded(range[1] - range[0])) {
      summary(g, y, h, x, data.waves, range, function (w) { return w[0]; }, function () { return 1; }, "#d08c1f",
        "sounds");
      return;
    }
    var labels = [];
    for (var i = range[0]; i < range[1]; i++) {
      var w = data.waves[i], x0 = x(w[0]), x1 = Math.max(x(w[1]), x0 + 3);
      var bar = el("rect", { x: x0, y: y + 7, width: x1 - x0, height: h - 14, rx: 2, "class": "mark",
        fill: w[3] ? "none" : "#d08c1f", stroke: w[3] ? "#b3261e" : "none" }, g);
      tip(bar, when(w[0]) + ": " + w[2] + (w[3] ? ", refused: a wave was playing" : ", until " + when(w[1])));
      labels.push([x0, x1, w[2] + (w[3] ? " (refused)" : "")]);
    }
    placeLabels(g, labels, y + h / 2 + 4);
  });
  data.others.forEach(function (o) { spanLane("other", o.name, o.spans, "#555", "effects"); });
  var curveLanes = {};
  data.curves.forEach(function (c) {
    if (!curveLanes[c.lane]) {
      curveLanes[c.lane] = [];
      var list = curveLanes[c.lane];
      lane("curve", c.lane, 60, 0, function (g, y, h, x) {
        // The points in the view, with the one on each side of it; the lane's scale is theirs, so a
        // zoomed lane shows its own rise and fall.
        var ranges = list.map(function (k) {
          var range = visible(k.points, function (p) { return p[0]; }, function (p) { return p[0]; });
          return [Math.max(0, range[0] - 1), Math.min(k.points.length, range[1] + 1)];
        });
        var values = [];
        list.forEach(function (k, index) {
          for (var i = ranges[index][0]; i < ranges[index][1]; i++) values.push(k.points[i][1]);
        });
        var whole = view.from <= 0 && view.to >= data.ticks;
        var top = Math.max.apply(null, values.concat(whole ? [1] : [])), bottom = Math.min.apply(null, values.concat(whole ? [0] : []));
        if (!values.length) { top = 1; bottom = 0; }
        var yOf = function (v) { return y + h - 6 - (h - 14) * (v - bottom) / (top - bottom || 1); };
        var palette = ["#1f77b4", "#d62728", "#2ca02c"];
        list.forEach(function (k, index) {
          var from = ranges[index][0], to = ranges[index][1];
          var d = "", value = 0;
          for (var i = from; i < to; i++) {
            var p = k.points[i];
            d += (i > from ? " L" : "M") + x(p[0]) + "," + yOf(p[1]);
            value = p[1];
          }
          d += " L" + x(data.ticks) + "," + yOf(value);
          var path = el("path", { d: d, "class": "curve", stroke: palette[index % 3] }, g);
          tip(path, k.name);
        });
        var moving = list.some(function (k) { return k.points.length > 1; });
        var names = "; " + list.map(function (k) { return k.name; }).join(", ");
        if (moving) text(g, LEFT + 4, y + 12, (whole ? "top " + top : "from " + bottom + " to " + top) + list[0].unit + names, "lane-note");
      });
    }
    curveLanes[c.lane].push(c);
  });
  lanes.forEach(function (l) {
    if (l.kind === "curve") {
      l.items = curveLanes[l.name].reduce(function (n, k) { return n + k.points.length - 1; }, 0);
    }
  });
  lane("expect", "expectations", 30, data.expectations.length, function (g, y, h, x) {
    data.expectations.forEach(function (e) {
      var colour = e.ok ? "#1b7f3b" : "#b3261e";
      var x0 = x(e.from), x1 = x(e.to);
      if (e.range !== "whole run" && x1 - x0 > 3) {
        el("rect", { x: x0, y: y + 11, width: x1 - x0, height: h - 22, fill: colour, opacity: 0.25 }, g);
      }
      var cx = e.range === "whole run" ? x(data.ticks) : x0;
      var mark = el("circle", { cx: cx, cy: y + h / 2, r: 5, fill: colour }, g);
      tip(mark, "line " + e.line + ": " + e.text + " (" + e.range + "): " + (e.ok ? "holds" : "FAILED"));
    });
  });

  function draw() {
    var width = Math.max(900, document.documentElement.clientWidth - 44);
    var height = AXIS + lanes.reduce(function (n, l) { return n + l.height; }, 0) + 4;
    chart.setAttribute("width", width);
    chart.setAttribute("height", height);
    while (chart.firstChild) chart.removeChild(chart.firstChild);
    var span = Math.max(1, view.to - view.from);
    var plot = width - LEFT - RIGHT;
    var x = function (tick) { return LEFT + (tick - view.from) / span * plot; };
    var defs = el("defs", {}, chart);
    var clip = el("clipPath", { id: "plot" }, defs);
    el("rect", { x: LEFT, y: 0, width: plot, height: height }, clip);

    var y = AXIS;
    lanes.forEach(function (l, index) {
      var g = el("g", { "class": "lane", "data-kind": l.kind, "data-name": l.name, "data-items": l.items }, chart);
      el("rect", { x: 0, y: y, width: width, height: l.height, "class": index % 2 ? "lane-bg alt" : "lane-bg" }, g);
      text(g, 8, y + Math.min(l.height / 2 + 5, 19), l.name, "lane-name");
      if (l.items === 0) text(g, LEFT + 6, y + Math.min(l.height / 2 + 5, 19), "none in this run", "lane-note");
      else if (l.note && l.height > 40) text(g, 8, y + 34, l.note, "lane-note");
      var inner = el("g", { "clip-path": "url(#plot)" }, g);
      l.draw(inner, y, l.height, x);
      y += l.height;
    });

    var axis = el("g", { "class": "axis" }, chart);
    var seconds = span / data.rate;
    var choices = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400, 21600, 43200, 86400,
      172800, 432000, 864000, 1728000, 4320000, 8640000];
    var step = choices[choices.length - 1];
    for (var i = 0; i < choices.length; i++) {
      if (plot * choices[i] / seconds >= 80) { step = choices[i]; break; }
    }
    var stepTicks = step * data.rate;
    for (var t = Math.ceil(view.from / stepTicks) * stepTicks; t <= view.to; t += stepTicks) {
      var px = x(t);
      el("line", { x1: px, y1: AXIS - 4, x2: px, y2: height }, axis);
      // A ruler label that would run past the right edge is left out, not cut.
      [[clock(t), 12], [String(Math.round(t)), 23]].forEach(function (item) {
        var label = text(axis, px + 2, item[1], item[0]);
        if (px + 2 + label.getComputedTextLength() > width - 2) axis.removeChild(label);
      });
    }
    text(axis, 8, 12, "clock mm:ss");
    text(axis, 8, 23, "tick");
    if (audio && audio.currentTime > 0) {
      var head = x(audio.currentTime * data.rate);
      el("line", { x1: head, y1: 0, x2: head, y2: height, "class": "playhead" }, chart);
    }
    cursorLine = el("line", { x1: -10, y1: AXIS, x2: -10, y2: height, "class": "cursor", visibility: "hidden" }, chart);
    placeCursor();
    countOverlaps();
    document.getElementById("from").value = Math.round(view.from);
    document.getElementById("to").value = Math.round(view.to);
    chart.dataset.from = String(view.from);
    chart.dataset.to = String(view.to);
  }

  // For the tests: labels that overlap each other, or a mark that is not their own, in any lane.
  function countOverlaps() {
    var overlaps = 0, first = "";
    function box(node) {
      var b = node.getBBox();
      return { l: b.x, r: b.x + b.width, t: b.y, b: b.y + b.height, what: node.textContent || node.tagName };
    }
    function meet(a, b) { return a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5; }
    function found(lane, a, b) {
      if (!overlaps++) first = lane + ": \u201c" + a.what + "\u201d and " + b.what;
    }
    Array.prototype.forEach.call(chart.querySelectorAll("g.lane"), function (laneGroup) {
      var name = laneGroup.getAttribute("data-name");
      var labels = Array.prototype.map.call(laneGroup.querySelectorAll("text.label"), box);
      var marks = Array.prototype.map.call(laneGroup.querySelectorAll(".mark"), box);
      labels.forEach(function (a, i) {
        labels.forEach(function (b, j) { if (j > i && meet(a, b)) found(name, a, b); });
        marks.forEach(function (m) { if (meet(a, m)) found(name, a, m); });
      });
    });
    document.documentElement.dataset.labelOverlaps = String(overlaps);
    document.documentElement.dataset.firstOverlap = first;
  }

  function zoomTo(from, to) {
    from = Math.max(0, Math.min(from, data.ticks));
    to = Math.max(0, Math.min(to, data.ticks));
    if (to - from < 10) {
      var middle = (from + to) / 2;
      from = Math.max(0, middle - 5);
      to = Math.min(data.ticks, middle + 5);
    }
    view = { from: from, to: Math.max(from + 1, to) };
    var address = "#ticks=" + Math.round(view.from) + "-" + Math.round(view.to);
    if (history.replaceState) history.replaceState(null, "", address);
    draw();
  }
  document.getElementById("zoom").addEventListener("click", function () {
    zoomTo(Number(document.getElementById("from").value), Number(document.getElementById("to").value));
  });
  document.getElementById("whole").addEventListener("click", function () { zoomTo(0, data.ticks); });
  document.getElementById("out").addEventListener("click", function () {
    var span = view.to - view.from;
    zoomTo(view.from - span / 2, view.to + span / 2);
  });
  var dragStart = null, selection = null;
  function tickAt(event) {
    var box = chart.getBoundingClientRect();
    var plot = box.width - LEFT - RIGHT;
    return view.from + (event.clientX - box.left - LEFT) / plot * (view.to - view.from);
  }
  chart.addEventListener("mousedown", function (event) {
    dragStart = event.clientX - chart.getBoundingClientRect().left;
    selection = el("rect", { x: dragStart, y: 0, width: 0, height: chart.height.baseVal.value, "class": "selection" },
      chart);
    dragStart = { px: dragStart, tick: tickAt(event) };
  });
  chart.addEventListener("mousemove", function (event) {
    if (!dragStart) return;
    var px = event.clientX - chart.getBoundingClientRect().left;
    selection.setAttribute("x", Math.min(px, dragStart.px));
    selection.setAttribute("width", Math.abs(px - dragStart.px));
  });
  window.addEventListener("mouseup", function (event) {
    if (!dragStart) return;
    var start = dragStart.tick, end = tickAt(event);
    dragStart = null;
    if (Math.abs(end - start) * (chart.width.baseVal.value - LEFT - RIGHT) / (view.to - view.from) > 6) {
      zoomTo(Math.min(start, end), Math.max(start, end));
    } else {
      draw();
    }
  });
  window.addEventListener("resize", draw);
  chart.addEventListener("mousemove", function (event) {
    if (dragStart) return;
    cursor = Math.max(0, Math.min(data.ticks, tickAt(event)));
    placeCursor();
  });
  chart.addEventListener("mouseleave", function () {
    cursor = null;
    placeCursor();
  });

  // --- The ground model's map ---------------------------------------------------------------------
  var ground = data.ground, mapAircraft = null, mapPlace = null;
  var MODE_COLOURS = ["#8a9299", "#d0691f", "#1f5fd0"];  // idle (rolling to a stop), pushing back, towing
  var MODE_NAMES = ["idle", "pushing back", "towing"];
  function sampleAt(tick) {
    var list = ground.samples, low = 0, high = list.length - 1;
    if (tick <= list[0][0]) return list[0];
    if (tick >= list[high][0]) return list[high];
    while (high - low > 1) {
      var middle = (low + high) >> 1;
      if (list[middle][0] <= tick) low = middle; else high = middle;
    }
    var a = list[low], b = list[high], f = (tick - a[0]) / (b[0] - a[0]);
    return [tick, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, a[3], a[4], b[5]];
  }
  function placeCursor() {
    var tick = cursor !== null ? cursor : audio && audio.currentTime > 0 ? audio.currentTime * data.rate : null;
    if (cursorLine) {
      if (cursor === null) {
        cursorLine.setAttribute("visibility", "hidden");
      } else {
        var span = Math.max(1, view.to - view.from);
        var px = LEFT + (cursor - view.from) / span * (chart.width.baseVal.value - LEFT - RIGHT);
        cursorLine.setAttribute("x1", px);
        cursorLine.setAttribute("x2", px);
        cursorLine.setAttribute("visibility", "visible");
      }
    }
    if (!mapAircraft) return;
    var at = Math.round(tick === null ? data.ticks : tick), s = sampleAt(at);
    var px = mapPlace.x(s[1]), py = mapPlace.y(s[2]);
    mapAircraft.setAttribute("transform", "translate(" + px + "," + py + ") rotate(" + s[3] + ")");
    mapAircraft.dataset.tick = String(at);
    mapAircraft.lastChild.textContent = when(at) + ": heading " + s[3].toFixed(1) + "\u00b0, " +
      s[4].toFixed(2) + " m/s, " + MODE_NAMES[s[5]];
  }
  function drawMap() {
    if (!ground || ground.samples.length === 0) return;
    document.getElementById("ground").hidden = false;
    var map = document.getElementById("map");
    while (map.firstChild) map.removeChild(map.firstChild);
    var minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    function take(p) {
      minX = Math.min(minX, p[0]); maxX = Math.max(maxX, p[0]);
      minY = Math.min(minY, p[1]); maxY = Math.max(maxY, p[1]);
    }
    ground.samples.forEach(function (s) { take([s[1], s[2]]); });
    // The route files near the track: another stand's file two kilometres away would shrink it to a dot.
    var NEAR = 500;
    var routes = ground.routes.filter(function (r) {
      return r.anchor[0] > minX - NEAR && r.anchor[0] < maxX + NEAR && r.anchor[1] > minY - NEAR && r.anchor[1] < maxY + NEAR;
    });
    routes.forEach(function (r) {
      take(r.anchor);
      take([r.anchor[0] - ground.arrival[0], r.anchor[1] - ground.arrival[1]]);
      take([r.anchor[0] + ground.arrival[0], r.anchor[1] + ground.arrival[1]]);
      r.rows.forEach(function (row) { row.forEach(take); });
    });
    var spanX = Math.max(maxX - minX, 10), spanY = Math.max(maxY - minY, 10);
    var pad = Math.max(spanX, spanY) * 0.08 + 5;
    minX -= pad; maxX += pad; minY -= pad; maxY += pad;
    var width = Math.min(900, Math.max(600, document.documentElement.clientWidth - 44));
    var scale = Math.min(width / (maxX - minX), 700 / (maxY - minY));
    var height = Math.max(200, (maxY - minY) * scale);
    map.setAttribute("width", width);
    map.setAttribute("height", height);
    var ox = (width - (maxX - minX) * scale) / 2;
    var x = function (e) { return ox + (e - minX) * scale; };
    var y = function (n) { return (maxY - n) * scale; };
    mapPlace = { x: x, y: y };
    var ellipses = 0;
    routes.forEach(function (r) {
      var g = el("g", { "class": "route-file" }, map);
      tip(g, r.name);
      r.rows.forEach(function (row, i) {
        var d = "M" + x(row[2][0]) + "," + y(row[2][1]) + " L" + x(row[1][0]) + "," + y(row[1][1]) + " L" +
          x(row[0][0]) + "," + y(row[0][1]);
        tip(el("path", { d: d, "class": "route" }, g), r.name + ", row " + i + ": point 2, 1, 0");
        el("path", { d: "M" + x(row[0][0]) + "," + y(row[0][1]) + " L" + x(r.anchor[0]) + "," + y(r.anchor[1]),
          "class": "route-end" }, g);
        row.forEach(function (p, k) {
          var dot = el("circle", { cx: x(p[0]), cy: y(p[1]), r: k === 2 ? 4 : 3, fill: "#6b7f99" }, g);
          tip(dot, r.name + ", row " + i + ", point " + k);
        });
        text(g, x(row[2][0]) + 6, y(row[2][1]) - 4, "row " + i);
      });
      var ellipse = el("ellipse", { cx: x(r.anchor[0]), cy: y(r.anchor[1]), rx: ground.arrival[0] * scale,
        ry: ground.arrival[1] * scale, "class": "arrival" }, g);
      tip(ellipse, "20 units around the anchor of " + r.name + ": the tow ends within it");
      ellipses++;
      el("path", { d: "M" + (x(r.anchor[0]) - 6) + "," + y(r.anchor[1]) + " h12 M" + x(r.anchor[0]) + "," +
        (y(r.anchor[1]) - 6) + " v12", stroke: "#d0342c", "stroke-width": 2 }, g);
      text(g, x(r.anchor[0]) + 8, y(r.anchor[1]) + 14, "anchor of " + r.name);
    });
    // The track, one path for each stretch of one mode (a step takes the mode of the sample it ends on).
    var list = ground.samples;
    for (var i = 1; i < list.length; i++) {
      var mode = list[i][5], end = i;
      while (end + 1 < list.length && list[end + 1][5] === mode) end++;
      var d = "M" + x(list[i - 1][1]) + "," + y(list[i - 1][2]);
      for (var k = i; k <= end; k++) d += " L" + x(list[k][1]) + "," + y(list[k][2]);
      var path = el("path", { d: d, "class": "track", stroke: MODE_COLOURS[mode] }, map);
      tip(path, MODE_NAMES[mode] + ", " + when(list[i - 1][0]) + " to " + when(list[end][0]));
      i = end;
    }
    ground.marks.forEach(function (m) {
      var mark = el("rect", { x: x(m[1]) - 3.5, y: y(m[2]) - 3.5, width: 7, height: 7, fill: "#fff", stroke: "#1d2328",
        transform: "rotate(45 " + x(m[1]) + " " + y(m[2]) + ")", "class": "key-mark" }, map);
      tip(mark, when(m[0]) + ": " + m[3]);
    });
    // A scale of 1, 2 or 5 times a power of ten metres, about a fifth of the width, and north.
    var want = width / scale / 5, power = Math.pow(10, Math.floor(Math.log10(want)));
    var metres = [1, 2, 5, 10].map(function (f) { return f * power; }).filter(function (m) { return m <= want; }).pop() || power;
    var legend = el("g", { "class": "legend" }, map);
    el("path", { d: "M12," + (height - 14) + " h" + metres * scale, stroke: "#1d2328", "stroke-width": 2 }, legend);
    text(legend, 12, height - 20, metres + " m", "legend");
    el("path", { d: "M" + (width - 20) + ",34 l0,-22 l-5,9 M" + (width - 20) + ",12 l5,9", stroke: "#1d2328",
      fill: "none", "stroke-width": 1.5 }, legend);
    text(legend, width - 24, 48, "N", "legend");
    MODE_NAMES.forEach(function (name, index) {
      el("rect", { x: 12, y: 10 + index * 16, width: 14, height: 4, fill: MODE_COLOURS[index] }, legend);
      text(legend, 32, 15 + index * 16, name, "legend");
    });
    mapAircraft = el("g", { "class": "aircraft" }, map);
    el("path", { d: "M0,-9 L5,6 L0,3 L-5,6 Z" }, mapAircraft);
    el("title", {}, mapAircraft);
    map.dataset.samples = String(list.length);
    map.dataset.routes = String(routes.length);
    map.dataset.ellipses = String(ellipses);
    map.dataset.marks = String(ground.marks.length);
    placeCursor();
  }
  drawMap();
  window.addEventListener("resize", drawMap);

  var panel = document.getElementById("panel");
  if (data.pictures.length === 0) {
    panel.textContent = data.picturesNote || "No gauge of this panel has icons that choose their images.";
  }
  data.pictures.forEach(function (p) {
    var figure = document.createElement("figure");
    var img = document.createElement("img");
    img.src = "data:image/png;base64," + p.png;
    img.alt = p.gauge + " at tick " + p.tick;
    img.addEventListener("load", function () { img.width = img.naturalWidth * 2; });
    var caption = document.createElement("figcaption");
    caption.textContent = p.gauge + " at " + when(p.tick);
    figure.appendChild(img);
    figure.appendChild(caption);
    figure.dataset.tick = String(p.tick);
    panel.appendChild(figure);
  });

  var body = document.querySelector("#expectations tbody");
  data.expectations.forEach(function (e) {
    var row = document.createElement("tr");
    row.className = "expectation " + (e.ok ? "ok" : "failed");
    [String(e.line), e.text, e.range, e.ok ? "holds" : "failed"].forEach(function (value, i) {
      var cell = document.createElement("td");
      if (i === 1) {
        var code = document.createElement("code");
        code.textContent = value;
        cell.appendChild(code);
      } else {
        cell.textContent = value;
      }
      if (i === 3) cell.className = e.ok ? "ok" : "failed";
      if (i === 1 && e.detail) {
        var detail = document.createElement("pre");
        detail.className = "detail";
        detail.textContent = e.detail;
        cell.appendChild(detail);
      }
      row.appendChild(cell);
    });
    body.appendChild(row);
  });

  // A tick range in the address (report.html#ticks=17200-17600) opens the page zoomed on it.
  var asked = /^#ticks=(\d+)-(\d+)$/.exec(location.hash);
  if (asked) {
    zoomTo(Number(asked[1]), Number(asked[2]));
  } else {
    draw();
  }
  document.documentElement.dataset.ready = "1";
})();
