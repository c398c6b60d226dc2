"""Counts what a picture shows in a rectangle, for the screen tests.

    bildpunkte.py FILE X Y W H

FILE is a PNG (a window's picture), an XWD dump (the frame buffer an X
server writes with -fbdir) or an uncompressed BMP of 24 or 32 bits (a
screen dump); the rectangle is in pixels from the top-left
corner and is cut at the picture's edges.  Prints one line:

    <pixels> <dark pixels> <most frequent colour as RRGGBB> <its pixels>

where a dark pixel has a grey value below 96 (text on a page).  Only the
standard library: PNG of 8 bits per channel (grey, RGB, RGBA), XWD and BMP
as said.
"""
import struct
import sys
import zlib
from collections import Counter


def png(data):
    pos, chunks = 8, []
    width = height = ctype = None
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (0, 2, 6) or body[12] != 0:
                sys.exit("PNG kind not read: depth %d colour type %d" % (depth, ctype))
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + n
    bpp = {0: 1, 2: 3, 6: 4}[ctype]
    raw = zlib.decompress(b"".join(chunks))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line

    def pixel(x, y):
        r = rows[y]
        if bpp == 1:
            return (r[x], r[x], r[x])
        return (r[x * bpp], r[x * bpp + 1], r[x * bpp + 2])

    return width, height, pixel


def xwd(data):
    h = struct.unpack(">25I", data[:100])
    header, width, height, order, bits, line = h[0], h[4], h[5], h[7], h[11], h[12]
    if bits != 32:
        sys.exit("XWD of %d bits per pixel not read" % bits)
    start = header + h[19] * 12  # the colour map follows the header

    def pixel(x, y):
        o = start + y * line + x * 4
        b0, b1, b2, b3 = data[o:o + 4]
        return (b2, b1, b0) if order == 0 else (b1, b2, b3)

    return width, height, pixel


def bmp(data):
    start, = struct.unpack("<I", data[10:14])
    width, height, planes, bits, compression = struct.unpack("<iiHHI", data[18:34])
    if bits not in (24, 32) or compression not in (0, 3):
        sys.exit("BMP of %d bits, compression %d not read" % (bits, compression))
    step = bits // 8
    line = (width * step + 3) // 4 * 4
    bottom_up = height > 0
    height = abs(height)

    def pixel(x, y):
        row = height - 1 - y if bottom_up else y
        o = start + row * line + x * step
        b, g, r = data[o:o + 3]
        return (r, g, b)

    return width, height, pixel


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height, pixel = png(data)
    elif data[:2] == b"BM":
        width, height, pixel = bmp(data)
    else:
        width, height, pixel = xwd(data)
    x0, y0, w, h = (int(v) for v in sys.argv[2:6])
    count, dark, colours = 0, 0, Counter()
    for y in range(max(0, y0), min(height, y0 + h)):
        for x in range(max(0, x0), min(width, x0 + w)):
            r, g, b = pixel(x, y)
            count += 1
            if (r * 299 + g * 587 + b * 114) // 1000 < 96:
                dark += 1
            colours[(r, g, b)] += 1
    top, n = colours.most_common(1)[0] if colours else ((0, 0, 0), 0)
    print("%d %d %02X%02X%02X %d" % (count, dark, top[0], top[1], top[2], n))


main()
