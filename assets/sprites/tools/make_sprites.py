#!/usr/bin/env python3
"""Writes every sprite SVG of the game into assets/sprites.

The SVG files are the shipped assets; this script is how they were drawn, so that a
palette or outline change reaches every sprite at once. Usage:
    python3 assets/sprites/tools/make_sprites.py [name-prefix ...]
"""

import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402
import maggot  # noqa: E402,F401
import world  # noqa: E402,F401
import soldiers  # noqa: E402,F401
import threats  # noqa: E402,F401
import fx  # noqa: E402,F401
import skills  # noqa: E402,F401
import ui  # noqa: E402,F401
import rewards  # noqa: E402,F401

if __name__ == "__main__":
    out = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    names = svgkit.write_all(out, sys.argv[1:] or None)
    print(f"{len(names)} sprites written to {out}")
