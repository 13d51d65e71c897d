#!/usr/bin/env python3
"""The layer rule: every include of the source tree, against what its folder may use.

An include names its file from the source folder (the one include root), or a file beside
the including one by its bare name. A path belongs to the longest folder the table lists
that holds it (platform/posix/ is platform/, host/log/adif/ is host/log/), so the floors
inside host/ are held like the top folders. Prints one line per include that breaks the
rule, naming the rule, and fails if there is any.
usage: layer-rule.py SOURCE_DIR
"""
import os
import re
import sys

# What each folder may include besides itself, lowest layers first. tests/ may include
# anything (a test includes what it tests); nothing but tests/ and fuzz/ includes from tests/.
USES = {
    "api": [],
    "text": [],
    "res": [],
    "store": ["api", "text"],
    "rules": ["api", "text", "store"],
    "platform": ["text", "res"],
    "report": ["api", "text", "store", "platform"],
    "plugin": ["api", "text", "store", "rules", "platform", "report", "res"],
    "loader": ["api"],
    # norvel-host, in floors from the system up: a floor uses those below it.
    "host": ["api", "text", "loader"],
    "host/os": ["api", "text", "loader"],
    "host/log": ["api", "text", "loader", "host/os"],
    "host/play": ["api", "text", "loader", "host/os", "host/log"],
    "host/show": ["api", "text", "loader", "host/os", "host/log", "host/play", "host/cross"],
    "host/live": ["api", "text", "loader", "host/os", "host/log", "host/play", "host/show"],
    # Beside the live floor: a contest's cross-check, the matcher's logs read and scored.
    "host/contest": ["api", "text", "loader", "host/os", "host/log", "host/play", "host/show", "host/cross"],
    "host/app": ["api", "text", "loader", "host/os", "host/log", "host/play", "host/show", "host/live", "host/contest"],
    # The cross-check's matcher stands on its own; host/contest/ reads the logs into it.
    "host/cross": ["text"],
    "tools": ["api"],
    "bench": ["api", "text", "store", "loader", "tools"],
    "fuzz": ["api", "text", "store", "rules", "platform", "report", "plugin", "loader", "host", "tests"],
    "tests": ["*"],
}
SOURCE_ENDINGS = (".c", ".cpp", ".h", ".hpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def folder_of(path):
    """The longest folder of the table that holds path."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in USES:
            return folder
    return parts[0]


def uses(folder, to):
    """Whether folder may include from to: its own, or one it lists (with what that holds)."""
    listed = USES[folder]
    return to == folder or "*" in listed or any(to == u or to.startswith(u + "/") for u in listed)


def rule(folder):
    uses = USES[folder]
    return f"{folder}/ uses " + (", ".join(u + "/" for u in uses) if uses else "nothing but itself")


def broken(root, path, included, quoted):
    """What is wrong with one include of path (relative to root), or None."""
    folder = folder_of(path)
    parts = included.split("/")
    if any(p in (".", "..") for p in parts):
        named = os.path.normpath(os.path.join(os.path.dirname(path), included)).replace(os.sep, "/")
        return f'"{included}": no ./ or ../ in an include; name the file from the source folder ("{named}")'
    if len(parts) == 1:
        if not quoted or os.path.isfile(os.path.join(root, os.path.dirname(path), included)):
            return None
        return f'"{included}" is not beside {os.path.basename(path)}: name it from the source folder'
    if parts[0] not in USES:
        # <CLI/CLI.hpp> and the like; a quoted name must be one of ours.
        return f'"{included}": no folder {parts[0]}/ in the source' if quoted else None
    if not os.path.isfile(os.path.join(root, included)):
        return f'"{included}": no such file in the source'
    if uses(folder, folder_of(included)):
        return None
    return f"{folder}/ may not include {included} ({rule(folder)})"


def sources(root):
    for top in sorted(os.listdir(root)):
        folder = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(folder):
            continue
        for here, dirs, files in os.walk(folder):
            if "CMakeCache.txt" in files:  # a build tree, wherever it is
                dirs.clear()
                continue
            # Packages npm installed for a test are not ours.
            dirs[:] = sorted(d for d in dirs if d != "node_modules")
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def main(root):
    faults = []
    for path in sources(root):
        folder = folder_of(path)
        if folder not in USES:
            faults.append(f"{path}: {folder}/ has no line in the layer rule (tests/layers/layer-rule.py)")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match:
                    fault = broken(root, path, match.group(2), match.group(1) == '"')
                    if fault:
                        faults.append(f"{path}:{number}: {fault}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layer rule")
        return 1
    print("every include keeps the layer rule")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1]))
