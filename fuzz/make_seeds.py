#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed inputs of the fuzz targets, one folder per target under
OUT. Unit seeds are a selector byte (the options, see
subpicture_unit_fuzzer.cpp) followed by one subpicture unit: units spumux
authors from drawn images when spumux and ffmpeg are installed, and units
put together here by hand for what spumux never writes (forced display,
fades, scrolls, changes of colour and contrast). Bitmap seeds are small
4-bit and 8-bit Windows bitmaps. The seeds of the disc parsers come from
disc_seeds.py.

    fuzz/make_seeds.py OUT [--discs DIR]

With --discs, the IFO and VOB files of every VIDEO_TS folder under DIR (the
test discs) become seeds too.
"""

import argparse
import os
import shutil
import struct
import subprocess
import tempfile

import disc_seeds

# Selector bits: fade and scroll parsing, then the video height and frame
# rate of a PAL and of an NTSC disc.
PARSE_EFFECTS = 0x03
PAL = 0x00
NTSC = 1 << 3 | 1 << 5

# Display control commands.
FORCED_START, START, STOP = 0x00, 0x01, 0x02
SET_COLOUR, SET_CONTRAST, SET_AREA, SET_FIELDS = 0x03, 0x04, 0x05, 0x06
CHANGE_COLOUR_CONTRAST, END = 0x07, 0xFF


def u16(value):
    return struct.pack(">H", value)


def set_area(x1, x2, y1, y2):
    return bytes([SET_AREA, x1 >> 4, (x1 & 0xF) << 4 | x2 >> 8, x2 & 0xFF,
                  y1 >> 4, (y1 & 0xF) << 4 | y2 >> 8, y2 & 0xFF])


def field(lines):
    """A field whose lines each show runs of 3 pixels in values 1 and 2,
    then value 3 to the line end (a 4-bit code, a 4-bit code, the 16-bit
    to-the-end code)."""
    return bytes([0xDE, 0x00, 0x03]) * lines


def unit(top, bottom, sequences):
    """Header, fields and control sequences, each pointing to the next and
    the last to itself; `sequences` holds (delay, commands) pairs."""
    body = bytearray(top + bottom)
    first = 4 + len(body)
    for index, (delay, commands) in enumerate(sequences):
        if index == 0:
            commands = bytes([SET_FIELDS]) + u16(4) + u16(4 + len(top)) + commands
        start = 4 + len(body)
        end = start + 4 + len(commands) + 1
        following = end if index + 1 < len(sequences) else start
        body += u16(delay) + u16(following) + commands + bytes([END])
    return u16(4 + len(body)) + u16(first) + bytes(body)


def hand_made_units():
    top, bottom = field(5), field(5)
    palette = bytes([SET_COLOUR, 0x01, 0x23, SET_CONTRAST, 0xFF, 0xF0])
    area = set_area(10, 49, 20, 29)
    return {
        "plain": unit(top, bottom, [(0, palette + area + bytes([START])),
                                    (100, bytes([STOP]))]),
        "forced": unit(top, bottom, [(0, palette + area + bytes([FORCED_START])),
                                     (50, bytes([STOP]))]),
        "fade": unit(top, bottom, [
            (0, palette + area + bytes([START, SET_CONTRAST, 0x00, 0x00])),
            (10, bytes([SET_CONTRAST, 0x77, 0x70])),
            (20, bytes([SET_CONTRAST, 0xFF, 0xF0])),
            (200, bytes([STOP]))]),
        "scroll": unit(top, bottom, [
            (0, palette + set_area(10, 49, 100, 109) + bytes([START])),
            (5, set_area(10, 49, 98, 107)),
            (10, set_area(10, 49, 96, 105)),
            (80, bytes([STOP]))]),
        "colour_contrast_change": unit(top, bottom, [
            (0, palette + area + bytes([START, CHANGE_COLOUR_CONTRAST]) + u16(6)
             + bytes([0x0F, 0xFF, 0xFF, 0xFF])),
            (60, bytes([STOP]))]),
    }


def ppm(width, height):
    """A picture in white, black, red and blue with a red border."""
    colours = [b"\xff\xff\xff", b"\x00\x00\x00", b"\xff\x00\x00", b"\x00\x00\xff"]
    pixels = bytearray()
    for row in range(height):
        for column in range(width):
            if row in (0, height - 1) or column in (0, width - 1):
                key = 2
            elif (column // 3 + row // 5) % 4 == 1:
                key = 1
            elif (column // 7) % 5 == 2:
                key = 3
            else:
                key = 0
            pixels += colours[key]
    return b"P6 %d %d 255\n" % (width, height) + bytes(pixels)


def extract_units(program_stream):
    """The payloads of private stream 1 sub-stream 0x20, joined and cut
    into units by their size fields."""
    ps, stream, at = program_stream, bytearray(), 0
    while at + 6 <= len(ps):
        if ps[at:at + 3] != b"\x00\x00\x01":
            at += 1
            continue
        stream_id = ps[at + 3]
        if stream_id == 0xBA:
            at += 14 + (ps[at + 13] & 7 if at + 13 < len(ps) else 0)
            continue
        if stream_id == 0xB9:
            at += 4
            continue
        end = min(len(ps), at + 6 + (ps[at + 4] << 8 | ps[at + 5]))
        if stream_id == 0xBD and at + 9 < end:
            payload = at + 9 + ps[at + 8]
            if payload < end and ps[payload] == 0x20:
                stream += ps[payload + 1:end]
        at = end
    units, start = [], 0
    while start + 2 <= len(stream):
        size = stream[start] << 8 | stream[start + 1]
        if size == 0:
            break
        units.append(bytes(stream[start:start + size]))
        start += size
    return units


def spumux_units(system, lines, images):
    """Units spumux authors for `images` ((width, height, x, y) each)."""
    if not (shutil.which("spumux") and shutil.which("ffmpeg")):
        return []
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "check": True}
    rate = "25" if system == "PAL" else "30000/1001"
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["ffmpeg", "-y", "-f", "lavfi", "-i", f"color=black:s=720x{lines}:r={rate}",
                        "-t", str(2 * len(images) + 1), "-c:v", "mpeg2video", "-b:v", "1M",
                        "-f", "dvd", os.path.join(folder, "video.mpg")], **quiet)
        script = "<subpictures><stream>\n"
        for index, (width, height, x, y) in enumerate(images):
            image = os.path.join(folder, f"image{index}")
            with open(image + ".ppm", "wb") as out:
                out.write(ppm(width, height))
            subprocess.run(["ffmpeg", "-y", "-i", image + ".ppm", image + ".png"], **quiet)
            script += (f'<spu start="00:00:0{2 * index + 1}.00" end="00:00:0{2 * index + 2}.00" '
                       f'image="{image}.png" xoffset="{x}" yoffset="{y}"/>\n')
        with open(os.path.join(folder, "spu.xml"), "w") as out:
            out.write(script + "</stream></subpictures>\n")
        with open(os.path.join(folder, "video.mpg"), "rb") as video, \
                open(os.path.join(folder, "muxed.mpg"), "wb") as muxed:
            subprocess.run(["spumux", "-s", "0", os.path.join(folder, "spu.xml")], stdin=video,
                           stdout=muxed, stderr=subprocess.DEVNULL, check=True,
                           env=dict(os.environ, VIDEO_FORMAT=system))
        with open(os.path.join(folder, "muxed.mpg"), "rb") as muxed:
            return extract_units(muxed.read())


def bitmap(width, height, bit_count, pixels, compression=0, colours_used=None):
    """A bottom-up Windows bitmap; `pixels` are its rows, padded here."""
    palette_size = 1 << bit_count
    stride = (width * bit_count + 31) // 32 * 4
    rows = b"".join(row.ljust(stride, b"\x00") for row in pixels) if compression == 0 else pixels
    offset = 14 + 40 + 4 * palette_size
    palette = b"".join(bytes([i * 16 % 256, 255 - i, i, 0]) for i in range(palette_size))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, compression, len(rows),
                       2835, 2835, palette_size if colours_used is None else colours_used, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + palette + rows


def bitmaps():
    return {
        "four_bit": bitmap(8, 4, 4, [bytes([0x01, 0x23, 0x45, 0x67])] * 4),
        "four_bit_odd_width": bitmap(5, 3, 4, [bytes([0x12, 0x21, 0x30])] * 3),
        "four_bit_no_colour_count": bitmap(4, 2, 4, [bytes([0xFF, 0x00])] * 2, colours_used=0),
        "eight_bit": bitmap(7, 3, 8, [bytes([0, 0, 0, 5, 5, 9, 200])] * 3),
        "rle8": bitmap(4, 2, 8, bytes([4, 1, 0, 0, 4, 2, 0, 1]), compression=1),
    }


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("out")
    parser.add_argument("--discs", help="folder holding VIDEO_TS folders")
    arguments = parser.parse_args()
    units_folder = os.path.join(arguments.out, "subpicture_unit")
    for name, data in hand_made_units().items():
        write(units_folder, name, bytes([PAL | PARSE_EFFECTS]) + data)
        write(units_folder, name + "_ntsc", bytes([NTSC]) + data)
    authored = {"pal": ("PAL", 576, [(64, 32, 10, 20), (200, 40, 400, 500)], PAL),
                "ntsc": ("NTSC", 480, [(720, 20, 0, 450), (32, 64, 680, 0)], NTSC)}
    for name, (system, lines, images, selector) in authored.items():
        for index, data in enumerate(spumux_units(system, lines, images)):
            write(units_folder, f"spumux_{name}_{index}", bytes([selector]) + data)
    for name, data in bitmaps().items():
        write(os.path.join(arguments.out, "bitmap_rle"), name + ".bmp", data)
    for target, name, data in disc_seeds.seeds(arguments.discs):
        write(os.path.join(arguments.out, target), name, data)


if __name__ == "__main__":
    main()
