#!/usr/bin/env python3
"""The panel page in headless Chromium.

    page_test.py build   --source DIR
    page_test.py replay  --page PAGE --kavelsim K --source DIR --work DIR --scenario S [--bench]
    page_test.py live    --page PAGE --work DIR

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
screenshot in DIR/live-tow.png). Without chromium (or emscripten, for build) each says so and exits 77, CTest's skip, or 1
under CI=true.
"""

import argparse
import base64
import html
import json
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


DUMP_ATTEMPTS = 6


def replay(args):
    binary = chromium()
    failures = []
    size = os.path.getsize(args.page)
    with open(args.page, encoding="utf-8") as page:
        text = page.read()
    if size > PAGE_LIMIT:
        failures.append(f"the page is {size} bytes, more than {PAGE_LIMIT}")
    policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', text)
    if not policy or "default-src 'none'" not in policy.group(1) or "'unsafe-eval'" in policy.group(1) or \
            "'unsafe-inline'" in policy.group(1).split("style-src")[0]:
        failures.append("the page's content security policy does not keep it to what it carries")
    if re.search(r'\b(src|href)="(https?:)?//', text):
        failures.append("the page names something on the network")
    os.makedirs(args.work, exist_ok=True)
    for scenario in args.scenario:
        native = subprocess.run([args.kavelsim, "run", scenario, "--trace", "-"], cwd=args.source,
                                capture_output=True, timeout=BROWSER_SECONDS)
        address = "file://" + os.path.abspath(args.page) + "#scenario=" + encoded(os.path.join(args.source, scenario))
        profile = os.path.join(args.work, "profile-replay")
        # Headless Chromium's virtual time can run out while the page still compiles its WebAssembly on a
        # loaded machine, and the DOM is dumped unfinished (data-done still empty): such a dump is taken
        # again, up to six times, and said. A finished page is judged as it stands.
        for attempt in range(1, DUMP_ATTEMPTS + 1):
            shutil.rmtree(profile, ignore_errors=True)
            began = time.monotonic()
            dump = subprocess.run([binary] + browser_flags(profile) + ["--virtual-time-budget=60000", "--dump-dom",
                                                                         address],
                                  capture_output=True, text=True, timeout=BROWSER_SECONDS)
            seconds = time.monotonic() - began
            done = re.search(r'<body[^>]*data-done="([^"]*)"', dump.stdout)
            if done is not None and done.group(1) != "":
                break
            print(f"page_test: {scenario}: the page was dumped before it finished (attempt {attempt})")
        inside = re.search(r'data-replay-ms="([0-9]+)"', dump.stdout)
        trace = pre(dump.stdout, "trace")
        if done is None or done.group(1) != str(native.returncode):
            failures.append(f"{scenario}: data-done {done.group(1) if done else None}, kavelsim exits {native.returncode}")
        if trace != native.stdout.decode("utf-8"):
            failures.append(f"{scenario}: the page's trace is not kavelsim's")
        messages = pre(dump.stdout, "expectations") or ""
        folders = r"/(?:dev/shm|tmp)/kavelsim-[0-9A-Za-z.-]+"
        if re.sub(folders, "SIM", messages.replace("scenario.scn", scenario)) != \
                re.sub(folders, "SIM", native.stderr.decode("utf-8")):
            failures.append(f"{scenario}: the page's expectations are not kavelsim's messages")
        print(f"page_test: {scenario}: exit {done.group(1) if done else None}, "
              f"{len((trace or '').splitlines())} trace lines; the replay took "
              f"{inside.group(1) if inside else '?'} ms in the page, {seconds:.1f} s with the browser's start")
        if args.bench:
            with open(os.path.join(args.work, "benchmark.txt"), "a") as record:
                record.write(f"{scenario}\t{inside.group(1) if inside else '?'} ms in the page\t{seconds:.2f} s in all\n")
    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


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
    scale = tools.evaluate(f"document.querySelector('{TUG}').width / 160")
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
        scale = tools.evaluate(f"document.querySelector('{TUG}').width / 160")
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
        saved = tools.evaluate("localStorage.getItem('kavelsys/Kavel.ini')")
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
        if tools.evaluate("localStorage.getItem('kavelsys/Kavel.ini')") != saved:
            failures.append("the kept Kavel.ini is not there on the next visit")
        failures += tow_arrives(tools, args.work)
    finally:
        tools.close()

    for failure in failures:
        print("page_test: " + failure, file=sys.stderr)
    print(f"page_test: the screenshot and the live timeline are in {args.work}", file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=["build", "replay", "live"])
    parser.add_argument("--source")
    parser.add_argument("--page")
    parser.add_argument("--kavelsim")
    parser.add_argument("--work")
    parser.add_argument("--scenario", action="append", default=[])
    parser.add_argument("--bench", action="store_true")
    args = parser.parse_args()
    if args.step != "build" and not os.path.exists(args.page or ""):
        print(f"page_test: no page at {args.page}: the browser/build test makes it", file=sys.stderr)
        return 1
    return {"build": build, "replay": replay, "live": live}[args.step](args)


if __name__ == "__main__":
    sys.exit(main())
