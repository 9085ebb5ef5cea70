#!/usr/bin/env python3
"""Seeds one fault at a time into the game's code and checks that a test catches it.

Each line of a fault list (TAB-separated; '#' starts a comment line):

    file    pattern    replacement    target:ctest-regex    what the fault is

- file: relative to the repository root.
- pattern: a literal text (\\n stands for a line break) that must occur exactly once in the file (a fault that could land in
  two places is ambiguous and is reported, not applied), or 're:' and a Python regular
  expression of which the first match is replaced (\\1 and friends work in the replacement).
- target:ctest-regex: the test executable to rebuild (game_tests, audio_tests, ...) and the
  ctest -R regex of the tests that own the rule, e.g. game_tests:Background|StartExtras.
  With an empty regex (game_tests:) every test of that executable runs, in one process.

For each fault, one at a time: apply it, rebuild the target, run the tests, record the verdict,
put the file back byte for byte (as `git checkout` would for a clean file, but without losing an
uncommitted edit) and go on. Verdicts:

    caught    the build passed and at least one test failed (or timed out)
    MISSED    the build passed and every test passed: no test owns this rule
    no-build  the fault does not compile (rewrite it so it does)
    skipped   the pattern is absent or occurs more than once

The last build is always redone with the files restored, so the tree is left as it was.

    tools/seed_fault.py tools/faults/run.tsv [more.tsv ...] [--build-dir build/release]
                        [--only SUBSTRING] [--report out.md] [-j 4]
"""
import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def parse(paths):
    faults = []
    for p in paths:
        for n, line in enumerate(pathlib.Path(p).read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 4:
                sys.exit(f"{p}:{n}: want file, pattern, replacement, target:regex[, note] separated by TABs")
            file, pattern, replacement, area = cols[:4]
            # A literal pattern spans lines with \n; a regular expression keeps its own escapes.
            if not pattern.startswith("re:"):
                pattern = pattern.replace("\\n", "\n")
            replacement = replacement.replace("\\n", "\n")
            note = cols[4] if len(cols) > 4 else ""
            if ":" not in area:
                sys.exit(f"{p}:{n}: area must be target:ctest-regex, got {area!r}")
            target, regex = area.split(":", 1)
            faults.append(dict(where=f"{pathlib.Path(p).name}:{n}", file=file, pattern=pattern,
                               replacement=replacement, target=target, regex=regex, note=note))
    return faults


def substitute(text, pattern, replacement):
    """Returns the faulty text, or None with a reason."""
    if pattern.startswith("re:"):
        rx = re.compile(pattern[3:], re.M)
        if not rx.search(text):
            return None, "pattern not found"
        return rx.sub(replacement, text, count=1), ""
    count = text.count(pattern)
    if count != 1:
        return None, "pattern not found" if count == 0 else f"pattern occurs {count} times"
    return text.replace(pattern, replacement, 1), ""


def run(cmd, log):
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(cmd) + "\n")
        out.flush()
        return subprocess.run(cmd, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT).returncode


def run_binary(build_dir, target, log):
    """Runs one test executable whole; returns its exit code and the names of the failed tests."""
    exe = next(iter(build_dir.glob(f"tests/{target}")), None) or next(iter(build_dir.rglob(target)), None)
    if exe is None:
        sys.exit(f"no executable {target} under {build_dir}")
    try:
        p = subprocess.run([str(exe)], cwd=ROOT, capture_output=True, text=True, timeout=600)
    except subprocess.TimeoutExpired:
        return 1, ["(timed out)"]
    with open(log, "a", encoding="utf-8") as out:
        out.write(p.stdout[-20000:] + p.stderr[-5000:])
    failed = sorted({l.split("]", 1)[1].strip().split(",")[0].split(" (")[0] for l in p.stdout.splitlines()
                     if l.startswith("[  FAILED  ]") and "test" not in l.split("]", 1)[1][:8]})
    return p.returncode, failed


def failing_tests(build_dir):
    last = build_dir / "Testing" / "Temporary" / "LastTestsFailed.log"
    if not last.exists():
        return []
    return [l.split(":", 1)[1] for l in last.read_text().splitlines() if ":" in l]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("lists", nargs="+")
    ap.add_argument("--build-dir", default="build/release")
    ap.add_argument("--only", default="", help="run only faults whose note or file contains this")
    ap.add_argument("--report", default="", help="also write the verdicts as a markdown table")
    ap.add_argument("-j", default="4")
    args = ap.parse_args()

    build_dir = (ROOT / args.build_dir).resolve()
    if not (build_dir / "build.ninja").exists() and not (build_dir / "Makefile").exists():
        sys.exit(f"{build_dir} is not a configured build tree (run ./scripts/test.sh once)")
    log = build_dir / "seed_fault.log"
    log.write_text("")
    faults = [f for f in parse(args.lists) if args.only in f["note"] or args.only in f["file"]]
    rows, targets = [], set()
    for f in faults:
        path = ROOT / f["file"]
        original = path.read_bytes()
        faulty, why = substitute(original.decode("utf-8"), f["pattern"], f["replacement"])
        if faulty is None:
            verdict, caught_by = "skipped", why
        else:
            targets.add(f["target"])
            try:
                path.write_bytes(faulty.encode("utf-8"))
                if run(["cmake", "--build", str(build_dir), "--target", f["target"], "-j", args.j], log) != 0:
                    verdict, caught_by = "no-build", ""
                else:
                    if f["regex"]:
                        rc = run(["ctest", "--test-dir", str(build_dir), "-R", f["regex"], "-j", args.j,
                                  "--timeout", "120", "--no-tests=error"], log)
                        failed = failing_tests(build_dir) if rc != 0 else []
                    else:
                        rc, failed = run_binary(build_dir, f["target"], log)
                    verdict = "caught" if rc != 0 else "MISSED"
                    caught_by = ", ".join(failed[:3]) + (" ..." if len(failed) > 3 else "")
            finally:
                path.write_bytes(original)
        rows.append((f, verdict, caught_by))
        print(f"{verdict:8}  {f['where']:16} {f['file']}: {f['note']}" + (f"  [{caught_by}]" if caught_by else ""),
              flush=True)
    for t in sorted(targets):  # leave the tree built from the restored files
        run(["cmake", "--build", str(build_dir), "--target", t, "-j", args.j], log)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as out:
            out.write("| file | fault | verdict | failing tests |\n|---|---|---|---|\n")
            for f, verdict, by in rows:
                out.write(f"| {f['file']} | {f['note']} | {verdict} | {by} |\n")
    missed = [r for r in rows if r[1] != "caught"]
    print(f"{len(rows) - len(missed)} caught, {len(missed)} not (see {log})")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
