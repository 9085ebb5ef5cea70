#!/usr/bin/env python3
"""Puts the sources of one target into unity batches in which no two files share a file-local name.

A unity build compiles a batch of files as one: a file-local helper (an anonymous namespace's
or a static function, a file's own struct or constant) then sees the helpers of the other files
of its batch. Two of the same name and signature fail to compile, which is merely a nuisance;
two of the same name and different parameters become overloads, and a call may silently pick
the other file's. So a file goes into the first batch, in the order given, that has room and
defines none of its names; a file that defines a macro is compiled on its own. The scan reads
definitions that start at the line's beginning, the house style.

    unity_batches.py BATCH_SIZE FILE...

prints one line per file: the file, a tab, and its batch's number (empty: on its own).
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


def main(size, files):
    batches = []  # [names defined in the batch, number of files]
    for path in files:
        defined, macro = names(path)
        if macro:
            print(f"{path}\t")
            continue
        for i, (taken, count) in enumerate(batches):
            if count < size and not (defined & taken):
                break
        else:
            batches.append([set(), 0])
            i = len(batches) - 1
        batches[i][0] |= defined
        batches[i][1] += 1
        print(f"{path}\t{i}")


if __name__ == "__main__":
    if len(sys.argv) < 2 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit("usage: unity_batches.py BATCH_SIZE FILE...")
    main(int(sys.argv[1]), sys.argv[2:])
