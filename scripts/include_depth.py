#!/usr/bin/env python3
"""Checks the includes among the files of one source folder: no file includes
one that includes it back (directly or not), and no chain of includes within
the folder is longer than a limit (a file counts as 1, each include as 1 more).

Usage: include_depth.py FOLDER PREFIX MAX
  FOLDER  the folder, e.g. src/ControlPanel/desktop
  PREFIX  how its files are included, e.g. ControlPanel/desktop/
  MAX     the longest chain allowed
Prints the longest chain; exits 1 on a cycle or a chain beyond MAX."""

import os
import re
import sys


def main():
    folder, prefix, limit = sys.argv[1], sys.argv[2], int(sys.argv[3])
    pattern = re.compile(r'#include "' + re.escape(prefix) + r'([^"]+)"')
    names = [f for f in os.listdir(folder) if f.endswith((".h", ".cpp"))]
    includes = {}
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            includes[name] = pattern.findall(source.read())

    longest = {}

    def chain(name, path):
        if name in path:
            raise SystemExit("include cycle: " + " -> ".join(path[path.index(name):] + [name]))
        if name not in longest:
            below = [chain(g, path + [name]) for g in includes.get(name, [])]
            longest[name] = [name] + max(below, key=len, default=[])
        return longest[name]

    deepest = max((chain(n, []) for n in sorted(names)), key=len)
    print("longest include chain (%d): %s" % (len(deepest), " -> ".join(deepest)))
    if len(deepest) > limit:
        print("longer than %d" % limit)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
