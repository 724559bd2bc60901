#!/usr/bin/env python3
"""The panel page in headless Chromium.

    page_test.py build   --source DIR
    page_test.py replay  --page PAGE --kavelsim K --source DIR --work DIR --scenario S [--bench]
    page_test.py live    --page PAGE --work DIR
    page_test.py plans   --page PAGE --kavelsim K --source DIR --work DIR --plan P [--random-plans N]
    page_test.py planner --page PAGE --kavelsim K --source DIR --work DIR [--shots DIR]

`build` makes build/wasm/bin/panel.html (the `wasm` preset). `replay` checks the page itself (one file
of at most a megabyte, its content security policy) and opens it on `#scenario=` with each scenario,
as design.md's contract says: the trace, the expectations and data-done must be the native kavelsim's;
with --bench it records how long the replay took in the page. `live` drives the live page through
the DevTools protocol (over a pipe, no network): it clicks the tug's direction and steering areas and
the crew button, checks the lever images the host drew, the key events in the live timeline and that
the page started a WebAudio node, keeps a screenshot in DIR/live.png, ends the flight, and opens the
page again in a new browser on the same profile, where the kept Kavel.ini must be the one the flight
saved. On that second flight it releases the parking brake from the control strip and sends the tug
forward: with the ground model on, the tow must end at the stand's anchor on the page's map (a
screenshot in DIR/live-tow.png). `plans` opens the page on `#plan=` with each plan and a batch of random
ones: the route file, track, verdict, trace and data-done must be `kavelsim plan`'s, byte for byte.
`planner` drives the route planner (#planner): add, drag, fly, a second stand's row, save and load. Without chromium (or emscripten, for build) each says so and exits 77, CTest's skip, or 1
under CI=true.
"""

import argparse
import base64
import html
import json
import math
import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77
PAGE_LIMIT = 1024 * 1024
BROWSER_SECONDS = 120


