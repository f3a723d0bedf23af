# SPDX-License-Identifier: GPL-2.0-or-later
"""Seeds of the targets that read disc files and the files made from them:
hand-made ones always, streams ffmpeg encodes when it is installed, and the
files of test discs when a folder of them is given."""

import hashlib
import json
import os
import shutil
import struct
import subprocess
import tempfile

PACK = 2048
# Selector bytes (see each target's source).
PACK_RUN_TAKE_ALL = 0x01
SCAN_QUICK, SCAN_FULL = 0x00, 0x01
AUDIO_AC3, AUDIO_DTS, AUDIO_MPA_ALL_FRAMES, AUDIO_WAV = 0x00, 0x01, 0x06, 0x03
FRAMES_AC3, FRAMES_DTS, FRAMES_MPA, FIRST_ACCESS_UNIT, CUT, LPCM_CUT = range(6)


def pack_header(scr=0):
    """An MPEG-2 pack header without stuffing, 10.08 Mbit/s."""
    base = scr & 0x1FFFFFFFF
    scr_bytes = bytes([0x44 | (base >> 27 & 0x38) | (base >> 28 & 0x03),
                       base >> 20 & 0xFF, (base >> 12 & 0xF8) | 0x04 | (base >> 13 & 0x03),
                       base >> 5 & 0xFF, (base << 3 & 0xF8) | 0x04, 0x01])
    return b"\x00\x00\x01\xba" + scr_bytes + bytes([0x01, 0x89, 0xC3, 0xF8])


def pes(stream_id, payload, pts=None):
    if pts is None:
        header = bytes([0x81, 0x00, 0x00])
    else:
        header = bytes([0x81, 0x80, 0x05, 0x21 | (pts >> 29 & 0x0E), pts >> 22 & 0xFF,
                        (pts >> 14 & 0xFE) | 1, pts >> 7 & 0xFF, (pts << 1 & 0xFE) | 1])
    body = header + payload
    return b"\x00\x00\x01" + bytes([stream_id]) + struct.pack(">H", len(body)) + body


def padded_pack(packets, scr=0):
    data = pack_header(scr) + b"".join(packets)
    room = PACK - len(data)
    if room >= 6:
        data += b"\x00\x00\x01\xbe" + struct.pack(">H", room - 6) + b"\xff" * (room - 6)
    return data.ljust(PACK, b"\xff")


def navigation_pack(vob_id, cell_id, vobu_end):
    """A navigation pack: the system header, then PCI and DSI of 980 and 1018
    bytes with their sub-stream numbers; the DSI names the VobID, the CellID
    and the VOBU's last sector."""
    system_header = b"\x00\x00\x01\xbb\x00\x12" + bytes(
        [0x80, 0x01, 0x89, 0x04, 0xE1, 0xFF, 0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20,
         0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02])
    pci = bytearray(979)
    dsi = bytearray(1017)
    struct.pack_into(">I", dsi, 8, vobu_end)
    struct.pack_into(">H", dsi, 24, vob_id)
    dsi[27] = cell_id
    return pack_header() + system_header + (
        b"\x00\x00\x01\xbf" + struct.pack(">H", 980) + b"\x00" + pci +
        b"\x00\x00\x01\xbf" + struct.pack(">H", 1018) + b"\x01" + dsi)


