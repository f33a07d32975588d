#!/usr/bin/env python3
"""Looks at and talks to the game's window on the X display in $DISPLAY.

Plain Xlib through ctypes, so that no development headers and no image
tools are needed. Field points are client-area pixels of the game window,
whose top-left 500x500 pixels are the play-field.

  make-bmp OUT BLUE [OUT BLUE]...  write 64x64 24-bit test pictures
  close WID                    send the window system's close request
  shot WID OUT.png             save the client area
  expect-title WID BMP         the title picture, magnified, without shake
  expect-gallery WID BMP       a gallery picture, magnified, without shake,
                               the edit box hidden
  wait-level WID BMP SECONDS   a level picture, magnified and shaken
  wait-word WID SECONDS        a word has just come: its time bar is still long
  wait-cool WID SECONDS        edit box emptied and the first count cell filled
  miss-after-return WID SECONDS  presses RETURN and prints the seconds until
                               the first "MISS" shows
  word-starts WID N SECONDS    prints the monotonic times, in seconds, at which
                               N new words came, each seen as the time bar
                               turning long again
  wait-answer WID SECONDS      prints "cool" as wait-cool, or "miss" once the
                               red box of "MISS" shows
  wait-red WID TRIES PAUSE     one grab shows the red full-field flash
  no-red WID TRIES PAUSE       no grab shows it
  wait-yellow WID TRIES PAUSE  one grab shows the yellow flash of "CLEAR!!"
  wait-box MAIN SECONDS        a further window shows: prints its id and title
  no-box MAIN SECONDS          waits until no further window shows
  window-shot WID OUT.ppm      save the whole client area of any window
  same-shots A.ppm B.ppm       the two pictures are the same pixel for pixel
  keycode KEYSYM               prints the keycode the display's layout gives
                               the keysym, as xdotool looks it up

Each check exits 0 when it holds, otherwise 1 with a message on stderr and,
when $RW_FAIL_SHOT is set, the last grab saved there as a PNG.
"""

import ctypes
import os
import struct
import sys
import time
import zlib

FIELD = 500
BLOCK = 50  # the picture's top-left block that fills the field

# Points clear of every label, overlay, banner and the edit box, so that
# during play only the picture shows there.
PLAY_POINTS = [(25, 455), (475, 455), (55, 305), (445, 305), (255, 455),
               (105, 405), (395, 405), (35, 205), (465, 205)]
# On the title screen the top row is free as well.
TITLE_POINTS = [(25, 455), (485, 105), (25, 25), (475, 475), (255, 105),
                (55, 305), (445, 305), (255, 455)]
# In the gallery the caption covers the top-left corner and the button the
# bottom-right one; the picture shows where the edit box stood.
GALLERY_POINTS = [(x, y) for x, y in TITLE_POINTS
                  if (x >= 120 or y >= 40) and not (x >= 380 and y >= 455)] + [(250, 333), (200, 340)]
# The red flash fills the field; the banner text stays near y 150 to 200.
RED_POINTS = [(250, 450), (60, 300), (440, 300), (30, 220), (470, 220)]
RED = (255, 0, 0)
YELLOW = (255, 255, 0)

NAVY = (0, 0, 128)
# Past the caret of an empty edit box, where typed letters show.
EDIT_TEXT_AREA = (175, 316, 337, 351)
# The word's time bar reaches past this point for its first 18 or so of
# 69 ticks, in its two first colours.
TIME_BAR_POINT = (290, 356)
TIME_BAR_EARLY = {(255, 128, 255), (255, 74, 255)}
FIRST_COUNT_CELL = (130, 15)
FIRST_COUNT_CELL_FILL = (0, 128, 192)
# Inside the red box of "MISS" whatever its offsets: the text may be black.
MISS_POINTS = [(x, y) for x in (236, 250, 264) for y in (161, 165)]


