#!/usr/bin/env python3
"""Writes hostile pexavine.dat archives for the memory measurement.

    hostile_archives.py DATA_DIR OUT_DIR [NAME...]

With NAMEs (such as zlib-bomb-1000MB), only those archives are written.

Each archive holds the real assets of DATA_DIR (zlib-packed), with one
thing made hostile:

    zlib-bomb-<N>MB     data/relukka.raw announces N MB and its zlib stream
                        really inflates to N MB of zeros
    hidden-bomb-100MB   data/relukka.raw announces its real size and its
                        packed run is small enough for that size, but its
                        zlib stream inflates to 100 MB of zeros
    dir-bomb-<N>MB      the directory announces N MB and its zlib stream
                        inflates to the real records followed by zeros
    million-names       a million more names, all pointing at one record

The zlib streams are made without compressing gigabytes: a block of zeros
ended by a full flush is repeated, since a full flush resets the
compressor, and the stream is closed by hand with an empty final block and
the checksum.
"""
import os
import struct
import sys
import zlib

MB = 1000 * 1000
CHUNK = 1 << 20
# The demo's resources: the pictures of the one list, and the tunnel table.
PICTURE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "pictures.txt")
with open(PICTURE_LIST) as listed:
    NAMES = [line.split()[0] for line in listed if line.split() and not line.startswith("#")]
NAMES.append("data/precalctube.dat")
# An empty fixed-Huffman block with the final bit set, byte aligned.
FINAL_EMPTY_BLOCK = b"\x03\x00"


def zlib_run(data):
    """The zlib filter's stored form: the length, then the stream."""
    return struct.pack("<I", len(data)) + zlib.compress(data, 9)


def zeros_stream(prefix, zero_bytes):
    """A zlib stream of prefix followed by zero_bytes zeros."""
    compressor = zlib.compressobj(9)
    head = compressor.compress(prefix) + compressor.flush(zlib.Z_FULL_FLUSH)
    whole, rest = divmod(zero_bytes, CHUNK)
    block = compressor.compress(bytes(CHUNK)) + compressor.flush(zlib.Z_FULL_FLUSH)
    again = compressor.compress(bytes(CHUNK)) + compressor.flush(zlib.Z_FULL_FLUSH)
    assert block == again, "a full flush must make the same block again"
    tail = compressor.compress(bytes(rest)) + compressor.flush(zlib.Z_FULL_FLUSH) if rest else b""
    checksum = zlib.adler32(prefix)
    zeros = bytes(CHUNK)
    for _ in range(whole):
        checksum = zlib.adler32(zeros, checksum)
    checksum = zlib.adler32(bytes(rest), checksum)
    return head + block * whole + tail + FINAL_EMPTY_BLOCK + struct.pack(">I", checksum)


def container(resources, directory_run, directory_size):
    """resources: (name, entry size, stored run). directory_run: None to
    store the real records zlib-packed, else (stored run, announced size)."""
    body = b""
    records = b""
    offset = 12
    for name, size, run in resources:
        body += struct.pack("<I", len(run)) + run
        encoded = name.encode()
        records += struct.pack("<IIIH", size, offset, 1, len(encoded)) + encoded
        offset += 4 + len(run)
    if directory_run is None:
        directory_run, directory_size = zlib_run(records), len(records)
    elif callable(directory_run):
        directory_run = directory_run(records)
    header = b"ZEP3" + struct.pack("<II", offset, directory_size)
    return header + body + struct.pack("<II", 1, len(directory_run)) + directory_run


def real_resources(data_dir):
    resources = []
    for name in NAMES:
        with open(os.path.join(data_dir, os.path.basename(name)), "rb") as f:
            data = f.read()
        resources.append((name, len(data), zlib_run(data)))
    return resources


def main():
    data_dir, out_dir, wanted = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    os.makedirs(out_dir, exist_ok=True)
    real = real_resources(data_dir)

    def needed(name):
        return not wanted or name in wanted

    def write(name, data):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)

    # Check the stream maker once against zlib itself, on a small size.
    small = zeros_stream(b"abc", 3 * CHUNK + 5)
    assert zlib.decompress(small) == b"abc" + bytes(3 * CHUNK + 5)

    for megabytes in (256, 512, 1000, 2000):
        if not needed("zlib-bomb-%dMB" % megabytes):
            continue
        size = megabytes * MB
        bomb = struct.pack("<I", size) + zeros_stream(b"", size)
        resources = [(n, size, bomb) if n == "data/relukka.raw" else (n, s, r) for n, s, r in real]
        write("zlib-bomb-%dMB.dat" % megabytes, container(resources, None, 0))

    if needed("hidden-bomb-100MB"):
        resources = [(n, s, struct.pack("<I", s) + zeros_stream(b"", 100 * MB))
                     if n == "data/relukka.raw" else (n, s, r) for n, s, r in real]
        write("hidden-bomb-100MB.dat", container(resources, None, 0))

    for megabytes in (64, 512, 2000):
        if not needed("dir-bomb-%dMB" % megabytes):
            continue
        size = megabytes * MB

        def directory(records, size=size):
            return struct.pack("<I", size) + zeros_stream(records, size - len(records))
        write("dir-bomb-%dMB.dat" % megabytes, container(real, directory, size))

    if not needed("million-names"):
        return
    # One more name per record, all pointing at the picture's record.
    names = real + [("data/n%07d.raw" % i, real[1][1], None) for i in range(1000000)]
    body = b""
    records = []
    offsets = {}
    offset = 12
    for name, size, run in real:
        offsets[name] = offset
        body += struct.pack("<I", len(run)) + run
        offset += 4 + len(run)
    for name, size, run in names:
        encoded = name.encode()
        target = offsets.get(name, offsets["data/relukka.raw"])
        records.append(struct.pack("<IIIH", size, target, 1, len(encoded)) + encoded)
    records = b"".join(records)
    directory_run = zlib_run(records)
    write("million-names.dat", b"ZEP3" + struct.pack("<II", offset, len(records)) + body +
          struct.pack("<II", 1, len(directory_run)) + directory_run)


if __name__ == "__main__":
    main()
