# SPDX-License-Identifier: GPL-2.0-or-later
"""Reads every bitmap the sample writer makes with Pillow and compares the
pixels with the ones it was given.

Usage: check_bitmaps_with_pil.py BITMAP_SAMPLES_PROGRAM
"""

import pathlib
import struct
import subprocess
import sys
import tempfile

from PIL import Image

KEY_COLOURS = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 0, 255)]
VARIANTS = ["4bit", "rle8", "same", "8bit", "8bit-rle8"]
EXPECTED_COMPRESSION = {"4bit": 0, "rle8": 1, "same": 1, "8bit": 0, "8bit-rle8": 1}


def expected_pixels(path):
    data = path.read_bytes()
    width, height = struct.unpack_from("<II", data)
    return width, height, list(data[8:])


def problems_of(bitmap, width, height, pixels, variant):
    with Image.open(bitmap) as image:
        image.load()
        if image.format != "BMP" or image.mode != "P":
            return [f"{bitmap.name}: read as {image.format} {image.mode}"]
        if image.size != (width, height):
            return [f"{bitmap.name}: size {image.size}, not {(width, height)}"]
        found = []
        if image.info.get("compression") != EXPECTED_COMPRESSION[variant]:
            found.append(f"{bitmap.name}: compression {image.info.get('compression')}")
        indexes = list(image.getdata())
        if indexes != pixels:
            first = next(i for i, (a, b) in enumerate(zip(indexes, pixels)) if a != b)
            found.append(
                f"{bitmap.name}: pixel ({first % width}, {first // width}) is "
                f"{indexes[first]}, not {pixels[first]}")
        colours = list(image.convert("RGB").getdata())
        for index, (value, colour) in enumerate(zip(pixels, colours)):
            if value < len(KEY_COLOURS) and colour != KEY_COLOURS[value]:
                found.append(f"{bitmap.name}: pixel {index} has colour {colour}")
                break
        return found


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([program, folder], check=True)
        samples = sorted(pathlib.Path(folder).glob("*.pixels"))
        problems = []
        checked = 0
        for sample in samples:
            width, height, pixels = expected_pixels(sample)
            for variant in VARIANTS:
                bitmap = sample.with_name(f"{sample.stem}-{variant}.bmp")
                problems += problems_of(bitmap, width, height, pixels, variant)
                checked += 1
        for problem in problems:
            print(problem)
        if not samples or problems:
            print(f"{len(problems)} problems in {checked} bitmaps")
            return 1
        print(f"Pillow read all {checked} bitmaps to the expected pixels")
        return 0


if __name__ == "__main__":
    sys.exit(main())
