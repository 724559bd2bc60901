#!/usr/bin/env python3
"""The Windows suite: the shipping Kavelsys.gau and kavelsim.exe under Wine, against the native build.

    wine_suite.py build     --source DIR
    wine_suite.py prefix    --windows-build DIR
    wine_suite.py module    --source DIR --windows-build DIR
    wine_suite.py scenario  --source DIR --windows-build DIR --native-sim FILE --work DIR SCENARIO
                            [--native-file-checks]
    wine_suite.py platform  --windows-build DIR --native-probe FILE --work DIR
    wine_suite.py kavelsim  --windows-build DIR --work DIR
    wine_suite.py relative-module --windows-build DIR --native-sim FILE --work DIR SCENARIO
    wine_suite.py deep-folders --windows-build DIR --native-sim FILE --work DIR
    wine_suite.py finish    --windows-build DIR

Every step first checks that the cross compiler and Wine are installed. Where they are not, it says so
and exits 77 (CTest's skip), or 1 under CI=true, where a missing Windows suite is a failure.

Wine runs one at a time (CTest holds a lock): two kavelsim.exe under one wineserver would find each
other's "UIPCMAIN" window.
"""

import argparse
import difflib
import json
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
TOOLS = ["i686-w64-mingw32-g++-win32", "i686-w64-mingw32-windres", "wine", "wineserver"]
PREFIX_FOLDER = "wineprefix"
PREFIX_READY = ".kavel-prefix-ready"
RUN_TIMEOUT = 600  # seconds for one scenario run; a hang is a failure, not a stuck CI
SERVER_LINGER = 60  # seconds
WINE_TEMP_FOLDER = "wine-temp"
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


def wine_temp(windows_build):
    """Wine keeps its wineserver's socket folder under TMPDIR: inside the build, it goes with `finish`
    instead of staying behind in the system's temporary folder."""
    return os.path.join(windows_build, WINE_TEMP_FOLDER)


