#!/usr/bin/env python3
"""The audio of a run never clips: the demo flight, heard through recordings that each come near full
scale, mixed where callouts meet the running loops, and measured with sox: its peak stays below full
scale."""
import argparse
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import wave

LOUD = 30000  # of 32767: each recording alone near full scale
CEILING = 0.99  # the peak sox may report


def tone(path, frequency, seconds=1.5, rate=22050):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(LOUD * math.sin(2 * math.pi * frequency * i / rate)))
                                 for i in range(int(seconds * rate))))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if shutil.which("sox") is None:
        print("audio_peak_test: sox is not installed; scripts/setup installs it", file=sys.stderr)
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    root = os.path.join(args.work, "simulator")
    listing = subprocess.run([args.kavelsim, "recordings"], capture_output=True, text=True, check=True)
    for index, line in enumerate(listing.stdout.splitlines()):
        tone(os.path.join(root, line.split("\t")[0]), 220 + 37 * index)
    audio = os.path.join(args.work, "run.wav")
    run = subprocess.run([args.kavelsim, "run", args.scenario, "--module", args.module, "--sim-root", root,
                          "--audio", audio], capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    stat = subprocess.run(["sox", audio, "-n", "stat"], capture_output=True, text=True)
    found = {name: float(value) for name, value in
             re.findall(r"^(Maximum amplitude|Minimum amplitude):\s+(\S+)", stat.stderr, re.MULTILINE)}
    if len(found) != 2:
        print(f"audio_peak_test: sox gave no amplitudes:\n{stat.stderr}", file=sys.stderr)
        return 1
    peak = max(found["Maximum amplitude"], -found["Minimum amplitude"])
    print(f"audio_peak_test: peak {peak} (full scale 1.0)")
    if peak >= CEILING:
        print(f"audio_peak_test: the mix reaches {peak}, at or above {CEILING}: it clips", file=sys.stderr)
        return 1
    if peak < 0.5:
        print(f"audio_peak_test: the mix peaks at only {peak}: the recordings were not heard", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
