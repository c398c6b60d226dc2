#!/usr/bin/env python3
"""The screen dump as a clerk's hardcopy takes it: printscreenCreate writes
the desktop's picture, a BMP file of the desktop's size (read here from its
header, independently of the program)."""
import os
import re
import struct
import subprocess
import sys
import tempfile

qxeval = sys.argv[1]
with tempfile.TemporaryDirectory() as d:
    target = os.path.join(d, "dump.bmp")
    # The timeout command, not run()'s own: under a shifted clock (faketime)
    # the timed sleep of run()'s wait is refused.
    out = subprocess.run(["timeout", "60", qxeval, '{printscreenCreate("%s"), GuiDesktop():currentSize()}' % target],
                         capture_output=True, text=True).stdout
    m = re.search(r'\{"[^"]*",\{(\d+),(\d+)\}\}', out)
    if not m:
        sys.exit("qxeval answered: " + out)
    w, h = int(m.group(1)), int(m.group(2))
    data = open(target, "rb").read()
    if data[:2] != b"BM":
        sys.exit("not a BMP file")
    size, = struct.unpack("<I", data[2:6])
    bw, bh = struct.unpack("<ii", data[18:26])
    bits, = struct.unpack("<H", data[28:30])
    if (bw, abs(bh)) != (w, h):
        sys.exit("picture %dx%d, desktop %dx%d" % (bw, abs(bh), w, h))
    if size != len(data) or len(data) < w * h * bits // 8:
        sys.exit("file of %d bytes for %dx%d at %d bits" % (len(data), w, h, bits))
    if os.listdir(d) != ["dump.bmp"]:
        sys.exit("left behind: %s" % os.listdir(d))
    print("dump ok %dx%d" % (w, h))
