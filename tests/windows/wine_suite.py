#!/usr/bin/env python3
"""The Windows suite: the shipping Kavelsys.gau and kavelsim.exe under Wine, against the native build.

    wine_suite.py build     --source DIR
    wine_suite.py prefix    --windows-build DIR
    wine_suite.py module    --source DIR --windows-build DIR
    wine_suite.py scenario  --source DIR --windows-build DIR --native-sim FILE --work DIR SCENARIO
    wine_suite.py finish    --windows-build DIR

Every step first checks that the cross compiler and Wine are installed. Where they are not, it says so
and exits 77 (CTest's skip), or 1 under CI=true, where a missing Windows suite is a failure.

Wine runs one at a time (CTest holds a lock): two kavelsim.exe under one wineserver would find each
other's "UIPCMAIN" window.
"""

import argparse
import difflib
import os
import shutil
import subprocess
import sys

SKIP = 77
TOOLS = ["i686-w64-mingw32-g++-win32", "i686-w64-mingw32-windres", "wine", "wineserver"]
PREFIX_FOLDER = "wineprefix"
PREFIX_READY = ".kavel-prefix-ready"
RUN_TIMEOUT = 600  # seconds for one scenario run; a hang is a failure, not a stuck CI
DIFF_LINES = 20


def require_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not missing:
        return
    print("*" * 78)
    print(f"* Windows suite NOT RUN: missing {', '.join(missing)}.")
    print("* Install them with scripts/setup-windows (as root: g++-mingw-w64-i686, wine, wine32:i386).")
    print("*" * 78)
    sys.exit(1 if os.environ.get("CI") == "true" else SKIP)


def wine_env(windows_build):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": os.path.join(windows_build, PREFIX_FOLDER),
        "WINEARCH": "win32",
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    })
    env.pop("DISPLAY", None)  # the prefix's null graphics driver needs no display
    return env


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path)


def run(command, **kwargs):
    print("+ " + " ".join(command), flush=True)
    return subprocess.run(command, **kwargs)


def build(args):
    for command in (["cmake", "--preset", "windows"], ["cmake", "--build", "--preset", "windows"]):
        if run(command, cwd=args.source).returncode != 0:
            sys.exit(1)


def prefix(args):
    """Makes the private prefix once: booted without Mono and Gecko, with the null graphics driver."""
    env = wine_env(args.windows_build)
    folder = env["WINEPREFIX"]
    if os.path.exists(os.path.join(folder, PREFIX_READY)):
        print(f"Wine prefix {folder} is ready")
        return
    shutil.rmtree(folder, ignore_errors=True)
    steps = [
        ["wineboot", "--init"],
        ["wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Graphics", "/d", "null", "/f"],
        ["wineserver", "-w"],
    ]
    for command in steps:
        if run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=RUN_TIMEOUT).returncode:
            print(f"could not make the Wine prefix {folder}")
            sys.exit(1)
    with open(os.path.join(folder, PREFIX_READY), "w") as marker:
        marker.write("made by tests/windows/wine_suite.py\n")
    print(f"Wine prefix {folder} made")


def module(args):
    checker = os.path.join(args.source, "tests", "windows", "check_module.py")
    dll = os.path.join(args.windows_build, "bin", "Kavelsys.gau")
    sys.exit(run([sys.executable, checker, dll, args.source]).returncode)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def first_differences(expected, actual):
    diff = difflib.unified_diff(expected, actual, "native trace", "Windows trace", n=2, lineterm="")
    return [line.rstrip("\n") for _, line in zip(range(DIFF_LINES), diff)]


def scenario(args):
    work = fresh_folder(args.work)
    native_trace = os.path.join(work, "native.trace")
    windows_trace = os.path.join(work, "windows.trace")
    native = run([args.native_sim, "run", args.scenario, "--trace", native_trace,
                  "--sim-root", fresh_folder(os.path.join(work, "native-root"))],
                 capture_output=True, text=True, timeout=RUN_TIMEOUT)
    exe = os.path.join(args.windows_build, "bin", "kavelsim.exe")
    windows = run(["wine", exe, "run", windows_path(args.scenario), "--trace", windows_path(windows_trace),
                   "--sim-root", windows_path(fresh_folder(os.path.join(work, "windows-root")))],
                  env=wine_env(args.windows_build), capture_output=True, text=True, timeout=RUN_TIMEOUT)

    failed = False
    if native.returncode != windows.returncode:
        print(f"exit codes differ: native {native.returncode}, Windows {windows.returncode}")
        failed = True
    for name, path in (("native", native_trace), ("Windows", windows_trace)):
        if not os.path.exists(path):
            print(f"the {name} run wrote no trace")
            failed = True
    if not failed:
        with open(native_trace, "rb") as a, open(windows_trace, "rb") as b:
            expected, actual = a.read(), b.read()
        if expected != actual:
            print("traces differ; first differing lines:")
            for line in first_differences(expected.decode(errors="replace").splitlines(True),
                                          actual.decode(errors="replace").splitlines(True)):
                print("  " + line)
            failed = True
        else:
            lines = expected.count(b"\n")
            print(f"traces identical ({lines} lines), exit code {native.returncode}")
    if failed:
        for name, result in (("native", native), ("Windows", windows)):
            print(f"--- {name} kavelsim output (exit {result.returncode}) ---")
            print((result.stdout + result.stderr).rstrip()[-4000:])
        print(f"traces and sim roots kept in {work}")
        sys.exit(1)


def finish(args):
    sys.exit(run(["wineserver", "-w"], env=wine_env(args.windows_build), timeout=RUN_TIMEOUT).returncode)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("step", choices=["build", "prefix", "module", "scenario", "finish"])
    parser.add_argument("scenario", nargs="?")
    parser.add_argument("--source")
    parser.add_argument("--windows-build")
    parser.add_argument("--native-sim")
    parser.add_argument("--work")
    args = parser.parse_args()
    require_tools()
    {"build": build, "prefix": prefix, "module": module, "scenario": scenario, "finish": finish}[args.step](args)


if __name__ == "__main__":
    main()
