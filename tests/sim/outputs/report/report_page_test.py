#!/usr/bin/env python3
"""Opens a kavelsim report page in headless Chromium and reads what the page rendered.

    report_page_test.py --kavelsim K --module M --scenario S --work DIR [--voices] [--exit N]
                        [--speaker NAME]... [--filled LANE]... [--text TEXT]... [--audio]
                        [--zoom FROM TO --zoomed-text TEXT] [--injection] [--map] [--long TICKS [--summarized LANE]...]

Runs `kavelsim run S --report DIR/report.html` (exit N, default 0), loads the page, and checks that
its script ran without an error, that there is exactly one lane per --speaker and no other speaker
lane, each with marks, that every --filled lane has items, that every expectation of the scenario is
listed, and that every --text stands in the page as text. With --voices the simulator folder first
gets a stand-in recording (a tone) for each recording the module plays, so the page has audio, which
the browser must read as long as the run. The screenshot stays in DIR/report.png. With --zoom the
page is opened again on that tick range, which its chart must show, with --zoomed-text among its
labels. With --long the scenario is first made a flight of that many ticks (tests/bench/long_flight.py:
its actions again every run length), whose page must be ready within the time the test gives it and
show every --summarized lane as a summary over the whole run. With --audio the run's audio file is
measured with sox too: it lasts as long as the run at
the scenario's rate, it sounds right after every sound the trace shows and it is silent wherever
nothing played: a command sound and a wave play their half second, a looping wave until the next
wave request, which a request with flag 16 is not while a wave plays. With --injection an inline
script and an inline event handler are put into a copy of the page: its content security policy must
refuse both while the page's own script runs, and the same copy without the policy must run them.
With --map the page must draw the ground model's map: the track's samples, a route file near it with
its arrival ellipse, the tug's key events, and the aircraft where the run left it.
"""

import argparse
import html.parser
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SKIP = 77


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browser(binary, profile, *arguments):
    command = [binary, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    command += list(arguments)
    return subprocess.run(command, capture_output=True, text=True, timeout=180)


TONE_SECONDS = 0.5  # each stand-in recording


def tone(path, seconds=TONE_SECONDS, rate=16000):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        frames = b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate)))
                          for i in range(int(seconds * rate)))
        out.writeframes(frames)


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.root = {}
        self.map = None
        self.aircraft = None
        self.lanes = []
        self.expectations = 0
        self.texts = []
        self.labels = []  # the text drawn on the lanes
        self.injected = False
        self.in_label = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "html":
            self.root = attributes
        if tag == "g" and attributes.get("class") == "lane":
            self.lanes.append(attributes)
        if tag == "svg" and attributes.get("id") == "map":
            self.map = attributes
        if tag == "g" and attributes.get("class") == "aircraft":
            self.aircraft = attributes
        if tag == "tr" and "expectation" in (attributes.get("class") or ""):
            self.expectations += 1
        if tag == "img" and "onerror" in attributes:
            self.injected = True
        self.in_label = tag == "text"

    def handle_endtag(self, tag):
        self.in_label = False

    def handle_data(self, data):
        self.texts.append(data)
        if self.in_label:
            self.labels.append(data)


# Markup as if text of the run had slipped through the escaping: an inline script and an inline event
# handler, each leaving a mark on the page when it runs.
INJECTED = ('<script>document.documentElement.dataset.injected = "script";</script>'
            '<img src="x" onerror="document.documentElement.dataset.injected = \'handler\'">')


