#!/usr/bin/env python3
"""Every "cannot read" and "cannot write" names the system's reason, and a run killed or stopped at a
file size limit leaves nothing behind that a later run does not clear.

    reasons_test.py --kavelsim K --probe P --work DIR

- A table of outputs (trace, timeline, report, track) and inputs (scenario, route file) each in an
  unwritable folder, a missing folder, with a folder in the file's place, and at a full file size limit
  (`ulimit -f`): the exit code, the message with its reason, the earlier file as it was and no temporary
  file left beside it.
- A run killed while it writes its trace leaves its temporary file; the next run writing in that folder
  removes it, and never the temporary file of a run still going.
- Failing runs keep their simulator folders, only the newest 20 of them.
As root the unwritable cases run as nobody, for whom a folder's rights count.
"""

import argparse
import os
import resource
import shutil
import signal
import subprocess
import sys
import time

LIMIT = 120  # seconds for one run
NOBODY = 65534
KEPT_FOLDERS = 20

# Writes a trace line at every tick, for a long time: a run to kill while it writes.
LONG = """panel Probe
@0..9999999 var "probe do" = 1
run 10000000
"""
# A short run with some trace, a failing expectation optional.
SHORT = """panel Probe
@0..1999 var "probe do" = 1
run 2000
"""
FAILING = SHORT + 'expect file "none.txt" line "x"\n'
GROUND = """panel Plain
ground on
ground start 45 10 heading 90
run 100000
"""

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def as_nobody():
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def file_size_limit(size):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, resource.RLIM_INFINITY))
    return limit


def kavelsim(args, arguments, before=None, env=None):
    return subprocess.run([args.kavelsim, *arguments], capture_output=True, text=True, timeout=LIMIT,
                          preexec_fn=before, env=env)


def write(path, text):
    with open(path, "w") as out:
        out.write(text)


def leftovers(folder):
    return sorted(name for name in os.listdir(folder) if ".kavelsim-" in name and name.endswith(".tmp"))


def reasons(args, work):
    """Each case: what it writes or reads, where, how the run is set up, the exit and the message."""
    short = os.path.join(work, "short.scn")
    ground = os.path.join(work, "ground.scn")
    write(short, SHORT)
    write(ground, GROUND)
    closed = os.path.join(work, "closed")  # a folder nobody may write in
    os.makedirs(closed)
    os.chmod(work, 0o755)
    os.chmod(closed, 0o555)
    room = os.path.join(work, "room")  # a folder with earlier outputs
    os.makedirs(os.path.join(room, "folder.txt"))
    os.chmod(room, 0o777)
    unprivileged = as_nobody if os.geteuid() == 0 else None
    cases = []
    for what, option, scenario in (("trace", "--trace", short), ("timeline", "--timeline", short),
                                   ("report", "--report", short), ("track", "--track", ground)):
        name = f"{what}.out"
        cases += [
            (f"a {what} in an unwritable folder", [option, os.path.join(closed, name)], scenario, unprivileged, 4,
             f"cannot write the {what} {os.path.join(closed, name)}: Permission denied"),
            (f"a {what} in a missing folder", [option, os.path.join(work, "missing", name)], scenario, None, 4,
             f"cannot write the {what} {os.path.join(work, 'missing', name)}: No such file or directory"),
            (f"a folder in the {what}'s place", [option, os.path.join(room, "folder.txt")], scenario, None, 4,
             f"cannot write the {what} {os.path.join(room, 'folder.txt')}: Is a directory"),
            (f"a {what} past the file size limit", [option, os.path.join(room, name)], scenario,
             file_size_limit(128), 4, f"cannot write the {what} {os.path.join(room, name)}: File too large"),
        ]
    secret = os.path.join(room, "secret.scn")
    write(secret, SHORT)
    os.chmod(secret, 0o600)
    cases += [
        ("a missing scenario", [], os.path.join(work, "none.scn"), None, 2,
         f"cannot read the scenario {os.path.join(work, 'none.scn')}: No such file or directory"),
        ("an unreadable scenario", [], secret, unprivileged, 2,
         f"cannot read the scenario {secret}: Permission denied"),
    ]
    for what, extra, scenario, before, exit_code, words in cases:
        target = extra[1] if extra else None
        earlier = target and os.path.isfile(target)
        env = dict(os.environ, TMPDIR=room)
        run = kavelsim(args, ["run", scenario, "--module", args.probe, *extra], before, env)
        check(run.returncode == exit_code, f"{what}: exit {run.returncode}, wanted {exit_code}\n{run.stderr}")
        check(f"kavelsim: {words}\n" in run.stderr, f"{what}: wanted 'kavelsim: {words}' in\n{run.stderr}")
        if target:
            folder = os.path.dirname(target)
            if os.path.isdir(folder):
                check(not leftovers(folder), f"{what}: temporary files left: {leftovers(folder)}")
            check(earlier or not os.path.isfile(target), f"{what}: a part of the file was left at {target}")
    check(not [n for n in os.listdir(room) if n.startswith("kavelsim-")], "a simulator folder was left in " + room)

    # The route checker's reading.
    run = kavelsim(args, ["route", os.path.join(work, "none.dat")])
    check(run.returncode == 2 and "cannot read the route file " + os.path.join(work, "none.dat") +
          ": No such file or directory" in run.stderr, "a missing route file is named with its reason:\n" + run.stderr)


