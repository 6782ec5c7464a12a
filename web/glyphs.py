#!/usr/bin/env python3
"""Writes the characters the game's texts can show, for the web build's font subset.

    web/glyphs.py OUT_FILE DIR...

Printable ASCII (numbers, amounts, captions made in code) and every other character found in
the files under the given folders (the content's texts; texts written in the code).
"""
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: glyphs.py OUT_FILE DIR...")
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for root in sys.argv[2:]:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith((".json", ".jsonl", ".cpp", ".h")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
