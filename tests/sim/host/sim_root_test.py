#!/usr/bin/env python3
"""--sim-root DIR: the run reads the simulator folder's Kavel.ini, route files and recordings and leaves
every file of it as it was, adding none; with --in-place it works in DIR, where the scenario's files
and the saved cockpit state then stay."""
import argparse
import hashlib
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

SCENARIO = r'''clock 2006-06-06T12:40Z
panel Crew
file "gauges/Kavel_cfg/notes.txt" <<END
written by the scenario
END
@0 token 773 = 1
@10 var "bi kkp" = 1
run 1100
expect var "ARK1L_100" = 5
expect command "play gauges\Kavel_cfg\crew\cr_ready.wav"
expect file "gauges/Kavel_cfg/Kavel.ini" line "Time=2006060612"
expect file "Gauges/TUG/stand.dat" contains "55.9726 63.4146 50"
'''


def snapshot(folder):
    """Every file below the folder with its bytes' digest and its modification time."""
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder)] = (hashlib.sha256(file.read()).hexdigest(), os.stat(path).st_mtime_ns)
    return files


def tone(path, seconds=1.0, rate=22050):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate)))
                                 for i in range(int(seconds * rate))))


def heard(path):
    with wave.open(path, "rb") as file:
        frames = file.readframes(file.getnframes())
    return any(abs(struct.unpack_from("<h", frames, i)[0]) > 1000 for i in range(0, len(frames), 2))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    sim = os.path.join(args.work, "simulator")
    os.makedirs(os.path.join(sim, "Gauges", "Kavel_cfg"))
    with open(os.path.join(sim, "Gauges", "Kavel_cfg", "KAVEL.INI"), "w", newline="") as ini:
        ini.write("[Panel]\r\nARK1_L=512\r\n[System]\r\nTime=2006060609\r\n")
    os.makedirs(os.path.join(sim, "Gauges", "tug"), exist_ok=True)
    with open(os.path.join(sim, "Gauges", "tug", "stand.dat"), "w") as route:
        route.write("55.9726 63.4146 50\n55.973 63.414 55.9734 63.4138 55.9738 63.4138\n")
    tone(os.path.join(sim, "Gauges", "Kavel_cfg", "crew", "cr_ready.wav"))
    scenario = os.path.join(args.work, "run.scn")
    with open(scenario, "w") as file:
        file.write(SCENARIO)
    failures = []
    before = snapshot(sim)

    audio = os.path.join(args.work, "run.wav")
    run = subprocess.run([args.kavelsim, "run", scenario, "--module", args.module, "--sim-root", sim,
                          "--audio", audio], capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        failures.append(f"the run exited {run.returncode}:\n{run.stderr}")
    if snapshot(sim) != before:
        failures.append("--sim-root changed the simulator folder: " + str(sorted(set(snapshot(sim)) ^ set(before))))
    if not heard(audio):
        failures.append("the recording in the simulator folder was not heard")

    missing = os.path.join(args.work, "nowhere")
    run = subprocess.run([args.kavelsim, "run", scenario, "--module", args.module, "--sim-root", missing],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 2 or os.path.exists(missing) or "--in-place" not in run.stderr:
        failures.append(f"a missing --sim-root folder: exit {run.returncode}, {run.stderr!r}")

    run = subprocess.run([args.kavelsim, "run", scenario, "--module", args.module, "--sim-root", sim, "--in-place"],
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        failures.append(f"the run --in-place exited {run.returncode}:\n{run.stderr}")
    with open(os.path.join(sim, "Gauges", "Kavel_cfg", "KAVEL.INI")) as ini:
        if "Time=2006060612" not in ini.read():
            failures.append("--in-place did not save the cockpit state into the simulator folder")
    if not os.path.exists(os.path.join(sim, "Gauges", "Kavel_cfg", "notes.txt")):
        failures.append("--in-place did not write the scenario's file into the simulator folder")

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"sim_root_test: {'failed' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
