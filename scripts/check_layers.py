#!/usr/bin/env python3
"""Fails when an #include in src/ crosses a layer the wrong way.

Reads the allowed arrows from src/layers.txt, then checks every quoted include
("folder/file.h") and every outside library include (<SDL...>) of every file under src/.
Prints one line per wrong include (file:line, what it includes, what the folder may see)
and exits 1; exits 0 when all is well.
Usage: check_layers.py [SRC_DIR]
"""
import os
import re
import sys

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')
ANGLED = re.compile(r'^\s*#\s*include\s*(<[^>]*>)')


def read_rules(path):
    arrows, outside = {}, {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("<") else raw.strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{n}: expected 'folder: folders it may include'")
            head, tail = line.split(":", 1)
            target = outside if head.startswith("<") else arrows
            target[head.strip()] = tail.split()
    for folder, deps in arrows.items():
        for d in deps:
            if d not in arrows:
                sys.exit(f"{path}: '{folder}' may include '{d}', which is not a folder of the list")
    return arrows, outside


def closure(arrows):
    seen = {}

    def visit(folder, stack):
        if folder in seen:
            return seen[folder]
        if folder in stack:
            sys.exit("layers.txt has a circle: " + " -> ".join(stack + [folder]))
        out = {folder}
        for d in arrows[folder]:
            out |= visit(d, stack + [folder])
        seen[folder] = out
        return out

    for f in arrows:
        visit(f, [])
    return seen


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    arrows, outside = read_rules(os.path.join(src, "layers.txt"))
    sees = closure(arrows)
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = rel.split(os.sep, 1)[0]
            if folder not in arrows:
                problems.append(f"{rel}: folder '{folder}' is not in layers.txt")
                continue
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    m = QUOTED.match(line)
                    if m and m.group(1) not in sees[folder]:
                        problems.append(f"{rel}:{n}: includes {m.group(1)}/, but {folder}/ may see only "
                                        + " ".join(sorted(sees[folder])))
                        continue
                    m = ANGLED.match(line)
                    if m:
                        for prefix, allowed in outside.items():
                            if m.group(1).startswith(prefix) and not (set(allowed) & {folder}):
                                problems.append(f"{rel}:{n}: includes {m.group(1)}, which only "
                                                + " ".join(allowed) + " may include")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) cross a layer the wrong way (rules: src/layers.txt)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
