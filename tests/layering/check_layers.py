#!/usr/bin/env python3
"""Fails on any include that points against the layers' directions.

Reads every `#include "folder/..."` line of the source folders and checks it against the table
below; in the folders below the window, also fails on an include of a Qt Gui or Widgets header or
of QProcess. Run on the source tree, or with --self-test on a small tree whose expected.txt lists
the faults it holds, to show that they are caught.
"""

import argparse
import os
import re
import sys

# Folder -> the folders (or single headers) of ours it may include besides its own. seams/ holds
# only the seam pattern and its instances, stands on nothing and lies under every layer; so does
# codepage/, the code pages' characters.
CORE_BELOW_VIEWER = {"seams", "codepage", "engine", "settings", "office", "playlist", "report",
                     "spreadsheet"}
EVERYTHING_BUT_APP = CORE_BELOW_VIEWER | {"viewer", "tools"}
ALLOWED = {
    "seams": set(),
    "codepage": set(),
    "engine": {"seams", "codepage"},
    "settings": {"seams", "codepage"},
    "office": {"seams", "engine/DateTime.h"},
    "playlist": {"seams", "engine", "settings"},
    "report": {"seams", "engine", "settings", "playlist"},
    "spreadsheet": {"seams", "engine", "settings", "playlist", "report", "office"},
    "viewer": CORE_BELOW_VIEWER,
    "app": EVERYTHING_BUT_APP,
    "tools": EVERYTHING_BUT_APP,
    "bench": EVERYTHING_BUT_APP,
    "fuzz": EVERYTHING_BUT_APP,
    "tests": EVERYTHING_BUT_APP | {"app"},
}
# Below the window and the viewer nothing shows anything or starts a process.
NO_SCREEN = CORE_BELOW_VIEWER
PROCESS_HEADERS = {"QProcess", "QtCore/QProcess"}

OURS = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"')
SYSTEM = re.compile(r"^\s*#\s*include\s+<([^>]+)>")


def screen_header(name, qt_include):
    if name in PROCESS_HEADERS:
        return True
    if name.startswith(("QtGui/", "QtWidgets/")):
        return True
    if qt_include and not "/" in name:
        return any(os.path.isfile(os.path.join(qt_include, module, name))
                   for module in ("QtGui", "QtWidgets"))
    return False


def faults(root, qt_include):
    found = []
    for folder in sorted(ALLOWED):
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in ("layering", "corpus", "cache"))
            for filename in sorted(filenames):
                if not filename.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, filename)
                where = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = OURS.match(line)
                        if match:
                            target, rest = match.group(1), match.group(2)
                            header = f"{target}/{rest}"
                            allowed = ALLOWED[folder]
                            if target != folder and target not in allowed and header not in allowed:
                                found.append(f'{where}:{number}: {folder}/ may not include "{header}"')
                            continue
                        match = SYSTEM.match(line)
                        if match and folder in NO_SCREEN and screen_header(match.group(1), qt_include):
                            found.append(f"{where}:{number}: {folder}/ may not include <{match.group(1)}>")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", help="the source tree")
    parser.add_argument("--qt-include", default="", help="Qt's include folder (QtGui/ and QtWidgets/ in it)")
    parser.add_argument("--self-test", action="store_true",
                        help="the tree's expected.txt lists exactly the faults it must report")
    args = parser.parse_args()

    found = faults(args.root, args.qt_include)
    if args.self_test:
        with open(os.path.join(args.root, "expected.txt"), encoding="utf-8") as listed:
            expected = [line.rstrip("\n") for line in listed if line.strip()]
        if found != expected:
            print("expected:\n  " + "\n  ".join(expected) + "\nfound:\n  " + "\n  ".join(found))
            return 1
        print(f"all {len(found)} wrong includes of the sample tree caught")
        return 0
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