def missing(what):
    print(f"page_test: {what} is missing (scripts/setup installs it)", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") == "true" else SKIP)


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    missing("chromium")


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--disable-quic", "--user-data-dir=" + profile,
             "--autoplay-policy=no-user-gesture-required", "--window-size=1500,1300"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def build(args):
    if shutil.which("em++") is None:
        missing("emscripten (em++)")
    for command in (["cmake", "--preset", "wasm"], ["cmake", "--build", "--preset", "wasm"]):
        print("+ " + " ".join(command), flush=True)
        if subprocess.run(command, cwd=args.source).returncode != 0:
            return 1
    return 0


def encoded(path):
    with open(path, "rb") as scenario:
        return base64.urlsafe_b64encode(scenario.read()).decode("ascii").rstrip("=")


def pre(dom, name):
    found = re.search(r'<pre id="' + name + r'">(.*?)</pre>', dom, re.S)
    return html.unescape(found.group(1)) if found else None


FOLDERS = r"/(?:dev/shm|tmp)/kavelsim-[0-9A-Za-z.-]+"


def native_run(args, scenario):
    """kavelsim's own answer: exit code, the trace's bytes, the messages as text."""
    native = subprocess.run([args.kavelsim, "run", scenario, "--trace", "-"], cwd=args.source,
                            capture_output=True, timeout=BROWSER_SECONDS)
    return native.returncode, native.stdout, native.stderr.decode("utf-8", "replace")


def dump(binary, profile, address):
    """The page's DOM as headless Chromium dumps it at the end of a virtual-time budget of 60,000 ms."""
    shutil.rmtree(profile, ignore_errors=True)
    began = time.monotonic()
    dumped = subprocess.run([binary] + browser_flags(profile) + ["--virtual-time-budget=60000", "--dump-dom", address],
                            capture_output=True, timeout=BROWSER_SECONDS)
    return dumped.stdout.decode("utf-8", "replace"), time.monotonic() - began


def judge(dom, scenario, name, native):
    """What the dumped page says differently from kavelsim; an unfinished dump is a failure, never retried."""
    code, trace, messages = native
    problems = []
    done = re.search(r'<body[^>]*data-done="([^"]*)"', dom)
    if done is None or done.group(1) == "":
        return [f"{scenario}: the page was dumped unfinished (data-done {done.group(1) if done else None!r})"]
    if done.group(1) != str(code):
        problems.append(f"{scenario}: data-done {done.group(1)}, kavelsim exits {code}")
    if pre(dom, "trace") != trace.decode("utf-8", "replace"):
        problems.append(f"{scenario}: the page's trace is not kavelsim's")
    said = pre(dom, "expectations") or ""
    if re.sub(FOLDERS, "SIM", said.replace(name, scenario)) != re.sub(FOLDERS, "SIM", messages):
        problems.append(f"{scenario}: the page's expectations are not kavelsim's messages")
    return problems


def address_of(page, data):
    return "file://" + os.path.abspath(page) + "#scenario=" + base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")


def page_itself(page):
    """One file of at most a megabyte that names nothing on the network, under its content security policy."""
    failures = []
    size = os.path.getsize(page)
    with open(page, encoding="utf-8") as kept:
        text = kept.read()
    if size > PAGE_LIMIT:
        failures.append(f"the page is {size} bytes, more than {PAGE_LIMIT}")
    policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', text)
    if not policy or "default-src 'none'" not in policy.group(1) or "'unsafe-eval'" in policy.group(1) or \
            "'unsafe-inline'" in policy.group(1).split("style-src")[0]:
        failures.append("the page's content security policy does not keep it to what it carries")
    if re.search(r'\b(src|href)="(https?:)?//', text):
        failures.append("the page names something on the network")
    return failures


def replay(args):
    binary = chromium()
    failures = page_itself(args.page)
    os.makedirs(args.work, exist_ok=True)
    for scenario in args.scenario:
        native = native_run(args, scenario)
        with open(os.path.join(args.source, scenario), "rb") as read:
            address = address_of(args.page, read.read())
        dom, seconds = dump(binary, os.path.join(args.work, "profile-replay"), address)
        failures += judge(dom, scenario, "scenario.scn", native)
        inside = re.search(r'data-replay-ms="([0-9]+)"', dom)
        print(f"page_test: {scenario}: exit {native[0]}, {len(native[1].splitlines())} trace lines; "
              f"{inside.group(1) if inside else '?'} ms of the page's virtual clock, {seconds:.1f} s with the browser's start")
    if args.bench:
        failures += bench(args, binary)
    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


def random_plans(count, seed):
    """Plans as an author draws them: a stand, a push, a straight length, an anchor a few hundred metres
    off and a row or two of points toward it; some arrive, some circle, some stop short."""
    import random
    chance = random.Random(seed)
    plans = []
    for number in range(count):
        lat, lon = chance.uniform(-60, 60), chance.uniform(-170, 170)
        anchor = [lat + chance.uniform(-0.003, 0.003), lon + chance.uniform(-0.004, 0.004)]
        rows = []
        for _ in range(chance.randint(1, 3)):
            points = []
            for share in sorted(chance.uniform(0.1, 0.9) for _ in range(chance.randint(1, 3))):
                points.append([round(lat + (anchor[0] - lat) * share + chance.uniform(-0.0005, 0.0005), 6),
                               round(lon + (anchor[1] - lon) * share + chance.uniform(-0.0005, 0.0005), 6)])
            rows.append(points)
        plan = {"stand": {"lat": round(lat, 6), "lon": round(lon, 6), "heading": round(chance.uniform(0, 359.9), 1)},
                "push": chance.choice(["back", "left", "right", "forward"]), "straight": chance.randint(0, 40),
                "anchor": {"lat": round(anchor[0], 6), "lon": round(anchor[1], 6)}, "rows": rows,
                "file": f"Gauges/TUG/random_{number}.dat", "minutes": chance.choice([10, 20, 30])}
        plans.append((f"random plan {number} (seed {seed})", json.dumps(plan).encode("utf-8")))
    return plans


def native_plan(args, data):
    """`kavelsim plan FILE.json --route-out --track --trace`: the exit code, each output's bytes, the
    verdict (its output) and its messages."""
    plan_file = os.path.join(args.work, "plan.json")
    with open(plan_file, "wb") as written:
        written.write(data)
    outputs = {name: os.path.join(args.work, "native." + name) for name in ("route", "track", "trace")}
    for path in outputs.values():
        if os.path.exists(path):
            os.remove(path)
    native = subprocess.run([args.kavelsim, "plan", plan_file, "--route-out", outputs["route"], "--track",
                             outputs["track"], "--trace", outputs["trace"]], capture_output=True, timeout=BROWSER_SECONDS)
    result = {"code": native.returncode, "verdict": native.stdout, "errors": native.stderr.decode("utf-8", "replace")}
    for name, path in outputs.items():
        result[name] = open(path, "rb").read() if os.path.exists(path) else b""
    return result


def plans(args):
    """`#plan=` against `kavelsim plan`, byte for byte: the route file, the track CSV, the verdict, the
    trace and the exit code, for the given plans and a batch of random ones, each dumped once."""
    binary = chromium()
    failures = page_itself(args.page)
    os.makedirs(args.work, exist_ok=True)
    batch = []
    for path in args.plan:
        with open(os.path.join(args.source, path), "rb") as read:
            batch.append((path, read.read()))
    batch += random_plans(args.random_plans, 28)
    codes = {}
    for name, data in batch:
        native = native_plan(args, data)
        address = "file://" + os.path.abspath(args.page) + "#plan=" + base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")
        dom, seconds = dump(binary, os.path.join(args.work, "profile-plan"), address)
        done = re.search(r'<body[^>]*data-done="([^"]*)"', dom)
        if done is None or done.group(1) == "":
            failures.append(f"{name}: the page was dumped unfinished")
            continue
        if done.group(1) != str(native["code"]):
            failures.append(f"{name}: data-done {done.group(1)}, kavelsim plan exits {native['code']}")
        for part in ("route", "track", "verdict", "trace"):
            if pre(dom, part) != native[part].decode("utf-8", "replace"):
                failures.append(f"{name}: the page's {part} is not kavelsim plan's")
        if (pre(dom, "expectations") or "") != native["errors"]:
            failures.append(f"{name}: the page's messages are not kavelsim plan's")
        codes[native["code"]] = codes.get(native["code"], 0) + 1
        print(f"page_test: {name}: exit {native['code']}, {len(native['track'].splitlines())} track lines, "
              f"{seconds:.1f} s with the browser's start", flush=True)
    # The batch must hold a tow that arrives and one that does not, or it shows little.
    if not (codes.get(0) and codes.get(1)):
        failures.append(f"the batch's exit codes {codes} lack an arriving or a failing tow")
    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


PLAN_STATE = "kavelPlanner.plan()"


def planner_map(tools):
    return tools.evaluate("(function(){var m=document.getElementById('plan-map'); m.scrollIntoView({block: 'center'});"
                          "var c=m.getBoundingClientRect();"
                          "return [c.left, c.top, c.width, c.height];})()")


def planner_flown(tools, flights):
    """Waits for the flight after `flights` and answers the count."""
    if not tools.wait(f"Number(document.getElementById('plan-map').dataset.flights) > {flights}", 30):
        raise RuntimeError("the planner did not fly the change")
    return int(tools.evaluate("Number(document.getElementById('plan-map').dataset.flights)"))


def drag(tools, start, end):
    tools.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": start[0], "y": start[1], "button": "left", "clickCount": 1})
    for share in (0.25, 0.5, 0.75, 1.0):
        tools.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": start[0] + (end[0] - start[0]) * share,
                                                "y": start[1] + (end[1] - start[1]) * share, "button": "left", "buttons": 1})
    tools.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": end[0], "y": end[1], "button": "left", "clickCount": 1})