def fail(message):
    print("xwin: " + message, file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------- pictures

def make_bmp(path, blue):
    """64x64 picture whose every pixel differs from its neighbours."""
    size = 64
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(size):
            row += bytes((blue, 16 + 3 * y, 16 + 3 * x))  # B, G, R
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def read_bmp(path):
    """Uncompressed 24-bit BMP as {(x, y): (r, g, b)} for the shown block."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        fail(path + " is no BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0:
        fail("%s: only uncompressed 24-bit pictures are read here" % path)
    stride = (width * 3 + 3) & ~3
    bottom_up = height > 0
    height = abs(height)
    picture = {}
    for y in range(min(BLOCK, height)):
        row = (height - 1 - y) if bottom_up else y
        base = offset + row * stride
        for x in range(min(BLOCK, width)):
            b, g, r = data[base + 3 * x: base + 3 * x + 3]
            picture[(x, y)] = (r, g, b)
    return picture


def write_png(path, width, height, rgb_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------- Xlib

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x_errors = []


@ERROR_HANDLER
def _on_x_error(_display, _event):
    # Xlib's own handler would end the process on a vanished window.
    x_errors.append(1)
    return 0


class Display:
    def __init__(self):
        # By its soname first: find_library and what it imports would double
        # the cost of each call of this script.
        try:
            x = ctypes.CDLL("libX11.so.6")
        except OSError:
            from ctypes.util import find_library
            x = ctypes.CDLL(find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_long, ctypes.POINTER(XEvent)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XSetErrorHandler(_on_x_error)
        self.x = x
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            fail("cannot open display %r" % os.environ.get("DISPLAY"))

    def close_request(self, window):
        protocols = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        delete = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete
        event.xclient.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.dpy, 0)
        if x_errors:
            fail("the close request could not be sent to window 0x%x" % window)

    def atom(self, name):
        return self.x.XInternAtom(self.dpy, name, 0)

    def property_bytes(self, window, name):
        """The bytes of a window property, or None."""
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        del x_errors[:]
        status = self.x.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 1 << 20, 0, 0,
                                           ctypes.byref(kind), ctypes.byref(fmt),
                                           ctypes.byref(count), ctypes.byref(after),
                                           ctypes.byref(data))
        self.x.XSync(self.dpy, 0)
        if status != 0 or x_errors or not data.value:
            return None
        value = ctypes.string_at(data.value, count.value * max(1, fmt.value // 8))
        self.x.XFree(data)
        return value

    def title(self, window):
        name = self.property_bytes(window, b"_NET_WM_NAME")
        if name is None:
            name = self.property_bytes(window, b"WM_NAME") or b""
        return name.decode("utf-8", "replace")

    def shown_windows(self):
        """The top-level windows on show, in stacking order."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.x.XDefaultRootWindow(self.dpy),
                                 ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        shown = []
        for window in windows:
            attributes = XWindowAttributes()
            del x_errors[:]
            ok = self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes))
            if ok and not x_errors and attributes.map_state == IS_VIEWABLE \
                    and not attributes.override_redirect:
                shown.append(window)
        return shown

    def grab(self, window, width=FIELD, height=FIELD):
        """The window's top-left pixels as a Frame, or None when it is gone."""
        del x_errors[:]
        image = self.x.XGetImage(self.dpy, window, 0, 0, width, height, 0xFFFFFFFF, 2)
        self.x.XSync(self.dpy, 0)
        if not image or x_errors:
            return None
        img = image.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        frame = Frame(data, img)
        self.x.XDestroyImage(image)
        return frame


class Frame:
    def __init__(self, data, img):
        if img.bits_per_pixel not in (24, 32):
            fail("unexpected %d bits per pixel; run the X server at depth 24" % img.bits_per_pixel)
        self.data = data
        self.width = img.width
        self.height = img.height
        self.stride = img.bytes_per_line
        self.step = img.bits_per_pixel // 8
        self.order = "little" if img.byte_order == 0 else "big"
        self.masks = [(m, (m & -m).bit_length() - 1)
                      for m in (img.red_mask, img.green_mask, img.blue_mask)]

    def pixel(self, x, y):
        at = y * self.stride + x * self.step
        value = int.from_bytes(self.data[at: at + self.step], self.order)
        return tuple((value & m) >> shift for m, shift in self.masks)

    def save_png(self, path):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                row += bytes(self.pixel(x, y))
            rows.append(row)
        write_png(path, self.width, self.height, rows)


def write_ppm(path, frame):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (frame.width, frame.height))
        for y in range(frame.height):
            f.write(b"".join(bytes(frame.pixel(x, y)) for x in range(frame.width)))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    if magic != b"P6" or depth != b"255":
        fail(path + " is no picture written here")
    return int(width), int(height), pixels


def keep_failure_shot(frame):
    path = os.environ.get("RW_FAIL_SHOT")
    if path and frame is not None:
        frame.save_png(path)
        print("xwin: screenshot kept at " + path, file=sys.stderr)


# ---------------------------------------------------------------- checks

def shaken_sources(v):
    """Picture rows (or columns) that field coordinate v may show.

    The block is stretched onto (-c, -b, 500 + d, 500 + a) with each shift
    0 to 9; both the nearest-left and the pixel-centre sampling are allowed.
    """
    found = set()
    for before in range(10):
        for after in range(10):
            size = FIELD + before + after
            for centre in (0.0, 0.5):
                found.add(min(BLOCK - 1, int((v + before + centre) * BLOCK / size)))
    return found


