#!/usr/bin/env python3
"""Lays out the site the browser build serves, and names its files for the service worker.

    web/site.py OUT_DIR FILE...

Copies each FILE into OUT_DIR (emptied first) and writes OUT_DIR/site-files.js, which names
this build (a hash of every file) and the files the service worker keeps for offline play.
Prints the site's size, as stored and as a server would send it gzip-compressed.
"""
import gzip
import hashlib
import json
import os
import shutil
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: site.py OUT_DIR FILE...")
    out, files = sys.argv[1], sys.argv[2:]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    digest = hashlib.sha256()
    names = []
    for path in files:
        if not os.path.isfile(path):
            sys.exit("site.py: %s is missing" % path)
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(out, name))
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
        names.append(name)
    # The page is asked for as the folder itself too ("./", how a home-screen start opens it).
    cached = ["./"] + sorted(n for n in names if n != "sw.js")
    site = {"version": digest.hexdigest()[:16], "files": cached}
    with open(os.path.join(out, "site-files.js"), "w") as f:
        f.write("// Written by web/site.py: this build of the site and the files kept offline.\n")
        f.write("self.SAWLINE_SITE = %s;\n" % json.dumps(site, indent=2))

    stored = sent = 0
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        stored += len(data)
        sent += len(gzip.compress(data, 9))
    print("site: %s, %d files, %.2f MB (%.2f MB gzip-compressed), build %s"
          % (out, len(names) + 1, stored / 1e6, sent / 1e6, site["version"]))


if __name__ == "__main__":
    main()
