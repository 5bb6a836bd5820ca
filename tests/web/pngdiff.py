"""Reads 8-bit PNG files with the standard library only, and compares two pictures."""
import struct
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or interlace or ctype not in (2, 6):
                raise ValueError(path + ": only 8-bit RGB/RGBA non-interlaced pictures are read")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def sample(picture, step=8):
    """RGB triples on a grid, every `step` pixels."""
    width, height, bpp, rows = picture
    out = []
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            out.append(tuple(row[x * bpp:x * bpp + 3]))
    return out


def distinct_colours(picture, step=8):
    return len(set((r >> 3, g >> 3, b >> 3) for r, g, b in sample(picture, step)))


def mean_difference(a, b, step=8):
    """Mean absolute channel difference (0..255) of two same-sized pictures on a sample grid."""
    if a[:2] != b[:2]:
        raise ValueError("pictures differ in size: %s and %s" % (a[:2], b[:2]))
    sa, sb = sample(a, step), sample(b, step)
    total = sum(abs(x - y) for pa, pb in zip(sa, sb) for x, y in zip(pa, pb))
    return total / (3.0 * len(sa))