def injection_refused(binary, page_path, work):
    """The page's policy refuses injected inline script and handlers while its own script runs; the
    same page without the policy runs them, so it is the policy that refuses them."""
    with open(page_path, encoding="utf-8") as page:
        text = page.read()
    injected = text.replace("<body>\n", "<body>\n" + INJECTED + "\n", 1)
    policy_start = injected.index('<meta http-equiv="Content-Security-Policy"')
    without_policy = injected[:policy_start] + injected[injected.index(">", policy_start) + 1:]
    failures = []
    for name, page_text, runs in (("injected.html", injected, False), ("injected-no-policy.html", without_policy, True)):
        path = os.path.join(work, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(page_text)
        with tempfile.TemporaryDirectory() as profile:
            dump = browser(binary, profile, "--virtual-time-budget=5000", "--dump-dom", "file://" + path)
        page = Page()
        page.feed(dump.stdout)
        if page.root.get("data-ready") != "1":
            failures.append(f"{name}: the page's own script did not run")
        if ("data-injected" in page.root) != runs:
            failures.append(f"{name}: the injected markup {'did not run' if runs else 'ran'} "
                            f"({page.root.get('data-injected')})")
    return failures


def peak(audio, start, end):
    """The loudest sample between two times, 0 to 1, by sox."""
    result = subprocess.run(["sox", audio, "-n", "trim", f"{start:.3f}", f"={end:.3f}", "stat"],
                            capture_output=True, text=True, check=True)
    for line in result.stderr.splitlines():
        if line.startswith("Maximum amplitude"):
            return float(line.split(":")[1])
    raise RuntimeError("sox gave no amplitude: " + result.stderr)


def run_length(scenario):
    """The scenario's rate and run length in ticks."""
    rate, ticks = 18.0, None
    with open(scenario, encoding="utf-8") as lines:
        for line in lines:
            words = line.split("#")[0].split()
            if words[:1] == ["rate"]:
                rate = float(words[1])
            if words[:1] == ["run"]:
                ticks = int(words[1])
    return rate, ticks


def check_audio(scenario, audio, trace):
    """The audio file against the sounds of the trace, with the two channels' rules worked out here."""
    rate, ticks = run_length(scenario)
    end = ticks / rate
    heard = []  # (start, end) of what sounds
    wave = None  # the wave channel's sound: its index in heard
    with open(trace, encoding="utf-8") as lines:
        for line in lines:
            tick, _, kind, arguments = line.rstrip("\n").split("\t")[:4]
            at = int(tick) / rate
            if int(tick) >= ticks or kind not in ("command", "wave"):
                continue
            if kind == "command":
                heard.append([at, min(end, at + TONE_SECONDS)])
                continue
            flags = int(arguments.rsplit(" ", 1)[1])
            playing = wave is not None and heard[wave][1] > at
            if playing and flags & 16:
                continue  # dropped: the wave that plays goes on
            if playing:
                heard[wave][1] = at
            heard.append([at, end if flags & 8 else min(end, at + TONE_SECONDS)])
            wave = len(heard) - 1
    failures = []
    length = float(subprocess.run(["soxi", "-D", audio], capture_output=True, text=True, check=True).stdout)
    if abs(length - end) > 0.001:
        failures.append(f"the audio lasts {length} s, the run {end} s")
    for start, stop in heard:
        if stop - start > 0.25 and peak(audio, start, start + 0.2) < 0.05:
            failures.append(f"silence at {start:.2f} s, where a sound was played")
    # Silent from a little after each sound has ended to the next sound.
    quiet, since = [], 0.0
    for start, stop in sorted(heard):
        if start - 0.02 > since:
            quiet.append((since, start - 0.02))
        since = max(since, stop + 0.1)
    if end > since:
        quiet.append((since, end))
    for start, stop in quiet:
        if stop - start > 0.1 and peak(audio, start, stop) != 0.0:
            failures.append(f"sound between {start:.2f} s and {stop:.2f} s, where nothing played")
    if not heard:
        failures.append("the trace shows no sound")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--voices", action="store_true")
    parser.add_argument("--exit", type=int, default=0)
    parser.add_argument("--speaker", action="append", default=[])
    parser.add_argument("--filled", action="append", default=[])
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("--audio", action="store_true")
    parser.add_argument("--zoom", type=int, nargs=2)
    parser.add_argument("--zoomed-text")
    parser.add_argument("--long", type=int)
    parser.add_argument("--summarized", action="append", default=[])
    parser.add_argument("--injection", action="store_true",
                        help="check that the page's policy refuses injected inline script")
    parser.add_argument("--map", action="store_true")
    args = parser.parse_args()

    binary = chromium()
    if binary is None:
        print("report_page_test: no chromium on PATH (scripts/setup installs it); skipped", file=sys.stderr)
        return SKIP

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    if args.long:
        generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench", "long_flight.py")
        long_scenario = os.path.join(args.work, "long.scn")
        with open(long_scenario, "w", encoding="utf-8") as out:
            subprocess.run([sys.executable, generator, args.scenario, str(args.long)], stdout=out, check=True)
        args.scenario = long_scenario
    root = os.path.join(args.work, "simulator")
    os.makedirs(root)
    if args.voices:
        listing = subprocess.run([args.kavelsim, "recordings"], capture_output=True, text=True, check=True)
        for line in listing.stdout.splitlines():
            tone(os.path.join(root, line.split("\t")[0]))
    page_path = os.path.join(args.work, "report.html")
    audio_path = os.path.join(args.work, "run.wav")
    trace_path = os.path.join(args.work, "run.trace")
    more = ["--audio", audio_path, "--trace", trace_path] if args.audio else []
    run = subprocess.run([args.kavelsim, "run", args.scenario, "--module", args.module, "--sim-root", root,
                          "--report", page_path] + more, capture_output=True, text=True, timeout=300)
    if run.returncode != args.exit:
        print(run.stderr, file=sys.stderr)
        print(f"kavelsim exited with {run.returncode}, expected {args.exit}", file=sys.stderr)
        return 1

    failures = check_audio(args.scenario, audio_path, trace_path) if args.audio else []
    with tempfile.TemporaryDirectory() as profile:
        dump = browser(binary, profile, "--virtual-time-budget=5000", "--window-size=1600,1400",
                       "--dump-dom", "file://" + os.path.abspath(page_path))
    if dump.returncode != 0 or not dump.stdout:
        print(dump.stderr, file=sys.stderr)
        return 1
    page = Page()
    page.feed(dump.stdout)
    if page.root.get("data-ready") != "1":
        failures.append("the page's script did not finish")
    if page.root.get("data-errors") != "0":
        failures.append(f"script errors: {page.root.get('data-errors')} ({page.root.get('data-lasterror')})")
    if page.injected:
        failures.append("text from the scenario became markup")
    if page.root.get("data-label-overlaps") != "0":
        failures.append(f"{page.root.get('data-label-overlaps')} labels overlap another label or a mark, first "
                        f"{page.root.get('data-first-overlap')}")
    if args.injection:
        failures += injection_refused(binary, page_path, args.work)

    speakers = [lane for lane in page.lanes if lane.get("data-kind") == "speaker"]
    names = [lane.get("data-name") for lane in speakers]
    if sorted(names) != sorted(args.speaker) or len(set(names)) != len(names):
        failures.append(f"speaker lanes {names}, expected one each of {args.speaker}")
    for lane in speakers:
        if int(lane.get("data-items", "0")) == 0:
            failures.append(f"the {lane.get('data-name')} lane is empty")
    for wanted in args.filled:
        lane = next((l for l in page.lanes if l.get("data-name") == wanted), None)
        if lane is None or int(lane.get("data-items", "0")) == 0:
            failures.append(f"the lane {wanted!r} is missing or empty")
    for wanted in args.summarized:
        lane = next((l for l in page.lanes if l.get("data-name") == wanted), None)
        if lane is None or lane.get("data-summary") != "1":
            failures.append(f"the lane {wanted!r} is not summarized over the whole run")

    if args.map:
        shown = page.map or {}
        for what in ("samples", "routes", "ellipses", "marks"):
            if int(shown.get("data-" + what, "0")) == 0:
                failures.append(f"the map shows no {what}")
        rate, ticks = run_length(args.scenario)
        if page.aircraft is None or page.aircraft.get("data-tick") != str(ticks):
            failures.append(f"the map's aircraft stands at tick {page.aircraft and page.aircraft.get('data-tick')}, "
                            f"not at the end of the run ({ticks})")
    elif page.map is not None and "data-samples" in page.map:
        failures.append("the page draws a map without the ground model")

    with open(args.scenario, encoding="utf-8") as scenario:
        expectations = [line.strip() for line in scenario if line.startswith("expect ")]
    if page.expectations != len(expectations):
        failures.append(f"{page.expectations} expectations listed, the scenario has {len(expectations)}")
    text = "".join(page.texts)
    for wanted in expectations + args.text:
        if wanted not in text:
            failures.append(f"the page does not show {wanted!r}")
    if args.voices:
        rate, ticks = run_length(args.scenario)
        if "<audio" not in dump.stdout:
            failures.append("the page has no audio element")
        elif page.root.get("data-audio-seconds") != str(round(ticks / rate)):
            failures.append(f"the browser reads the page's audio as {page.root.get('data-audio-seconds')} s long, "
                            f"the run is {ticks / rate:.1f} s")

    if args.zoom:
        with tempfile.TemporaryDirectory() as profile:
            zoomed = browser(binary, profile, "--virtual-time-budget=5000", "--window-size=1600,1400", "--dump-dom",
                             f"file://{os.path.abspath(page_path)}#ticks={args.zoom[0]}-{args.zoom[1]}")
        chart = Page()
        chart.feed(zoomed.stdout)
        view = (f'data-from="{args.zoom[0]}"', f'data-to="{args.zoom[1]}"')
        if not all(v in zoomed.stdout for v in view):
            failures.append(f"the page did not open on ticks {args.zoom[0]}..{args.zoom[1]}")
        if chart.root.get("data-label-overlaps") != "0":
            failures.append(f"zoomed in, {chart.root.get('data-label-overlaps')} labels overlap another label or a "
                            f"mark, first {chart.root.get('data-first-overlap')}")
        if args.zoomed_text and (args.zoomed_text in page.labels or args.zoomed_text not in chart.labels):
            failures.append(f"the lanes show {args.zoomed_text!r} only zoomed in: "
                            f"{args.zoomed_text in page.labels}, {args.zoomed_text in chart.labels}")
    with tempfile.TemporaryDirectory() as profile:
        shot = browser(binary, profile, "--virtual-time-budget=5000", "--window-size=1600,1400",
                       "--screenshot=" + os.path.join(args.work, "report.png"), "file://" + os.path.abspath(page_path))
    if shot.returncode != 0:
        failures.append("no screenshot: " + shot.stderr[-500:])

    for failure in failures:
        print("report_page_test: " + failure, file=sys.stderr)
    print(f"report_page_test: the page and its screenshot are in {args.work}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
