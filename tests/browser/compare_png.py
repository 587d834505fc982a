#!/usr/bin/env python3
"""Compares two PNG pictures of the same size, each put onto white: prints the share of
pixels whose colour differs by more than a threshold in any channel, and the mean
difference. Reads the PNG itself (8-bit grey, RGB, grey+alpha or RGBA, not interlaced),
so that it needs nothing beyond Python."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG')
    at, idat, width, height, depth, colour, interlace = 8, b'', 0, 0, 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
        at += 12 + length
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(path + ': a PNG kind this reader does not take')
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(row)
        previous = row
    # Onto white, as RGB.
    pixels = []
    for row in rows:
        out = []
        for x in range(width):
            px = row[x * channels:(x + 1) * channels]
            if channels == 1:
                rgb, alpha = (px[0],) * 3, 255
            elif channels == 2:
                rgb, alpha = (px[0],) * 3, px[1]
            elif channels == 3:
                rgb, alpha = tuple(px), 255
            else:
                rgb, alpha = tuple(px[:3]), px[3]
            out.append(tuple((v * alpha + 255 * (255 - alpha)) // 255 for v in rgb))
        pixels.append(out)
    return width, height, pixels


def main():
    first, second = sys.argv[1], sys.argv[2]
    threshold = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    w1, h1, p1 = read_png(first)
    w2, h2, p2 = read_png(second)
    if (w1, h1) != (w2, h2):
        print(f'sizes differ: {w1}x{h1} and {w2}x{h2}')
        return 1
    differing, total = 0, 0
    for r1, r2 in zip(p1, p2):
        for a, b in zip(r1, r2):
            d = max(abs(x - y) for x, y in zip(a, b))
            total += d
            differing += d > threshold
    print(f'{differing / (w1 * h1) * 100:.3f} {total / (w1 * h1 * 255) * 100:.3f}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