def title_mismatches(frame, picture, points=TITLE_POINTS):
    wrong = []
    for x, y in points:
        want = picture[(x // 10, y // 10)]
        got = frame.pixel(x, y)
        if got != want:
            wrong.append("(%d,%d) shows %s, picture pixel (%d,%d) is %s"
                         % (x, y, got, x // 10, y // 10, want))
    return wrong


def level_mismatches(frame, picture):
    wrong = []
    for x, y in PLAY_POINTS:
        allowed = {picture[(sx, sy)] for sx in shaken_sources(x) for sy in shaken_sources(y)}
        got = frame.pixel(x, y)
        if got not in allowed:
            wrong.append("(%d,%d) shows %s, none of the picture's %s"
                         % (x, y, got, sorted(allowed)))
    return wrong


def edit_text_pixels(frame):
    left, top, right, bottom = EDIT_TEXT_AREA
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if frame.pixel(x, y) != NAVY)


def not_yet_cool(frame):
    """None once the edit box is empty and the first count cell filled: the
    answer was taken as correct. Otherwise what the frame shows instead."""
    typed = edit_text_pixels(frame)
    cell = frame.pixel(*FIRST_COUNT_CELL)
    if typed or cell != FIRST_COUNT_CELL_FILL:
        return ("edit box has %d text pixels, first count cell is %s (filled: %s)"
                % (typed, cell, FIRST_COUNT_CELL_FILL))
    return None


def is_flash(frame, colour=RED):
    return all(frame.pixel(x, y) == colour for x, y in RED_POINTS)


def wait_until(display, window, seconds, test, pause=0.02):
    """Grabs until test(frame) gives no complaint; returns the complaint otherwise."""
    deadline = time.monotonic() + seconds
    frame = None
    while True:
        frame = display.grab(window) or frame
        complaint = "the window is gone" if frame is None else test(frame)
        if not complaint:
            return None, frame
        if time.monotonic() >= deadline:
            return complaint, frame
        time.sleep(pause)


def main(argv):
    if len(argv) < 2:
        fail(__doc__)
    command, args = argv[1], argv[2:]

    if command == "make-bmp":
        if not args or len(args) % 2:
            fail("make-bmp wants OUT BLUE pairs")
        for out, blue in zip(args[0::2], args[1::2]):
            make_bmp(out, int(blue))
        return 0

    display = Display()

    if command == "same-shots":
        first, second = read_ppm(args[0]), read_ppm(args[1])
        if first[:2] != second[:2]:
            fail("%s is %dx%d, %s is %dx%d" % (args[0], first[0], first[1],
                                               args[1], second[0], second[1]))
        width = first[0]
        differ = [i // 3 for i in range(0, len(first[2]), 3)
                  if first[2][i:i + 3] != second[2][i:i + 3]]
        if differ:
            fail("%d pixels differ, the first at (%d,%d)"
                 % (len(differ), differ[0] % width, differ[0] // width))
        return 0

    if command == "keycode":
        keysym = display.x.XStringToKeysym(args[0].encode())
        if not keysym:
            fail("no keysym %s" % args[0])
        print(display.x.XKeysymToKeycode(display.dpy, keysym))
        return 0

    window = int(args[0], 0)

    if command == "close":
        display.close_request(window)
        return 0

    if command == "shot":
        frame = display.grab(window, FIELD + 2, FIELD + 2)
        if frame is None:
            fail("window 0x%x cannot be read" % window)
        frame.save_png(args[1])
        return 0

    if command == "expect-title":
        picture = read_bmp(args[1])
        # The first frames may still be on their way to the screen.
        complaint, frame = wait_until(display, window, 5.0,
                                      lambda f: "; ".join(title_mismatches(f, picture)))
        if complaint:
            keep_failure_shot(frame)
            fail("the field does not show %s magnified ten times: %s" % (args[1], complaint))
        return 0

    if command == "expect-gallery":
        picture = read_bmp(args[1])
        complaint, frame = wait_until(display, window, 5.0,
                                      lambda f: "; ".join(title_mismatches(f, picture, GALLERY_POINTS)))
        if complaint:
            keep_failure_shot(frame)
            fail("the field does not show the gallery's %s: %s" % (args[1], complaint))
        return 0

    if command == "wait-level":
        picture = read_bmp(args[1])
        complaint, frame = wait_until(display, window, float(args[2]),
                                      lambda f: "; ".join(level_mismatches(f, picture)))
        if complaint:
            keep_failure_shot(frame)
            fail("within %ss the field never showed %s magnified and shaken: %s"
                 % (args[2], args[1], complaint))
        return 0

    if command == "wait-word":
        def fresh_word(frame):
            got = frame.pixel(*TIME_BAR_POINT)
            if got not in TIME_BAR_EARLY:
                return "time bar at %s shows %s" % (TIME_BAR_POINT, got)
            return None
        complaint, frame = wait_until(display, window, float(args[1]), fresh_word, pause=0.01)
        if complaint:
            keep_failure_shot(frame)
            fail("no new word within %ss: %s" % (args[1], complaint))
        return 0

    if command == "miss-after-return":
        import subprocess
        started = time.monotonic()
        subprocess.run(["xdotool", "key", "Return"], check=True)
        deadline = started + float(args[1])
        while time.monotonic() < deadline:
            frame = display.grab(window)
            if frame is None:
                fail("window 0x%x is gone" % window)
            if any(frame.pixel(x, y) == RED for x, y in MISS_POINTS):
                print("%.3f" % (time.monotonic() - started))
                return 0
            time.sleep(0.005)
        fail("no \"MISS\" within %ss of RETURN" % args[1])

    if command == "word-starts":
        wanted, deadline = int(args[1]), time.monotonic() + float(args[2])
        starts, was_early = [], True
        while len(starts) < wanted:
            if time.monotonic() > deadline:
                fail("only %d of %d new words within %ss" % (len(starts), wanted, args[2]))
            frame = display.grab(window)
            if frame is None:
                fail("window 0x%x is gone" % window)
            early = frame.pixel(*TIME_BAR_POINT) in TIME_BAR_EARLY
            if early and not was_early:
                starts.append(time.monotonic())
            was_early = early
        print(" ".join("%.4f" % t for t in starts))
        return 0

    if command == "wait-answer":
        def judged(frame):
            if any(frame.pixel(x, y) == RED for x, y in MISS_POINTS):
                return None
            return not_yet_cool(frame)
        complaint, frame = wait_until(display, window, float(args[1]), judged, pause=0.01)
        if complaint:
            keep_failure_shot(frame)
            fail("the answer was judged neither way within %ss: %s" % (args[1], complaint))
        print("miss" if not_yet_cool(frame) else "cool")
        return 0

    if command == "wait-cool":
        complaint, frame = wait_until(display, window, float(args[1]), not_yet_cool, pause=0.01)
        if complaint:
            keep_failure_shot(frame)
            fail("the answer was not taken as correct within %ss: %s" % (args[1], complaint))
        return 0

    if command in ("wait-red", "no-red", "wait-yellow"):
        tries, pause = int(args[1]), float(args[2])
        colour = YELLOW if command == "wait-yellow" else RED
        frame = None
        for attempt in range(tries):
            frame = display.grab(window)
            if frame is None:
                fail("window 0x%x is gone" % window)
            if is_flash(frame, colour):
                if command != "no-red":
                    return 0
                keep_failure_shot(frame)
                fail("grab %d of %d already shows the red full-field flash" % (attempt + 1, tries))
            time.sleep(pause)
        if command != "no-red":
            keep_failure_shot(frame)
            fail("none of %d grabs showed the full-field flash in %s; last one: %s"
                 % (tries, colour, [frame.pixel(x, y) for x, y in RED_POINTS]))
        return 0

    if command == "window-shot":
        attributes = XWindowAttributes()
        if not display.x.XGetWindowAttributes(display.dpy, window, ctypes.byref(attributes)):
            fail("window 0x%x cannot be read" % window)
        # A box may still be on its way to the screen: wait for two grabs alike.
        frame, deadline = None, time.monotonic() + 5.0
        while True:
            last, frame = frame, display.grab(window, attributes.width, attributes.height)
            if frame is None:
                fail("window 0x%x cannot be read" % window)
            if last is not None and last.data == frame.data or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        write_ppm(args[1], frame)
        return 0

    if command in ("wait-box", "no-box"):
        deadline = time.monotonic() + float(args[1])
        while True:
            others = [w for w in display.shown_windows() if w != window]
            if others and command == "wait-box":
                print("0x%x %s" % (others[-1], display.title(others[-1])))
                return 0
            if not others and command == "no-box":
                return 0
            if time.monotonic() >= deadline:
                if command == "no-box":
                    fail("a further window still shows: 0x%x %r"
                         % (others[-1], display.title(others[-1])))
                fail("no window besides 0x%x showed within %ss" % (window, args[1]))
            time.sleep(0.05)

    fail("unknown command " + command)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
