#!/usr/bin/python3
"""Reads a saved Orvanta document with olefile, an independent reader of
compound files, and checks its tree, the sizes of its streams and that the
drawing list, the drawing storages and their object streams agree."""
import struct
import sys

import olefile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main(path):
    if not olefile.isOleFile(path):
        fail("not a compound file")
    ole = olefile.OleFileIO(path)
    names = {"/".join(entry) for entry in ole.listdir(streams=True, storages=True)}

    sizes = {"OVHeader": 36, "OVDefaults": 723, "OVColorTable": 708, "OVDefFields": 56}
    for name, size in sizes.items():
        if name not in names:
            fail("no stream " + name)
        if ole.get_size(name) != size:
            fail("%s is %d bytes, not %d" % (name, ole.get_size(name), size))
    for name in ("OVDataBase/DataBase_Fields", "CustomSyms", "OVDrawingList"):
        if name not in names:
            fail("no stream " + name)

    header = ole.openstream("OVHeader").read()
    signature, major, minor, creator, writer, created, saved, top, master, count = struct.unpack(
        "<4sHHIIIIiii", header)
    if signature != b"OVoc" or (major, minor) != (3, 0):
        fail("header %r %d.%d" % (signature, major, minor))
    if creator != 0x4D530032 or writer != 0x4D530032 or saved < created:
        fail("creator codes or times")
    if ole.openstream("OVDefaults").read()[722] != 0:
        fail("the defaults do not end in 0")
    if struct.unpack("<i", ole.openstream("OVDefFields").read()[:4])[0] != 14:
        fail("key table count")

    custom = ole.openstream("CustomSyms").read()
    entries = struct.unpack("<i", custom[:4])[0]
    ids = struct.unpack("<%di" % ((len(custom) - 4) // 4), custom[4:])
    if len(ids) > entries or any(i <= 256 for i in ids):
        fail("custom shape list")

    listing = ole.openstream("OVDrawingList").read()
    at = 0
    numbers = []
    for _ in range(count):
        number = struct.unpack_from("<i", listing, at)[0]
        at += 4 + 84
        title_length = struct.unpack_from("<i", listing, at)[0]
        at += 4 + title_length
        objects = struct.unpack_from("<i", listing, at)[0]
        at += 4
        numbers.append(number)
        storage = "OVDrawing_%d" % number
        stream = storage + "/Drawing_Objects"
        if stream not in names:
            fail("no " + stream)
        data = ole.openstream(stream).read()
        pos = 0
        for _ in range(objects):
            object_id = struct.unpack_from("<i", data, pos)[0]
            kind = struct.unpack_from("<i", data, pos + 4 + 2)[0]
            pos += 4 + 124
            length = struct.unpack_from("<i", data, pos)[0]
            pos += 4
            if struct.unpack_from("<I", data, pos)[0] != length:
                fail("fields record length of object %d" % object_id)
            pos += length
            if kind == 13:
                bitmap = "%s/OVBitmap_%d/Bitmap_Data" % (storage, object_id)
                if bitmap not in names:
                    fail("no " + bitmap)
                width, height, row_bytes = struct.unpack_from("<iii", ole.openstream(bitmap).read(), 4)
                bits = ole.openstream(bitmap).read()[24:]
                if len(bits) < row_bytes * height:
                    fail("bitmap bits cut short")
        if pos != len(data):
            fail("objects stream of drawing %d has %d bytes left" % (number, len(data) - pos))
    if at != len(listing):
        fail("drawing list has bytes left")
    if len(set(numbers)) != len(numbers) or numbers[0] != top:
        fail("drawings %r" % numbers)
    stored = {n.split("/")[0] for n in names if n.startswith("OVDrawing_")}
    if stored != {"OVDrawing_%d" % n for n in numbers}:
        fail("drawing storages %r" % sorted(stored))
    print("PASS: %d drawings, %d custom shapes" % (count, len(ids)))


if __name__ == "__main__":
    main(sys.argv[1])