def wine_env(windows_build):
    env = dict(os.environ)
    os.makedirs(wine_temp(windows_build), exist_ok=True)
    env.update({
        "TMPDIR": wine_temp(windows_build),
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


def run_captured(command, output_file, **kwargs):
    """Runs with standard output and error going to a file, read back once the command is done. Not
    pipes: Wine's helper processes inherit them and keep them open until the wineserver goes away."""
    print("+ " + " ".join(command), flush=True)
    with open(output_file, "w+") as output:
        result = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, text=True, **kwargs)
        output.seek(0)
        result.stdout = output.read()
    return result


def build(args):
    for command in (["cmake", "--preset", "windows"], ["cmake", "--build", "--preset", "windows"]):
        if run(command, cwd=args.source).returncode != 0:
            sys.exit(1)
    # The host's headers are for the host's compiler: the cross build never searches /usr/include.
    with open(os.path.join(args.source, "build", "windows", "compile_commands.json")) as commands:
        host_headers = [entry["file"] for entry in json.load(commands)
                        if re.search(r"(^|\s)-(I|isystem|idirafter)\s*/usr/include(/|\s|$)", entry["command"])]
    if host_headers:
        print("the cross build searches /usr/include for: " + ", ".join(host_headers))
        sys.exit(1)
    print("the cross build searches no host headers")


def prefix(args):
    """Makes the private prefix once: booted without Mono and Gecko, with the null graphics driver. Then
    starts its wineserver for the suite, so that each run does not start Wine's services afresh."""
    env = wine_env(args.windows_build)
    folder = env["WINEPREFIX"]
    if os.path.exists(os.path.join(folder, PREFIX_READY)):
        print(f"Wine prefix {folder} is ready")
    else:
        make_prefix(env, folder)
    # It stays SERVER_LINGER seconds after the last Wine process, however the suite ends; `finish` stops it.
    run(["wineserver", f"-p{SERVER_LINGER}"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_prefix(env, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    steps = [
        ["wineboot", "--init"],
        ["wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Graphics", "/d", "null", "/f"],
        ["wineserver", "-w"],
    ]
    for command in steps:
        result = run_captured(command, folder + ".out", env=env, timeout=RUN_TIMEOUT)
        if result.returncode:
            print(result.stdout.rstrip())
            print(f"could not make the Wine prefix {folder}")
            sys.exit(1)
    with open(os.path.join(folder, PREFIX_READY), "w") as marker:
        marker.write("made by tests/windows/wine_suite.py\n")
    print(f"Wine prefix {folder} made")


def module(args):
    checker = os.path.join(args.source, "tests", "windows", "check_module.py")
    dll = os.path.join(args.windows_build, "bin", "Kavelsys.gau")
    sys.exit(run([sys.executable, checker, dll, args.source]).returncode)


def kavelsim_checks(args):
    """kavelsim.exe's import redirection and IPC window, against the shipped DLL."""
    work = fresh_folder(args.work)
    checks = os.path.join(args.windows_build, "probes", "kavelsim_checks.exe")
    dll = windows_path(os.path.join(args.windows_build, "bin", "Kavelsys.gau"))
    result = run_captured(["wine", checks, dll], os.path.join(work, "checks.out"), cwd=work,
                          env=wine_env(args.windows_build), timeout=RUN_TIMEOUT)
    print(result.stdout.rstrip())
    sys.exit(0 if result.returncode == 0 else 1)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def first_differences(expected, actual, names=("native trace", "Windows trace")):
    diff = difflib.unified_diff(expected, actual, names[0], names[1], n=2, lineterm="")
    return [line.rstrip("\n") for _, line in zip(range(DIFF_LINES), diff)]


GROUND_ON = re.compile(r"^[ \t]*ground[ \t]+on\b", re.M)


def closed_loop(path):
    """Whether the scenario runs kavelsim's ground model: its track is compared too."""
    with open(path, encoding="utf-8", errors="replace") as text:
        return GROUND_ON.search(text.read()) is not None


def same_files(what, native_path, windows_path_):
    """Compares a file both runs wrote, byte for byte; False (after saying so) when they differ."""
    for name, path in (("native", native_path), ("Windows", windows_path_)):
        if not os.path.exists(path):
            print(f"the {name} run wrote no {what}")
            return False
    with open(native_path, "rb") as a, open(windows_path_, "rb") as b:
        expected, actual = a.read(), b.read()
    if expected != actual:
        print(f"{what}s differ; first differing lines:")
        for line in first_differences(expected.decode(errors="replace").splitlines(True),
                                      actual.decode(errors="replace").splitlines(True),
                                      (f"native {what}", f"Windows {what}")):
            print("  " + line)
        return False
    lines = expected.count(b"\n")
    print(f"{what}s identical ({lines} lines)")
    return True


def scenario(args):
    work = fresh_folder(args.work)
    native_trace = os.path.join(work, "native.trace")
    windows_trace = os.path.join(work, "windows.trace")
    tracks = closed_loop(args.scenario)
    native_track = os.path.join(work, "native.track.csv")
    windows_track = os.path.join(work, "windows.track.csv")
    native = run_captured([args.native_sim, "run", args.scenario, "--trace", native_trace,
                           "--sim-root", fresh_folder(os.path.join(work, "native-root"))] +
                          (["--track", native_track] if tracks else []),
                          os.path.join(work, "native.out"), timeout=RUN_TIMEOUT)
    exe = os.path.join(args.windows_build, "bin", "kavelsim.exe")
    windows = run_captured(["wine", exe, "run", windows_path(args.scenario), "--trace", windows_path(windows_trace),
                            "--sim-root", windows_path(fresh_folder(os.path.join(work, "windows-root")))] +
                           (["--track", windows_path(windows_track)] if tracks else []),
                           os.path.join(work, "windows.out"), env=wine_env(args.windows_build), timeout=RUN_TIMEOUT)

    failed = not same_files("trace", native_trace, windows_trace)
    if tracks:
        failed = not same_files("track", native_track, windows_track) or failed
    if native.returncode == windows.returncode:
        print(f"exit codes identical ({native.returncode})")
    elif args.native_file_checks and native.returncode == 0 and windows.returncode == 1 and \
            only_file_expectations_failed(windows.stdout):
        # The real profile writer rewrites the whole file; checks of the bytes the portable writer
        # keeps are the native build's.
        print("on Windows only file expectations failed, and this scenario's file checks are the native build's")
    else:
        print(f"exit codes differ: native {native.returncode}, Windows {windows.returncode}")
        failed = True
    if failed:
        for name, result in (("native", native), ("Windows", windows)):
            print(f"--- {name} kavelsim output (exit {result.returncode}) ---")
            print(result.stdout.rstrip()[-4000:])
        print(f"traces and sim roots kept in {work}")
        sys.exit(1)


def only_file_expectations_failed(output):
    failures = [line for line in output.splitlines() if ": expectation failed: " in line]
    return bool(failures) and all(": expectation failed: expect file " in line for line in failures)


# Route-file folder of the listing comparison. Names such as "a.data" match "*.dat" on Windows through
# their 8.3 short names ("A~1.DAT"); the portable listing matches long names only (see
# docs/windows-platform.md), so those names are expected on the Windows side alone.
LISTING_NAMES = ["b.dat", "A.DAT", "c.Dat", "aa.dat", "Zeta.dat", "_z.dat", "[x].dat", "long name here.dat",
                 "abcdefghij.dat", "a.data", "x.datx", "y.dat.bak", "notes.txt", "dat"]
LISTING_FOLDERS = ["dir.dat"]
LISTING_PATTERN = r"Gauges\TUG\*.dat"


# Kavel.ini as a symbolic link: to a file of another folder, and to a file not made yet.
KAVEL_INI_LINKS = [("linked/Kavel.ini", "real/Kavel.ini", "[Panel]\r\nARK1_L=375\r\n"),
                   ("dangling/Kavel.ini", "made/Kavel.ini", None)]


def kavel_ini_links(root):
    for link, target, text in KAVEL_INI_LINKS:
        for path in (link, target):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        if text is not None:
            with open(os.path.join(root, target), "w", newline="") as out:
                out.write(text)
        os.symlink(os.path.relpath(os.path.join(root, target), os.path.dirname(os.path.join(root, link))),
                   os.path.join(root, link))


def links_and_targets(root):
    """Whether each link is still a link, and the section and key lines of the file it points at."""
    lines = []
    for link, target, _ in KAVEL_INI_LINKS:
        lines.append(f"{link}: {'a link still' if os.path.islink(os.path.join(root, link)) else 'no longer a link'}")
        path = os.path.join(root, target)
        if not os.path.isfile(path):
            lines.append(f"{target}: no file")
            continue
        with open(path, newline="") as text:
            entries = [l.strip() for l in text.read().splitlines() if l.strip()]
        lines.append(f"{target}: " + " ".join(entries))
    return lines


def listed_through_short_name_only(name):
    return not name.lower().endswith(".dat")


def probe_both(args, step, *probe_args, setup=None, after=None):
    """Runs the probe natively and under Wine, each in a fresh folder; returns both outputs' lines, and
    after them what `after` reads from the folder."""
    outputs = []
    exe = os.path.join(args.windows_build, "probes", "platform_probe.exe")
    for side, command, env in (("native", [args.native_probe], None),
                               ("Windows", ["wine", exe], wine_env(args.windows_build))):
        folder = fresh_folder(os.path.join(args.work, step, side))
        if setup:
            setup(folder)
        result = run_captured(command + list(probe_args), folder + ".out", cwd=folder, env=env, timeout=RUN_TIMEOUT)
        if result.returncode != 0:
            print(f"the {side} probe failed (exit {result.returncode}):\n{result.stdout}")
            sys.exit(1)
        outputs.append(result.stdout.replace("\r\n", "\n").splitlines() + (after(folder) if after else []))
    return outputs


def compare_lines(what, native, windows):
    if native == windows:
        print(f"{what}: the same on both platforms ({len(native)} lines)")
        return True
    print(f"{what} differ; first differing lines:")
    for line in first_differences([l + "\n" for l in native], [l + "\n" for l in windows], ("portable", "Win32")):
        print("  " + line)
    return False


def by_case(lines):
    cases, current = {}, None
    for line in lines:
        if line.startswith("case "):
            current = line[5:]
        cases.setdefault(current, []).append(line)
    return cases


def platform_comparison(args):
    """The profile functions, the folder listing and the route-file scans, portable against Win32, on what the
    module relies on."""
    native, windows = probe_both(args, "profile", "profile")
    relied_on = lambda lines: [l for l in lines if not l.startswith("info ")]
    same = compare_lines("profile reads, written key lines and file layouts", relied_on(native), relied_on(windows))
    native_cases, windows_cases = by_case(native), by_case(windows)
    notes = [(name, [l for l in native_cases[name] if l.startswith("info ")],
              [l for l in windows_cases.get(name, []) if l.startswith("info ")]) for name in native_cases]
    notes = [note for note in notes if note[1] != note[2]]
    if notes:
        print("files the two writers leave with different bytes (the module does not rely on these):")
        for name, portable, win32 in notes:
            print(f"  case {name}")
            print("".join(f"    portable {l[5:]}\n" for l in portable) + "".join(f"    Win32    {l[5:]}\n" for l in win32),
                  end="")

    def route_folder(root):
        folder = os.path.join(root, "gauges", "tug")
        os.makedirs(folder)
        for name in LISTING_NAMES:
            open(os.path.join(folder, name), "w").close()
        for name in LISTING_FOLDERS:
            os.makedirs(os.path.join(folder, name))

    native, windows = probe_both(args, "listing", "listing", LISTING_PATTERN, setup=route_folder)
    short_only = [l for l in windows if l.startswith("listed ") and listed_through_short_name_only(l[7:])]
    if short_only:
        print("listed on Windows through short names only: " + ", ".join(l[7:] for l in short_only))
    windows = [l for l in windows if l not in short_only]
    same = compare_lines("listing of " + LISTING_PATTERN, native, windows) and same
    native, windows = probe_both(args, "scan", "scan")
    same = compare_lines("route-file scans", native, windows) and same
    native, windows = probe_both(args, "profile-links", "profile-links", setup=kavel_ini_links,
                                 after=links_and_targets)
    same = compare_lines("Kavel.ini written through symbolic links", native, windows) and same
    if not same:
        sys.exit(1)


NEAREST = "nearest trace lines:"
UNSHOWN = "without their nearest trace lines"
# The closing sentence, then the kept folder's path alone on its line.
KEPT_FOLDER = re.compile(r"the simulator folder is kept at\r?\n.*$", re.M)


def relative_module(args):
    """A failing scenario run with --module given relative to the folder each kavelsim starts in (the
    module's own): both builds show the failures' nearest trace lines, and the same failure report."""
    work = fresh_folder(args.work)
    reports = {}
    for name, sim, folder, scenario_path, env in (
            ("native", args.native_sim, os.path.dirname(args.native_sim), args.scenario, None),
            ("Windows", ["wine", os.path.join(args.windows_build, "bin", "kavelsim.exe")],
             os.path.join(args.windows_build, "bin"), windows_path(args.scenario), wine_env(args.windows_build))):
        command = (sim if isinstance(sim, list) else [sim]) + ["run", scenario_path, "--module", "Kavelsys.gau"]
        result = run_captured(command, os.path.join(work, name + ".out"), cwd=folder, env=env, timeout=RUN_TIMEOUT)
        output = result.stdout
        problems = []
        if result.returncode != 1:
            problems.append(f"exit {result.returncode}, not 1")
        if NEAREST not in output:
            problems.append(f"no '{NEAREST}'")
        if UNSHOWN in output:
            problems.append(f"'{UNSHOWN}'")
        if problems:
            print(f"the {name} run: " + "; ".join(problems) + "\n" + output.rstrip()[-4000:])
            sys.exit(1)
        kept = KEPT_FOLDER.search(output)
        reports[name] = KEPT_FOLDER.sub("the simulator folder is kept", output).replace("\r\n", "\n")
        reports[name] = reports[name].replace(scenario_path, "SCENARIO")
        print(f"the {name} run shows its nearest lines ({kept.group(0) if kept else 'no folder named'})")
    if reports["native"] != reports["Windows"]:
        print("the failure reports differ; first differing lines:")
        for line in first_differences(reports["native"].splitlines(True), reports["Windows"].splitlines(True),
                                      ("native report", "Windows report")):
            print("  " + line)
        sys.exit(1)
    print("failure reports identical")


DEEP_LEVELS = 2000


def deep_scenario(path):
    """A scenario whose set-up makes a folder 2,000 levels deep and a file at its bottom. The files are
    written but not read back: a Unix path that long (the Wine prefix's simulator folder and 4,000
    characters) is past the system's own limit, on which Wine builds every path."""
    levels = "/".join("abcdefghijklmnopqrstuvwxyz"[i % 26] for i in range(DEEP_LEVELS))
    with open(path, "w") as out:
        out.write("panel Tug\n")
        out.write(f'folder "{levels}"\n')
        out.write(f'file "{levels}/route.dat" <<END\n55.97 37.41 3\nEND\n')
        out.write('file "Gauges/TUG/near.dat" <<END\n55.97 37.41 3\nEND\n')
        out.write("run 20\n")
        out.write('expect file "gauges/tug/NEAR.DAT" line "55.97 37.41 3"\n')


def deep_folders(args):
    """kavelsim.exe sets up 2,000 nested folders (the Windows set-up took minutes at 1,000 levels): it
    finishes within the run's time limit and its trace and exit code are the native build's. Times
    nothing; docs/performance.md says how the two compare."""
    work = fresh_folder(args.work)
    scenario_path = os.path.join(work, "deep.scn")
    deep_scenario(scenario_path)
    traces = {}
    codes = {}
    for name, command, env in (
            ("native", [args.native_sim, "run", scenario_path, "--trace", os.path.join(work, "native.trace")], None),
            ("Windows", ["wine", os.path.join(args.windows_build, "bin", "kavelsim.exe"), "run",
                         windows_path(scenario_path), "--trace", windows_path(os.path.join(work, "windows.trace"))],
             wine_env(args.windows_build))):
        try:
            result = run_captured(command, os.path.join(work, name + ".out"), env=env, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            print(f"the {name} set-up of {DEEP_LEVELS} levels did not finish within {RUN_TIMEOUT} s")
            sys.exit(1)
        codes[name] = result.returncode
        traces[name] = os.path.join(work, name.lower() + ".trace")
        print(f"the {name} run: exit {result.returncode}\n{result.stdout.rstrip()[-400:]}")
    failed = not same_files("trace", traces["native"], traces["Windows"])
    if codes["native"] != 0 or codes["Windows"] != 0:
        print(f"exit codes: native {codes['native']}, Windows {codes['Windows']}; both should be 0")
        failed = True
    sys.exit(1 if failed else 0)


def finish(args):
    """Stops the suite's wineserver and waits until it has gone."""
    env = wine_env(args.windows_build)
    run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
    status = run(["wineserver", "-w"], env=env, timeout=RUN_TIMEOUT).returncode
    shutil.rmtree(wine_temp(args.windows_build), ignore_errors=True)
    sys.exit(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("step", choices=["build", "prefix", "module", "scenario", "platform", "kavelsim",
                                         "relative-module", "deep-folders", "finish"])
    parser.add_argument("scenario", nargs="?")
    parser.add_argument("--source")
    parser.add_argument("--windows-build")
    parser.add_argument("--native-sim")
    parser.add_argument("--native-probe")
    parser.add_argument("--work")
    parser.add_argument("--native-file-checks", action="store_true",
                        help="the scenario's file expectations check bytes only the portable writer keeps")
    args = parser.parse_args()
    require_tools()
    steps = {"build": build, "prefix": prefix, "module": module, "scenario": scenario,
             "platform": platform_comparison, "kavelsim": kavelsim_checks, "relative-module": relative_module,
             "deep-folders": deep_folders, "finish": finish}
    steps[args.step](args)


if __name__ == "__main__":
    main()
