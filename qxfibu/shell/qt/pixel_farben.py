#!/usr/bin/env python3
# The colours a window shows in the X server's own pixels (XGetImage on the
# window, through libX11): prints the count of colours and the share in
# per cent of the commonest one; exit 0 when the window looks painted (at
# least three colours, none covering 97 % or more), 1 when it is black or
# empty (one colour), 2 when the window cannot be read.
# Usage: pixel_farben.py WINDOW_ID (DISPLAY set)
import collections
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class Attrs(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("cls", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attrs)]
x.XDestroyImage = None  # the image is freed with the process
dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit(2)
win = int(sys.argv[1], 0)
a = Attrs()
if not x.XGetWindowAttributes(dpy, win, ctypes.byref(a)) or a.map_state != 2 or a.width * a.height == 0:
    sys.exit(2)
p = x.XGetImage(dpy, win, 0, 0, a.width, a.height, 0xFFFFFFFF, 2)  # ZPixmap
if not p:
    sys.exit(2)
img = ctypes.cast(p, ctypes.POINTER(Image)).contents
if img.bits_per_pixel != 32:
    sys.exit(2)
data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
colours = collections.Counter()
for y in range(0, img.height, 2):
    row = data[y * img.bytes_per_line:y * img.bytes_per_line + img.width * 4]
    for i in range(0, len(row), 8):
        colours[row[i:i + 3]] += 1
n = sum(colours.values())
top = colours.most_common(1)[0][1] * 100 // n
print(len(colours), top)
sys.exit(0 if len(colours) >= 3 and top < 97 else 1)
