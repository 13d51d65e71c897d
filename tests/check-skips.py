#!/usr/bin/env python3
"""Names every skip of a CTest run that is not there by design, and exits 1 if there is one.

A skip is a test that CTest reports as skipped, or a test of a GoogleTest program that the
program skipped ("[  SKIPPED ] Suite.Name" in its output). The skips there by design are
listed in DESIGNED (tests/designed-skips.txt); any other is a tool that was not installed.
usage: check-skips.py RESULTS.xml DESIGNED   (RESULTS.xml: ctest --output-junit)
"""
import fnmatch
import re
import sys
import xml.etree.ElementTree as ET

SKIPPED_LINE = re.compile(r"^\[  SKIPPED \] ([A-Za-z_][\w/.]*)", re.MULTILINE)


def skips(results):
    """(CTest test, GoogleTest test or None, what it said) for every skip of the run."""
    found = []
    for case in ET.parse(results).getroot().iter("testcase"):
        name = case.get("name")
        out = case.findtext("system-out") or ""
        if case.find("skipped") is not None:
            found.append((name, None, out.strip().splitlines()[-1:] or [""]))
            continue
        for inner in dict.fromkeys(SKIPPED_LINE.findall(out)):
            found.append((name, inner, []))
    return found


def designed(path):
    """The patterns of the designed skips: (CTest test, GoogleTest test or None)."""
    patterns = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                patterns.append((line[0], line[1] if len(line) > 1 else None))
    return patterns


def is_designed(skip, patterns):
    test, inner, _ = skip
    return any(fnmatch.fnmatchcase(test, t) and (i is None or (inner is not None and fnmatch.fnmatchcase(inner, i)))
               for t, i in patterns)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    patterns = designed(sys.argv[2])
    found = skips(sys.argv[1])
    others = [s for s in found if not is_designed(s, patterns)]
    print(f"skips: {len(found) - len(others)} by design, {len(others)} not in {sys.argv[2]} (a tool not installed?)")
    for test, inner, said in others:
        print(f"  {test}{' ' + inner if inner else ''}{': ' + said[0] if said else ''}")
    return 1 if others else 0


if __name__ == "__main__":
    sys.exit(main())
