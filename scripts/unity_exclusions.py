#!/usr/bin/env python3
"""Prints, one a line, the sources of one target that a unity build must compile on their own.

A unity build compiles a batch of files as one: a file-local helper (an anonymous namespace's
or a static function, a file's own struct or constant) then sees the helpers of the other files
of its batch. Two of the same name and signature fail to compile, which is merely a nuisance;
two of the same name and different parameters become overloads, and a call may silently pick
the other file's. So every file that defines a top-level name another file of the target also
defines, after the first such file, is left out of the batches, as is a file that defines a
macro. The scan reads definitions that start at the line's beginning, the house style.

    unity_exclusions.py FILE...
"""
import re
import sys

# A definition at the start of a line: a return type, then an unqualified name and "(".
FUNCTION = re.compile(
    r"^(?!(?:TEST|TYPED_TEST|INSTANTIATE|REGISTER|namespace|using|return|if|for|while|switch|"
    r"typedef|template|static_assert|extern)\b)"
    r"[A-Za-z_][\w:<>,\s*&]*?[\s*&]([A-Za-z_]\w*)\s*\(")
TYPE_OR_CONSTANT = re.compile(
    r"^(?:struct|class|enum(?:\s+class)?|union)\s+([A-Za-z_]\w*)\b(?!\s*;)"
    r"|^(?:static\s+)?(?:constexpr|const)\s+[\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=|\{)")
# Overloaded by design, each for its own type: a call always finds its exact match.
OVERLOADS = {"PrintTo", "operator"}


def names(path):
    found, macro = set(), False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#define"):
                macro = True
            m = FUNCTION.match(line)
            if m and not line.rstrip().endswith(";") and m.group(1) not in OVERLOADS:
                found.add(m.group(1))
            m = TYPE_OR_CONSTANT.match(line)
            if m:
                found.add(m.group(1) or m.group(2))
    return found, macro


def main(files):
    owner = {}
    alone = []
    for path in files:
        defined, macro = names(path)
        if macro or any(n in owner for n in defined):
            alone.append(path)
        for n in defined:
            owner.setdefault(n, path)
    for path in alone:
        print(path)


if __name__ == "__main__":
    main(sys.argv[1:])