def planner(args):
    """The planner driven as an author drives it: a point added by a click (drawn where it was clicked),
    a point dragged, every change flown at once with the verdict `kavelsim plan` gives the same plan,
    the route file saved (the bytes `kavelsim plan --route-out` writes) and a route file loaded back
    (its rows, and saved again the same bytes); a screenshot in DIR/planner.png."""
    binary = chromium()
    failures = []
    os.makedirs(args.work, exist_ok=True)
    downloads = os.path.join(args.work, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    tools = DevTools(binary, os.path.join(args.work, "profile-planner"))

    def same_as_native(what):
        plan = tools.evaluate(PLAN_STATE)["plan"]
        native = native_plan(args, json.dumps(plan).encode("utf-8"))
        verdict = tools.evaluate("document.getElementById('plan-verdict').textContent")
        code = tools.evaluate("document.getElementById('plan-verdict').dataset.code")
        if verdict != native["verdict"].decode("utf-8").strip() or code != str(native["code"]):
            failures.append(f"{what}: the planner says {verdict!r} (exit {code}), kavelsim plan {native['verdict']!r} "
                            f"(exit {native['code']})")
        return native

    try:
        tools.open("file://" + os.path.abspath(args.page) + "#planner")
        tools.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": os.path.abspath(downloads)},
                   session=False)
        flights = planner_flown(tools, 0)
        notice = tools.evaluate("document.getElementById('plan-notice').textContent")
        if "kavelsim's ground model, not the simulator's" not in notice:
            failures.append(f"the planner does not say its preview is kavelsim's ground model: {notice!r}")
        first = same_as_native("the first plan")
        if first["code"] != 0:
            failures.append("the planner's first plan does not arrive")
        if int(tools.evaluate("Number(document.getElementById('plan-map').dataset.trackPoints)")) < 2:
            failures.append("the flown track is not drawn")

        # Add: the chosen row's last point taken off, then a point clicked between the stand and the
        # anchor: it lies where the map showed that pixel, between the stand's and the anchor's degrees.
        tools.evaluate("document.getElementById('plan-remove-point').click()")
        flights = planner_flown(tools, flights)
        left, top, _, _ = planner_map(tools)
        drawn = tools.evaluate("kavelPlanner.map()")
        target = [(drawn["stand"][0] + drawn["anchor"][0]) / 2, (drawn["stand"][1] + drawn["anchor"][1]) / 2 + 15]
        tools.click(left + target[0], top + target[1])
        flights = planner_flown(tools, flights)
        state = tools.evaluate(PLAN_STATE)
        points = state["state"]["rows"][0]["points"]
        if len(points) != 3:
            failures.append(f"a click did not add a point: the row holds {len(points)}")
        stand, anchor = state["plan"]["stand"], state["plan"]["anchor"]
        share_east = (target[0] - drawn["stand"][0]) / (drawn["anchor"][0] - drawn["stand"][0])
        share_north = (target[1] - drawn["stand"][1]) / (drawn["anchor"][1] - drawn["stand"][1])
        expected = [stand["lat"] + (anchor["lat"] - stand["lat"]) * share_north,
                    stand["lon"] + (anchor["lon"] - stand["lon"]) * share_east]
        pixel_degrees = drawn["metresPerPixel"] / 111000 * 2
        if abs(points[-1][0] - expected[0]) > pixel_degrees or abs(points[-1][1] - expected[1]) > 2 * pixel_degrees:
            failures.append(f"the point clicked at {target} lies at {points[-1]}, not near {expected}")
        drawn = tools.evaluate("kavelPlanner.map()")
        added = drawn["rows"][0][-1]
        same_as_native("after a point added")

        # Drag: the point just added, moved 40 px to the east; then the anchor moved far off, which no
        # tow reaches, and back.
        before = points[-1]
        left, top, _, _ = planner_map(tools)
        drag(tools, (left + added[0], top + added[1]), (left + added[0] + 40, top + added[1]))
        flights = planner_flown(tools, flights)
        after = tools.evaluate(PLAN_STATE)["state"]["rows"][0]["points"][-1]
        if not (after[1] > before[1] and abs(after[0] - before[0]) < 1e-4):
            failures.append(f"a drag east did not move the point east: {before} to {after}")
        same_as_native("after a point dragged")
        anchor = tools.evaluate("kavelPlanner.map()")["anchor"]
        left, top, _, _ = planner_map(tools)
        drag(tools, (left + anchor[0], top + anchor[1]), (left + 12, top + 12))
        flights = planner_flown(tools, flights)
        moved = same_as_native("after the anchor dragged off")
        if moved["code"] == 0:
            failures.append("a tow to an anchor dragged into the corner still arrives")

        # Rows for several stands: a second row, its own stand, a point clicked for it.
        tools.evaluate("document.getElementById('plan-add-row').click()")
        flights = planner_flown(tools, flights)
        tools.evaluate("(function(){var e=document.getElementById('plan-heading'); e.value='180';"
                       "e.dispatchEvent(new Event('change'));})()")
        flights = planner_flown(tools, flights)
        drawn = tools.evaluate("kavelPlanner.map()")
        left, top, _, _ = planner_map(tools)
        tools.click(left + drawn["stand"][0] + 30, top + drawn["stand"][1] + 30)
        flights = planner_flown(tools, flights)
        state = tools.evaluate(PLAN_STATE)
        if len(state["plan"]["rows"]) != 2 or state["plan"]["stand"]["heading"] != 180:
            failures.append(f"the second stand's row is not in the plan: {state['plan']}")
        native = same_as_native("two rows")

        # Save: the file kavelsim plan writes for the same plan.
        tools.evaluate("document.getElementById('plan-save').click()")
        saved = os.path.join(downloads, state["state"]["file"])
        deadline = time.monotonic() + 20
        while not os.path.exists(saved) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not os.path.exists(saved):
            failures.append("the route file was not saved")
        elif open(saved, "rb").read() != native["route"]:
            failures.append("the saved route file is not the one kavelsim plan writes")

        # Load: a file with a row written short (0 0 for the point before), read by the module's reader.
        loaded = os.path.join(args.work, "stand_b.dat")
        with open(loaded, "wb") as written:
            written.write(b"55.972600 63.414600 25\r\n55.972600 63.414600 55.971600 63.414000 55.970600 63.412000\r\n"
                          b"55.972000 63.414000 0 0 0 0\r\n")
        document = tools.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = tools.send("DOM.querySelector", {"nodeId": document, "selector": "#plan-load"})["nodeId"]
        tools.send("DOM.setFileInputFiles", {"files": [os.path.abspath(loaded)], "nodeId": node})
        flights = planner_flown(tools, flights)
        state = tools.evaluate(PLAN_STATE)["plan"]
        expected_rows = [[[55.9706, 63.412], [55.9716, 63.414], [55.9726, 63.4146]], [[55.972, 63.414]]]
        if state["rows"] != expected_rows or state["straight"] != 25 or state["file"] != "Gauges/TUG/stand_b.dat":
            failures.append(f"the loaded file's rows are not the plan's: {state}")
        shown = tools.evaluate("document.getElementById('plan-file').textContent")
        if shown != "55.972600 63.414600 25\n55.972600 63.414600 55.971600 63.414000 55.970600 63.412000\n"\
                    "55.972000 63.414000 55.972000 63.414000 55.972000 63.414000\n":
            failures.append(f"the loaded file is not written back as the module reads it: {shown!r}")
        same_as_native("the loaded file")

        tools.evaluate("document.getElementById('plan-row-0').click()")
        planner_flown(tools, flights)
        shot = tools.send("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
        for folder in [args.work] + ([args.shots] if args.shots else []):
            with open(os.path.join(folder, "planner.png"), "wb") as picture:
                picture.write(base64.b64decode(shot["data"]))
        counted = tools.evaluate("document.getElementById('plan-map').dataset.flights")
        took = tools.evaluate("document.getElementById('plan-map').dataset.flightMs")
        print(f"page_test: the planner flew {counted} changes, the last in {took} ms")
    except RuntimeError as error:
        failures.append(f"the planner: {error}")
    finally:
        tools.close()
    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


def bench(args, binary):
    """Each scenario replayed in a page driven through the DevTools protocol, where the page's clock is
    the real one (under --virtual-time-budget it is virtual): the milliseconds of the replay itself."""
    failures = []
    tools = DevTools(binary, os.path.join(args.work, "profile-bench"))
    try:
        for scenario in args.scenario:
            with open(os.path.join(args.source, scenario), "rb") as read:
                address = address_of(args.page, read.read())
            tools.open(address)
            if not tools.wait("document.body && document.body.dataset.done !== ''", BROWSER_SECONDS):
                failures.append(f"{scenario}: the timed replay did not finish")
                continue
            took = tools.evaluate("document.body.dataset.replayMs")
            print(f"page_test: {scenario}: the replay took {took} ms in the page")
            with open(os.path.join(args.work, "benchmark.txt"), "a") as record:
                record.write(f"{scenario}\t{took} ms in the page\n")
    finally:
        tools.close()
    return failures


class DevTools:
    """The DevTools protocol over --remote-debugging-pipe: JSON messages ended by NUL on fds 3 and 4."""

    def __init__(self, binary, profile):
        to_browser, self.writer = os.pipe()
        self.reader, from_browser = os.pipe()
        self.process = subprocess.Popen(
            [binary] + browser_flags(profile) + ["--remote-debugging-pipe", "about:blank"],
            pass_fds=(3, 4, to_browser, from_browser), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: (os.dup2(to_browser, 3), os.dup2(from_browser, 4)))
        os.close(to_browser)
        os.close(from_browser)
        self.pending = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.writer, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + BROWSER_SECONDS
        while time.monotonic() < deadline:
            while b"\0" not in self.pending:
                chunk = os.read(self.reader, 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser went away")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
        raise RuntimeError(f"{method}: no answer")

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait(self, expression, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.1)
        return False

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def click_element(self, selector, x=None, y=None, scale=1):
        box = self.evaluate(f"(function(){{var r=document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                            "return [r.left, r.top, r.width, r.height];})()")
        left, top, width, height = box
        self.click(left + (x * scale + scale / 2 if x is not None else width / 2),
                   top + (y * scale + scale / 2 if y is not None else height / 2))

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


TUG = 'canvas[data-gauge="Tug"]'
CREW_BUTTON = 'button[data-control="bi kkp"]'
PARKING_BRAKE = 'input[data-control="token 323"]'
# Within this of the anchor the tug's stop counts as arrived (its own 20 units, and the roll to rest).
ARRIVED_METRES = 30


def tow_arrives(tools, work):
    """The live flight's tow, from the page's controls: brake off, the tug's direction lever forward."""
    failures = []
    nearest = "Number(document.getElementById('map').dataset.nearestMetres)"
    if not tools.wait("document.getElementById('map').dataset.routes === '1'", 20):
        failures.append("the page's map shows no route file near the stand")
        return failures
    start = tools.evaluate(nearest)
    if not tools.wait(f"document.querySelector('{PARKING_BRAKE}').checked", 20):
        failures.append("the parking brake is not shown set on the stand")
    tools.click_element(PARKING_BRAKE)
    if not tools.wait(f"!document.querySelector('{PARKING_BRAKE}').checked", 20):
        failures.append("the parking brake did not come off")
    scale = tools.evaluate(f"document.querySelector('{TUG}').getBoundingClientRect().width / 160")
    tools.click_element(TUG, 30, 10, scale)  # direction lever: forward
    tools.evaluate("document.getElementById('speed').value = '100'")
    # The tow starts some five minutes of flight after the lever and takes about three more.
    stopped = "/stopped [0-9.]+ m from the anchor/.test(document.getElementById('timeline').textContent)"
    if not tools.wait(f"{stopped} && {nearest} < {ARRIVED_METRES}", 240):
        failures.append(f"the tow did not arrive on the page's map: it stood {start} m from the anchor and stands "
                        f"{tools.evaluate(nearest)} m from it at tick {tools.evaluate('document.body.dataset.tick')}")
    tools.evaluate("document.getElementById('speed').value = '1'")
    shot = tools.send("Page.captureScreenshot", {"format": "png"})
    with open(os.path.join(work, "live-tow.png"), "wb") as picture:
        picture.write(base64.b64decode(shot["data"]))
    print(f"page_test: the tow from {start} m ends {tools.evaluate(nearest)} m from the anchor, at tick "
          f"{tools.evaluate('document.body.dataset.tick')}")
    return failures


def live(args):
    binary = chromium()
    failures = []
    os.makedirs(args.work, exist_ok=True)
    profile = os.path.join(args.work, "profile-live")
    shutil.rmtree(profile, ignore_errors=True)
    url = "file://" + os.path.abspath(args.page)

    tools = DevTools(binary, profile)
    try:
        tools.open(url)
        if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
            raise RuntimeError("the live flight did not start: " + str(tools.evaluate("document.body.outerHTML.slice(0, 400)")))
        if not tools.wait(f"document.querySelector('{TUG}').dataset.images === '1,1'", 20):
            failures.append("the tug's levers are not at neutral and centre after the first ticks")
        scale = tools.evaluate(f"document.querySelector('{TUG}').getBoundingClientRect().width / 160")
        tools.click_element(TUG, 30, 70, scale)  # direction lever: back
        tools.click_element(TUG, 70, 50, scale)  # steering lever: left
        if not tools.wait(f"document.querySelector('{TUG}').dataset.images === '0,0'", 20):
            failures.append("after the clicks the tug's levers do not show back and left: " +
                            str(tools.evaluate(f"document.querySelector('{TUG}').dataset.images")))
        tools.click_element(CREW_BUTTON)
        tools.evaluate("document.getElementById('speed').value = '100'")
        # The crew's card "ready" comes about a thousand ticks after the button: ten seconds at x100.
        if not tools.wait("/Crew button|crew button/.test(document.getElementById('timeline').textContent) && "
                          "/cr_ready|ready/.test(document.getElementById('timeline').textContent)", 40):
            failures.append("the live timeline does not show the crew button and the crew's answer")
        timeline = tools.evaluate("document.getElementById('timeline').textContent")
        if not re.search(r"\(66\d\d\d\)", timeline):  # key events go by name, their id in parentheses
            failures.append("the live timeline shows no key event")
        if not tools.wait("Number(document.body.dataset.audioNodes || 0) > 0", 20):
            failures.append("the page started no WebAudio node")
        tools.evaluate("document.getElementById('speed').value = '1'")
        with open(os.path.join(args.work, "live-timeline.txt"), "w") as kept:
            kept.write(timeline)
        shot = tools.send("Page.captureScreenshot", {"format": "png"})
        with open(os.path.join(args.work, "live.png"), "wb") as picture:
            picture.write(base64.b64decode(shot["data"]))
        tools.click_element("#end")
        if not tools.wait("document.body.dataset.flight === 'ended'", 20):
            failures.append("the flight did not end")
        saved = tools.evaluate("window.kavelPage.keptState()")
        if not saved or "[System]" not in saved:
            failures.append(f"no Kavel.ini was kept at the end of the flight: {saved!r}")
    finally:
        tools.close()

    # The next visit, in a new browser on the same profile: the flight starts from the kept file.
    tools = DevTools(binary, profile)
    try:
        tools.open(url)
        if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
            failures.append("the second visit's flight did not start")
        opened = tools.evaluate("window.kavelPage.openedState")
        if not saved or opened != saved:
            failures.append("the second visit's flight does not start from the Kavel.ini the first one saved")
        if tools.evaluate("window.kavelPage.keptState()") != saved:
            failures.append("the kept Kavel.ini is not there on the next visit")
        failures += tow_arrives(tools, args.work)
    finally:
        tools.close()

    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    print(f"page_test: the screenshot and the live timeline are in {args.work}", file=sys.stderr)
    return 1 if failures else 0



PASSES = 5
DUMPERS = 3  # browsers at once: the machine is shared
CORRUPTED_AT = 1310720  # where strings on the program's stack once overwrote its function tables
LARGEST = 64 * 1024 * 1024


def padded(source, size):
    """tug_levers.scn grown to `size` bytes with comment lines, its answer unchanged."""
    with open(os.path.join(source, "tests/sim/outputs/pictures/tug_levers.scn"), "rb") as read:
        head = read.read()
    line = b"# " + b"padding " * 12 + b"\n"
    body = line * ((size - len(head)) // len(line))
    return head + body + b"#" * (size - len(head) - len(body) - 1) + b"\n"


def passes(args, binary):
    """Every shipped scenario dumped PASSES times at the contract's budget, a few browsers at once: every
    dump finished and kavelsim's."""
    from concurrent.futures import ThreadPoolExecutor
    natives = {scenario: native_run(args, scenario) for scenario in args.scenario}
    jobs = [(n, scenario) for n in range(PASSES) for scenario in args.scenario]

    def one(job):
        n, scenario = job
        with open(os.path.join(args.source, scenario), "rb") as read:
            address = address_of(args.page, read.read())
        profile = os.path.join(args.work, f"profile-pass-{n}-{scenario.replace('/', '_')}")
        dom, _ = dump(binary, profile, address)
        shutil.rmtree(profile, ignore_errors=True)
        return [f"pass {n + 1}: {problem}" for problem in judge(dom, scenario, "scenario.scn", natives[scenario])]

    with ThreadPoolExecutor(DUMPERS) as pool:
        found = [problem for problems in pool.map(one, jobs) for problem in problems]
    print(f"page_test: {len(jobs)} dumps of {len(args.scenario)} scenarios, {len(found)} problems")
    return found


def hostile(args, binary):
    """Bytes that are not text, and sizes past the program's stack: the page answers as kavelsim does. The
    fixtures go in by the address of a headless dump; the large ones, longer than a command line holds,
    by the address through the DevTools protocol and by kavelPage.replay, the documented DevTools way."""
    failures = []
    folder = os.path.join(args.source, "tests/browser/hostile")
    for name in sorted(os.listdir(folder)):
        scenario = os.path.join("tests/browser/hostile", name)
        with open(os.path.join(args.source, scenario), "rb") as read:
            data = read.read()
        dom, _ = dump(binary, os.path.join(args.work, "profile-hostile"), address_of(args.page, data))
        found = judge(dom, scenario, "scenario.scn", native_run(args, scenario))
        print(f"page_test: {scenario} ({len(data)} bytes) in the address: {found or 'as kavelsim'}")
        failures += found
    tools = DevTools(binary, os.path.join(args.work, "profile-large"))
    try:
        for size in (CORRUPTED_AT, CORRUPTED_AT + 200000):
            data = padded(args.source, size)
            scenario = os.path.join(args.work, f"padded-{size}.scn")
            with open(scenario, "wb") as kept:
                kept.write(data)
            native = native_run(args, scenario)
            for way in ("address", "replay"):
                if way == "address":
                    tools.open(address_of(args.page, data))
                else:
                    tools.open("file://" + os.path.abspath(args.page))
                    tools.wait("document.body && document.body.dataset.flight === 'flying'")
                    tools.evaluate(f"window.kavelPage.replay('padded.scn', {json.dumps(base64.b64encode(data).decode())})")
                if not tools.wait("document.body && document.body.dataset.done !== ''", BROWSER_SECONDS):
                    failures.append(f"{scenario} by the {way}: unfinished")
                    continue
                dom = tools.evaluate("document.documentElement.outerHTML")
                found = judge(dom, scenario, "scenario.scn" if way == "address" else "padded.scn", native)
                print(f"page_test: {size} bytes by the {way}: {found or 'as kavelsim'}")
                failures += found
    finally:
        tools.close()
    return failures


class Page:
    """The live page in a DevTools session, with its file pickers."""

    def __init__(self, tools):
        self.tools = tools

    def pick(self, selector, path):
        document = self.tools.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = self.tools.send("DOM.querySelector", {"nodeId": document, "selector": selector})["nodeId"]
        self.tools.send("DOM.setFileInputFiles", {"files": [os.path.abspath(path)], "nodeId": node})

    def status(self):
        return self.tools.evaluate("document.getElementById('status').textContent")

    def kept(self):
        kept = self.tools.evaluate("localStorage.getItem('kavelsys/Kavel.ini.bytes')")
        return None if kept is None else base64.b64decode(kept)


def picked_runs(args, binary):
    """The picker's way in: 64 MiB as kavelsim answers it, a run that never ends shows its progress and
    stops, and a new run clears the last one's results."""
    failures = []
    tools = DevTools(binary, os.path.join(args.work, "profile-picked"))
    page = Page(tools)
    try:
        tools.open("file://" + os.path.abspath(args.page))
        if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
            return ["the live flight did not start"]
        largest = os.path.join(args.work, "largest.scn")
        with open(largest, "wb") as kept:
            kept.write(padded(args.source, LARGEST))
        page.pick("#scenario-file", largest)
        if not tools.wait("document.body.dataset.mode === 'replay' && document.body.dataset.run === 'done'", 280):
            failures.append(f"the picked {LARGEST}-byte scenario did not finish: {page.status()}")
        else:
            code, trace, messages = native_run(args, largest)
            if tools.evaluate("document.body.dataset.done") != str(code) or \
                    tools.evaluate("document.getElementById('trace').textContent") != trace.decode("utf-8", "replace"):
                failures.append(f"the picked {LARGEST}-byte scenario is not answered as kavelsim answers it")
            if not tools.evaluate("document.getElementById('timeline').textContent").strip():
                failures.append("the picked scenario's replay shows no timeline of its own")
            if tools.evaluate("getComputedStyle(document.getElementById('end')).display !== 'none' && "
                              "document.getElementById('end').offsetParent !== null"):
                failures.append("the replay view shows the live flight's controls")
        endless = os.path.join(args.work, "endless.scn")
        with open(endless, "w") as kept:
            kept.write("run 2147483647\n")
        page.pick("#scenario-file", endless)
        tools.wait("document.body.dataset.run === 'running'", 20)
        if tools.evaluate("document.getElementById('trace').textContent + document.body.dataset.done") != "":
            failures.append("a new run did not clear the last one's trace")
        if not tools.wait("Number((document.body.dataset.progress || '0/0').split('/')[0]) > 100000", 60):
            failures.append(f"the endless run shows no progress: {page.status()}")
        if "endless.scn" not in page.status():
            failures.append(f"the status does not say what runs: {page.status()!r}")
        tools.click_element("#stop")
        if not tools.wait("document.body.dataset.run === 'stopped'", 10):
            failures.append("the endless run did not stop")
        tools.click_element("#back-live")
        if not tools.wait("document.body.dataset.mode === 'live' && document.body.dataset.flight === 'flying'", 20):
            failures.append("the live flight did not come back after the replay")
    finally:
        tools.close()
    return failures


def kept_state(args, binary):
    """Kavel.ini kept as bytes, an import during a flight kept over the flight's own saving, a refusal
    said with the size, the same file picked twice heard twice, and a broken kept file offered a fresh
    start on a page that is not blank."""
    failures = []
    profile = os.path.join(args.work, "profile-state")
    shutil.rmtree(profile, ignore_errors=True)
    url = "file://" + os.path.abspath(args.page)
    imported = b"[Crew]\r\nCaptain=\xC0\xC1\xC2 \xFF\r\nVirtCrewBI=1\r\n"
    ini = os.path.join(args.work, "Kavel.ini")
    with open(ini, "wb") as kept:
        kept.write(imported)
    huge = os.path.join(args.work, "huge.ini")
    with open(huge, "wb") as kept:
        kept.write(b"[Crew]\r\n" + b"X" * (5 * 1000 * 1000) + b"\r\n")
    tools = DevTools(binary, profile)
    page = Page(tools)
    try:
        tools.open(url)
        if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
            return ["the live flight did not start"]
        page.pick("#import-ini", ini)
        if not tools.wait(f"localStorage.getItem('kavelsys/Kavel.ini.bytes') === {json.dumps(base64.b64encode(imported).decode())}", 10):
            failures.append(f"the imported Kavel.ini is not kept byte for byte: {page.kept()!r}")
        tools.click_element("#end")
        tools.wait("document.body.dataset.flight === 'ended'", 20)
        if page.kept() != imported:
            failures.append("the flight's end overwrote the Kavel.ini imported during it")
        if "imported during it" not in page.status():
            failures.append(f"the end of the flight does not say what became of the import: {page.status()!r}")
        page.pick("#import-ini", huge)
        if not tools.wait("/refused/.test(document.getElementById('status').textContent)", 20) or "5,000,010" not in page.status():
            failures.append(f"a refused import is not said with its size: {page.status()!r}")
        if page.kept() != imported:
            failures.append("a refused import changed the kept Kavel.ini")
        tools.evaluate("localStorage.setItem('kavelsys/Kavel.ini.bytes', btoa('[Crew]'))")
        page.pick("#import-ini", ini)
        if not tools.wait(f"localStorage.getItem('kavelsys/Kavel.ini.bytes') === {json.dumps(base64.b64encode(imported).decode())}", 10):
            failures.append("the same Kavel.ini picked a second time was not imported")
        tools.evaluate("localStorage.setItem('kavelsys/Kavel.ini.bytes', '%%% not base64 %%%')")
    finally:
        tools.close()
    tools = DevTools(binary, profile)
    try:
        tools.open(url)
        if not tools.wait("document.body && !document.getElementById('fresh').hidden", 60):
            failures.append("a broken kept Kavel.ini does not offer a fresh start")
        elif not tools.evaluate("document.getElementById('gauges').offsetParent !== null && "
                                "document.getElementById('fresh-why').textContent.length > 0"):
            failures.append("a broken kept Kavel.ini leaves the page without its words")
        tools.click_element("#fresh-start")
        if not tools.wait("document.body.dataset.flight === 'flying'", 60):
            failures.append("the fresh start did not fly")
    finally:
        tools.close()
    return failures


def key(tools, name, code):
    for kind in ("keyDown", "keyUp"):
        event = {"type": kind, "key": name, "code": name, "windowsVirtualKeyCode": code}
        if kind == "keyDown" and name == "Enter":
            event["text"] = "\r"
        tools.send("Input.dispatchKeyEvent", event)


def shoot(tools, work, name, shots, selector=None):
    """A screenshot into the work folder, and into `shots` (the docs' pictures) when given; of the element
    `selector` alone when given, at one pixel a pixel."""
    params = {"format": "png"}
    if selector:
        box = tools.evaluate(f"(function(){{var r=document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
                             "return [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height];})()")
        params["clip"] = {"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}
    shot = base64.b64decode(tools.send("Page.captureScreenshot", params)["data"])
    for folder in [work] + ([shots] if shots else []):
        with open(os.path.join(folder, name), "wb") as picture:
            picture.write(shot)


def screens(args, binary):
    """The live page on a phone (390 px) and a wide screen (2560 px) at twice the pixel density: no
    sideways scroll, the tug within the window and its canvas and the map sharp; every other gauge a
    labelled tile in kavelsim's words; the tug's areas outlined with their action under the pointer,
    which shows a hand only over them; Tab reaches each area and Enter clicks it; the simulator answers
    the crew's autopilot key. Screenshots in the work folder (and --shots)."""
    failures = []
    tools = DevTools(binary, os.path.join(args.work, "profile-screens"))
    try:
        for width, height in ((390, 844), (2560, 1440)):
            tools.open("about:blank")
            tools.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 2,
                                                              "mobile": width < 600})
            tools.send("Page.navigate", {"url": "file://" + os.path.abspath(args.page)})
            if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
                failures.append(f"{width} px: the live flight did not start")
                continue
            tools.wait(f"document.querySelector('{TUG}').dataset.images === '1,1'", 20)
            time.sleep(1)
            sideways = tools.evaluate("document.documentElement.scrollWidth - window.innerWidth")
            if sideways > 0:
                failures.append(f"{width} px: the page scrolls {sideways} px sideways")
            tug = tools.evaluate(f"(function(){{var c=document.querySelector('{TUG}'), r=c.getBoundingClientRect();"
                                 "return [r.left, r.right, r.width, c.width];})()")
            if tug[0] < 0 or tug[1] > width:
                failures.append(f"{width} px: the tug's picture leaves the window ({tug[0]:.0f} to {tug[1]:.0f})")
            if abs(tug[3] - round(tug[2] * 2)) > 1:
                failures.append(f"{width} px: the tug's canvas has {tug[3]} pixels for {tug[2]:.0f} px at 2x")
            fine = tools.evaluate("(function(){var c=document.getElementById('map'), r=c.getBoundingClientRect();"
                                  "return Math.abs(c.width - Math.round(r.width * 2)) <= 1 && r.right <= window.innerWidth;})()")
            if not fine:
                failures.append(f"{width} px: the map is not sharp at 2x or leaves the window")
            tiles = tools.evaluate("Array.from(document.querySelectorAll('.gauge.tile')).map(function(t){"
                                   "return [t.dataset.gauge, t.querySelector('.name').textContent, t.querySelector('.lines').textContent];})")
            named = {tile[0]: tile for tile in tiles}
            for gauge in ("Crew", "Stewardess", "AI9", "Aircond", "Pan", "Squawk", "Sound"):
                if gauge not in named or named[gauge][1] != gauge or not named[gauge][2].strip():
                    failures.append(f"{width} px: {gauge} is not a labelled tile with words: {named.get(gauge)}")
            if "Crew" in named and "phase" not in named["Crew"][2]:
                failures.append(f"{width} px: the crew's tile does not say its phase: {named['Crew'][2]!r}")
            if tools.evaluate(f"document.querySelector('{TUG}').closest('.tile') !== null"):
                failures.append("the tug, which has a picture of its own, is shown as a tile")
            shoot(tools, args.work, f"panel-{width}.png", args.shots if width < 600 else None)
        # Hover: the first area outlined with its caption, the hand only over areas.
        area = tools.evaluate("(function(){var r=document.querySelector('.area').getBoundingClientRect();"
                              "return [r.left + r.width / 2, r.top + r.height / 2];})()")
        tools.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": area[0], "y": area[1]})
        hovered = tools.evaluate("(function(){var a=document.querySelector('.area'), c=a.querySelector('.caption');"
                                 "return [getComputedStyle(a).borderTopColor, getComputedStyle(c).display, c.textContent,"
                                 "getComputedStyle(a).cursor];})()")
        if hovered[1] == "none" or hovered[0] in ("rgba(0, 0, 0, 0)", "transparent") or hovered[3] != "pointer":
            failures.append(f"the area under the pointer is not outlined with its caption and a hand: {hovered}")
        if hovered[2] != "tug: direction lever forward":
            failures.append(f"the tug's first area is captioned {hovered[2]!r}")
        shoot(tools, args.work, "panel-hover.png", args.shots, "#panel-side")
        if tools.evaluate(f"getComputedStyle(document.querySelector('{TUG}')).cursor") != "default" or \
                tools.evaluate("getComputedStyle(document.querySelector('.gauge.tile')).cursor") == "pointer":
            failures.append("the pointer shows a hand where the panel has no mouse area")
        # Keyboard: Tab until an area has the focus, then Enter on the direction lever's "back".
        tools.evaluate("document.activeElement && document.activeElement.blur()")
        reached = []
        for _ in range(60):
            key(tools, "Tab", 9)
            focused = tools.evaluate("document.activeElement.className === 'area' ? document.activeElement.getAttribute('aria-label') : ''")
            if focused:
                reached.append(focused)
            if focused == "tug: direction lever back":
                break
        if len([r for r in reached if r.startswith("tug: ")]) < 3:
            failures.append(f"Tab does not reach the tug's areas one by one: {reached}")
        key(tools, "Enter", 13)
        if not tools.wait(f"document.querySelector('{TUG}').dataset.images.split(',')[0] === '0'", 20):
            failures.append("Enter on the direction lever's back did not move the lever: " +
                            str(tools.evaluate(f"document.querySelector('{TUG}').dataset.images")))
        # The crew's autopilot master key is answered: the autopilot engages and the key is not listed.
        tools.click_element(CREW_BUTTON)
        tools.evaluate("document.getElementById('speed').value = '100'")
        tools.evaluate("document.getElementById('more').open = true; var s = document.getElementById('values-search');"
                       "s.value = 'autopilot'; s.dispatchEvent(new Event('input'))")
        shown = "Array.from(document.querySelectorAll('#values .value')).filter(function(v){return !v.hidden;})"
        if not tools.wait(f"{shown}.some(function(v){{return /token 619/.test(v.textContent) && v.querySelector('input').value === '1';}})", 90):
            failures.append("the autopilot (token 619) does not show 1 after the crew's key: " +
                            str(tools.evaluate(f"{shown}.map(function(v){{return v.textContent + '=' + v.querySelector('input').value;}})")))
        if tools.evaluate("/\\(66379\\)/.test(document.getElementById('unanswered').textContent)"):
            failures.append("the autopilot master key is listed as unanswered")
        if tools.evaluate(f"{shown}.length") >= tools.evaluate("document.querySelectorAll('#values .value').length"):
            failures.append("the search of the values does not narrow them")
        tools.evaluate("document.getElementById('speed').value = '1'")
    finally:
        tools.close()
    return failures


def recordings(args, binary):
    """Sound: without voices (headless Chromium has none) the page says it plays a tone with the words;
    a picked recording is decoded and played (its buffer's length and channels are the WAV's)."""
    import struct
    import wave
    failures = []
    folder = os.path.join(args.work, "recordings")
    os.makedirs(folder, exist_ok=True)
    listed = subprocess.run([args.kavelsim, "recordings"], capture_output=True, text=True).stdout.splitlines()
    rate, frames = 22050, 11025  # half a second, mono
    for line in listed:
        path = line.split("\t")[0]
        name = os.path.join(folder, os.path.basename(path))
        with wave.open(name, "wb") as recording:
            recording.setnchannels(1)
            recording.setsampwidth(2)
            recording.setframerate(rate)
            recording.writeframes(b"".join(struct.pack("<h", (i * 37) % 2000 - 1000) for i in range(frames)))
    tools = DevTools(binary, os.path.join(args.work, "profile-sound"))
    page = Page(tools)
    try:
        tools.open("file://" + os.path.abspath(args.page))
        if not tools.wait("document.body && document.body.dataset.flight === 'flying'"):
            return ["the live flight did not start"]
        voices = tools.evaluate("speechSynthesis.getVoices().length")
        said = tools.evaluate("document.getElementById('sound-status').textContent")
        if voices == 0 and ("no voices" not in said or tools.evaluate("document.body.dataset.sound") != "tone"):
            failures.append(f"without voices the page does not say it plays a tone with the words: {said!r}")
        document = tools.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = tools.send("DOM.querySelector", {"nodeId": document, "selector": "#voices"})["nodeId"]
        tools.send("DOM.setFileInputFiles", {"files": [os.path.abspath(folder)], "nodeId": node})  # the folder, as a person picks it
        if not tools.wait("/recordings from your folder/.test(document.getElementById('sound-status').textContent)", 20):
            failures.append("the picked recordings are not said")
        tools.click_element(CREW_BUTTON)
        tools.evaluate("document.getElementById('speed').value = '100'")
        if not tools.wait("window.kavelPage.lastRecording !== undefined", 90):
            failures.append("no picked recording played")
        else:
            played = tools.evaluate("window.kavelPage.lastRecording")
            if abs(played["duration"] - frames / rate) > 0.01 or played["channels"] != 1:
                failures.append(f"the played buffer is not the picked WAV's: {played}")
            print(f"page_test: played {played}")
        tools.evaluate("document.getElementById('speed').value = '1'")
    finally:
        tools.close()
    return failures


def truth(args):
    """The page people can trust: hostile bytes and sizes, every shipped scenario dumped PASSES times with
    no unfinished dump, the picker's runs and the kept Kavel.ini."""
    binary = chromium()
    os.makedirs(args.work, exist_ok=True)
    failures = page_itself(args.page)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    for step in (screens, recordings, hostile, kept_state, picked_runs, passes):
        found = step(args, binary)
        print(f"page_test: {step.__name__}: {'as it should be' if not found else str(len(found)) + ' problems'}", flush=True)
        failures += found
    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=["build", "replay", "live", "truth", "plans", "planner"])
    parser.add_argument("--source")
    parser.add_argument("--page")
    parser.add_argument("--kavelsim")
    parser.add_argument("--work")
    parser.add_argument("--scenario", action="append", default=[])
    parser.add_argument("--bench", action="store_true")
    parser.add_argument("--plan", action="append", default=[], help="plans: a plan file, from the source folder")
    parser.add_argument("--random-plans", type=int, default=8, help="plans: how many random plans besides")
    parser.add_argument("--shots", help="truth: keep the screenshots here too (docs/images)")
    args = parser.parse_args()
    if args.step != "build" and not os.path.exists(args.page or ""):
        print(f"page_test: no page at {args.page}: the browser/build test makes it", file=sys.stderr)
        return 1
    return {"build": build, "replay": replay, "live": live, "truth": truth, "plans": plans, "planner": planner}[args.step](args)


if __name__ == "__main__":
    sys.exit(main())