def hand_made_vob():
    packs = []
    for vobu in range(3):
        packs.append(navigation_pack(1, 1 + vobu // 2, 2))
        packs.append(padded_pack([pes(0xE0, b"\x00\x00\x01\xb3" + bytes(60), 90000 * vobu)]))
        packs.append(padded_pack([pes(0xBD, b"\x80\x01\x00\x01\x0b\x77" + bytes(200), 3000)]))
    return b"".join(packs)


def ifo_header(identifier):
    header = bytearray(PACK * 2)
    header[0:12] = identifier
    struct.pack_into(">I", header, 0x1C, 1)      # last sector of the IFO
    struct.pack_into(">I", header, 0xC4, 1)      # a table at sector 1
    struct.pack_into(">I", header, 0xC8, 1)
    struct.pack_into(">I", header, 0x80, 0x3FF)  # end byte of the header
    return bytes(header)


def vnf_cache():
    header = bytearray(443)
    struct.pack_into("<IIIB", header, 113, 25, 2, 0, 0)
    struct.pack_into("<II", header, 141, 720, 576)
    records = b""
    for tag, size in ((179, 52), (194, 52), (195, 36), (184, 40), (203, 52), (201, 80),
                      (14, 0), (15, 0), (203, 52), (183, 4), (209, 0)):
        records += struct.pack("<H", tag) + bytes(range(size))
    return bytes(header) + records


def hlt2_file(buttons=2):
    record = bytearray(273)
    record[5] = 1
    record[210] = buttons
    struct.pack_into("<IIII", record, 231, buttons, 1, 0, 0)
    struct.pack_into("<III", record, 247, 1, 1, 0)
    struct.pack_into("<II", record, 259, 0, 90000)
    entries = b""
    for number in range(1, buttons + 1):
        entry = bytearray(73)
        struct.pack_into("<II", entry, 0, number, 1)
        struct.pack_into("<iiii", entry, 9, 100, 100 * number, 300, 100 * number + 40)
        entries += bytes(entry)
    return struct.pack("<I", 2) + (bytes(record) + entries) * 2


def settings_file():
    options = {name: 1 for name in (
        "ExtractMenus", "ExtractTitles", "CorrectAC3Header", "DeletePCM", "SetFolder",
        "ScriptNameAsFolder", "ShowErrorMsg", "AddSE", "FullScan", "CellSeamlessFlag",
        "SUPMode", "RLECompression", "Scenarist", "RunScenarist", "ScenaristVersion",
        "ActivePage", "LogVisible", "TitleMakeSup", "TitleMode", "TitlePTSMode", "MenuMode",
        "MenuPTSMode", "AutoSaveLog", "MemoryManager", "MainTop", "MainLeft", "LogTop")}
    options.update({"LastOpenProjectPath": "/home/user/projects/", "FolderCount": 2,
                    "LastFolder1": "/media/dvd/VIDEO_TS", "LastFolder2": "/tmp/disc",
                    "ScenaristProjectFolder": "C:\\\\Scenarist\\\\", "Version": 2,
                    "Position": {"FormMain": {"FormMain_Top": 10, "FormMain_Left": 20}}})
    batch = dict(options, OpenPath="/media/dvd/VIDEO_TS/VIDEO_TS.IFO")
    tree = {"Software": {"Kestrune": {"Tarvella 2.0": options, "Batch for Tarvella 2.0": {
        "1.0": {"Std_Active": batch}}}}}
    return json.dumps(tree, indent=1).encode()


def hand_made():
    vob = hand_made_vob()
    yield "ifo_file", "vmg_header", ifo_header(b"DVDVIDEO-VMG")
    yield "ifo_file", "vts_header", ifo_header(b"DVDVIDEO-VTS")
    yield "pack_run", "hand_made", bytes([PACK_RUN_TAKE_ALL]) + vob
    yield "vob_scanner", "quick", bytes([SCAN_QUICK, 0]) + vob
    yield "vob_scanner", "full_split", bytes([SCAN_FULL, 4]) + vob
    yield "m2v_walk", "headers", bytes([0]) + (
        b"\x00\x00\x01\xb3\x2d\x02\x40\x33\x24\x9f\x23\x81" +
        b"\x00\x00\x01\xb5\x14\x8a\x00\x01\x00\x00" +
        b"\x00\x00\x01\xb8\x00\x08\x00\x40" +
        b"\x00\x00\x01\x00\x00\x0f\xff\xf8" + b"\x00\x00\x01\xb5\x8f\xff\xf3\x41\x80" +
        b"\x00\x00\x01\x01" + bytes(range(1, 64)) + b"\x00\x00\x01\xb7")
    yield "vnf_cache", "records", vnf_cache()
    yield "hlt2", "two_records", hlt2_file()
    yield "settings_file", "registry.json", settings_file()
    yield "audio_packet_frames", "cut", bytes([CUT]) + struct.pack(
        "<6d", 1000.0, 1032.0, 1064.0, 1096.0, 1120.0, 1050.0)
    yield "audio_packet_frames", "lpcm_cut", bytes([LPCM_CUT, 0x04, 0x07, 0xD0, 0]) + struct.pack(
        "<2d", 1000.0, 1005.0)
    yield "audio_packet_frames", "first_access_unit", bytes([FIRST_ACCESS_UNIT, 2, 0, 5])


def ffmpeg_streams():
    """Short streams of each audio format and an MPEG-2 video, or none."""
    if not shutil.which("ffmpeg"):
        return {}
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    tone = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.3", "-ac", "2"]
    commands = {
        "ac3": tone + ["-c:a", "ac3", "-b:a", "192k", "-f", "ac3"],
        "dts": tone + ["-strict", "-2", "-c:a", "dca", "-f", "dts"],
        "mpa": tone + ["-c:a", "mp2", "-b:a", "192k", "-f", "mp2"],
        "wav": tone + ["-c:a", "pcm_s16le", "-f", "wav"],
        "m2v": ["-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=0.4",
                "-c:v", "mpeg2video", "-g", "6", "-bf", "2", "-b:v", "500k", "-f", "mpeg2video"],
    }
    streams = {}
    with tempfile.TemporaryDirectory() as folder:
        for name, arguments in commands.items():
            out = os.path.join(folder, name)
            if subprocess.run(["ffmpeg", "-y"] + arguments + [out], **quiet).returncode == 0:
                with open(out, "rb") as stream:
                    streams[name] = stream.read()
    return streams


def encoded():
    streams = ffmpeg_streams()
    selectors = {"ac3": AUDIO_AC3, "dts": AUDIO_DTS, "mpa": AUDIO_MPA_ALL_FRAMES,
                 "wav": AUDIO_WAV}
    frames = {"ac3": FRAMES_AC3, "dts": FRAMES_DTS, "mpa": FRAMES_MPA}
    for name, data in streams.items():
        if name == "m2v":
            yield "m2v_walk", "ffmpeg", bytes([0]) + data[:200_000]
            yield "m2v_walk", "ffmpeg_small_reads", bytes([0x04 * 3]) + data[:40_000]
            continue
        yield "audio_readers", "ffmpeg_" + name, bytes([selectors[name]]) + data[:30_000]
        if name in frames:
            yield "audio_packet_frames", "ffmpeg_" + name, bytes([frames[name]]) + data[3:2016]


def disc_files(discs):
    """(disc, path) of every IFO and VOB file under `discs`."""
    for folder, _, names in sorted(os.walk(discs)):
        for name in sorted(names):
            if name.upper().endswith((".IFO", ".VOB")):
                yield os.path.relpath(folder, discs), os.path.join(folder, name)


def read_start(path, size):
    with open(path, "rb") as file:
        return file.read(size)


def from_discs(discs):
    seen = set()
    for disc, path in disc_files(discs):
        name = (disc.replace(os.sep, "_") + "_" + os.path.basename(path)).lower()
        if path.upper().endswith(".IFO"):
            data = read_start(path, 1 << 20)
            digest = hashlib.sha1(data).digest()
            if digest not in seen:
                seen.add(digest)
                yield "ifo_file", name, data
            continue
        # A few VOBUs are enough for the parsers; longer inputs only slow
        # every execution down.
        data = read_start(path, 64 * PACK)
        data = data[:len(data) // PACK * PACK]
        if not data or not os.path.basename(path).upper().endswith(("_0.VOB", "_1.VOB")):
            continue
        yield "pack_run", name, bytes([PACK_RUN_TAKE_ALL]) + data[:32 * PACK]
        yield "vob_scanner", name, bytes([SCAN_QUICK, 0]) + data
        yield "vob_scanner", name + "_full_split", bytes([SCAN_FULL, 40]) + data


def seeds(discs=None):
    """(target, name, bytes) of every seed."""
    yield from hand_made()
    yield from encoded()
    if discs and os.path.isdir(discs):
        yield from from_discs(discs)