def killed_runs(args, work):
    folder = os.path.join(work, "killed")
    os.makedirs(folder)
    long = os.path.join(work, "long.scn")
    write(long, LONG)
    short = os.path.join(work, "short.scn")

    def start(name):
        child = subprocess.Popen([args.kavelsim, "run", long, "--module", args.probe,
                                  "--trace", os.path.join(folder, name)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + LIMIT
        while not [n for n in leftovers(folder) if n.startswith("." + name)] and time.time() < deadline:
            time.sleep(0.05)
        return child

    killed = start("killed.txt")
    killed.send_signal(signal.SIGKILL)
    killed.wait()
    left = leftovers(folder)
    check(len(left) == 1, f"a killed run leaves its temporary trace: {left}")
    running = start("running.txt")
    try:
        mine = [n for n in leftovers(folder) if n.startswith(".running.txt")]
        run = kavelsim(args, ["run", short, "--module", args.probe, "--trace", os.path.join(folder, "next.txt")])
        check(run.returncode == 0, f"the next run: exit {run.returncode}\n{run.stderr}")
        check(leftovers(folder) == mine, f"the next run removes the killed run's file, not the running one's: "
                                         f"{leftovers(folder)}, wanted {mine}")
    finally:
        running.send_signal(signal.SIGKILL)
        running.wait()


def kept_folders(args, work):
    parent = os.path.join(work, "kept")
    os.makedirs(parent)
    failing = os.path.join(work, "failing.scn")
    write(failing, FAILING)
    env = dict(os.environ, TMPDIR=parent)
    named = []
    for _ in range(KEPT_FOLDERS + 5):
        run = kavelsim(args, ["run", failing, "--module", args.probe], env=env)
        check(run.returncode == 1, f"a failing run: exit {run.returncode}\n{run.stderr}")
        lines = run.stderr.splitlines()
        check(lines[-2].endswith("the simulator folder is kept at"), "the closing sentence:\n" + run.stderr)
        named.append(lines[-1])
        check(os.path.isdir(lines[-1]) and os.path.dirname(lines[-1]) == parent,
              f"the path alone on the last line is the kept folder: {lines[-1]!r}")
    left = sorted(os.path.join(parent, n) for n in os.listdir(parent))
    check(left == sorted(named[-KEPT_FOLDERS:]), f"the newest {KEPT_FOLDERS} kept folders stay: {len(left)} left")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    reasons(args, args.work)
    killed_runs(args, args.work)
    kept_folders(args, args.work)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("every reason named, nothing left behind")
    return 0


if __name__ == "__main__":
    sys.exit(main())
