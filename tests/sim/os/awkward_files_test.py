#!/usr/bin/env python3
"""kavelsim with awkward files: what it reads never makes it wait, and what it writes is whole or
not there.

    awkward_files_test.py --kavelsim K --probe P --work DIR

- A FIFO where the module's recording should be: `run --audio` and `--report` exit 0, the audio is
  written and standard error has a word for the recording.
- A FIFO as the scenario, the route file of `kavelsim route`, the module, and the file an
  expectation reads: each is refused at once with "not a regular file".
- Every output (trace, timeline, report, audio, picture, route drawing) on a full tmpfs: exit 4, the
  earlier file at that path as it was, no other file left there. Needs a mount namespace of its own
  (unshare); without one that part is skipped.
Each kavelsim run has a time limit: a run that waits on a FIFO fails the test instead of hanging it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import textwrap

SKIP = 77
LIMIT = 60  # seconds: a run that waits on a FIFO is stopped here

PLAYS_BEEP = textwrap.dedent("""\
    panel Probe
    @0 var "probe out" = 0
    @0 var "probe a" = 0
    @1 var "probe do" = 3   # a wave: gauges\\probe\\beep.wav
    @2 var "probe do" = 4   # a command: play gauges\\probe\\beep.wav
    run 36
    """)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def kavelsim(args, *arguments):
    try:
        return subprocess.run([args.kavelsim, *arguments], capture_output=True, text=True, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        check(False, "kavelsim " + " ".join(arguments) + " waited for ever")
        return None


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def fifo(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.mkfifo(path)


def fifo_inputs(args, work):
    scenario = os.path.join(work, "beep.scn")
    write(scenario, PLAYS_BEEP)
    root = os.path.join(work, "simulator")
    fifo(os.path.join(root, "gauges", "probe", "beep.wav"))
    audio = os.path.join(work, "beep.wav")
    run = kavelsim(args, "run", scenario, "--module", args.probe, "--sim-root", root, "--audio", audio,
                   "--report", os.path.join(work, "beep.html"))
    if run:
        check(run.returncode == 0, f"a FIFO recording: exit {run.returncode}, wanted 0\n{run.stderr}")
        check("the recording gauges\\probe\\beep.wav is not a regular file: it plays nothing" in run.stderr,
              "a FIFO recording has its word on standard error:\n" + run.stderr)
        check(os.path.getsize(audio) > 44, "the audio is written all the same")

    refusals = [
        ("scenario", ["run", os.path.join(work, "fifo.scn"), "--module", args.probe], 2,
         "cannot read the scenario " + os.path.join(work, "fifo.scn") + ": not a regular file"),
        ("route file", ["route", os.path.join(work, "fifo.dat")], 2,
         "cannot read the route file " + os.path.join(work, "fifo.dat") + ": not a regular file"),
        ("module", ["gauges", "--module", os.path.join(work, "fifo.gau")], 3,
         "cannot load the module " + os.path.join(work, "fifo.gau") + ": not a regular file"),
    ]
    for what, arguments, exit_code, words in refusals:
        fifo(arguments[1] if what != "module" else arguments[2])
        run = kavelsim(args, *arguments)
        if run:
            check(run.returncode == exit_code, f"a FIFO {what}: exit {run.returncode}, wanted {exit_code}")
            check(words in run.stderr, f"a FIFO {what} is named: wanted '{words}' in\n{run.stderr}")

    expecting = os.path.join(work, "expects.scn")
    write(expecting, 'panel Probe\nrun 1\nexpect file "state.ini" contains "x"\n')
    root = os.path.join(work, "expects")
    fifo(os.path.join(root, "state.ini"))
    run = kavelsim(args, "run", expecting, "--module", args.probe, "--sim-root", root, "--in-place")
    if run:
        check(run.returncode == 1, f"an expectation on a FIFO: exit {run.returncode}, wanted 1")
        check("state.ini: not a regular file" in run.stderr, "the expectation says why:\n" + run.stderr)


FULL_DISK = textwrap.dedent("""\
    set -e
    mount -t tmpfs -o size=256k tmpfs "$1"
    for name in trace.txt timeline.txt report.html audio.wav tug.png route.svg; do
      echo earlier > "$1/$name"
    done
    dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null || true
    shift
    exec "$@"
    """)


def full_disk(args, work):
    """Runs this script again inside a mount namespace, with a full tmpfs at DIR/full."""
    if not shutil.which("unshare"):
        print("no unshare: the full-disk part is skipped")
        return
    probe = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"], capture_output=True)
    if probe.returncode != 0:
        print("no mount namespace here: the full-disk part is skipped")
        return
    full = os.path.join(work, "full")
    os.makedirs(full)
    inner = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", FULL_DISK, "sh", full,
                            sys.executable, __file__, "--kavelsim", args.kavelsim, "--probe", args.probe,
                            "--work", work, "--inside-full", full, "--scenario", args.scenario,
                            "--route", args.route],
                           capture_output=True, text=True, timeout=10 * LIMIT)
    print(inner.stdout + inner.stderr)
    check(inner.returncode == 0, "every output on a full disk")


def inside_full(args):
    full = args.inside_full
    outputs = [
        ("trace", ["run", args.scenario, "--trace", f"{full}/trace.txt"]),
        ("timeline", ["run", args.scenario, "--timeline", f"{full}/timeline.txt"]),
        ("report", ["run", args.scenario, "--report", f"{full}/report.html"]),
        ("audio", ["run", args.scenario, "--audio", f"{full}/audio.wav"]),
        ("picture", ["render", args.scenario, "Tug", "--at", "1", f"{full}/tug.png"]),
    ]
    for what, arguments in outputs:
        run = kavelsim(args, *arguments)
        if run:
            check(run.returncode == 4, f"a {what} on a full disk: exit {run.returncode}, wanted 4\n{run.stderr}")
    run = kavelsim(args, "route", args.route, "--svg", f"{full}/route.svg")
    if run:
        check(run.returncode == 4, f"a route drawing on a full disk: exit {run.returncode}, wanted 4")
    for name in ("trace.txt", "timeline.txt", "report.html", "audio.wav", "tug.png", "route.svg"):
        with open(os.path.join(full, name)) as earlier:
            check(earlier.read() == "earlier\n", f"the earlier {name} is as it was")
    left = sorted(os.listdir(full))
    check(left == ["audio.wav", "filler", "report.html", "route.svg", "timeline.txt", "trace.txt", "tug.png"],
          "no other file is left on the full disk: " + " ".join(left))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--probe", required=True, help="the probe module")
    parser.add_argument("--scenario", required=True, help="a scenario of the real module with the Tug placed")
    parser.add_argument("--route", required=True, help="a route file")
    parser.add_argument("--work", required=True)
    parser.add_argument("--inside-full")
    args = parser.parse_args()
    if args.inside_full:
        inside_full(args)
    else:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
        fifo_inputs(args, args.work)
        full_disk(args, args.work)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("every awkward file handled")
    return 0


if __name__ == "__main__":
    sys.exit(main())
