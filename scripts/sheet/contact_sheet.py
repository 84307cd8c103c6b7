#!/usr/bin/env python3
"""A contact sheet of PNG screenshots: contact_sheet.py OUT.png COLUMNS DIVISOR IN.png ...
(8-bit RGB/RGBA, non-interlaced PNGs; DIVISOR shrinks each side by that whole number)"""
import sys, zlib, struct

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos+4]); kind = data[pos+4:pos+8]; body = data[pos+8:pos+8+n]; pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, inter = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and inter == 0 and ctype in (2, 6), (path, depth, ctype, inter)
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT': idat += body
    raw = zlib.decompress(idat); stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y*(stride+1)]; line = bytearray(raw[y*(stride+1)+1:(y+1)*(stride+1)])
        for i in range(stride):
            a = line[i-bpp] if i >= bpp else 0; b = prev[i]; c = prev[i-bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, bpp, rows

def main():
    out, cols, scale, ins = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    imgs = [read_png(p) for p in ins]
    tw, th = imgs[0][0] // scale, imgs[0][1] // scale
    rowsn = (len(imgs) + cols - 1) // cols
    W, H = tw * cols, th * rowsn
    canvas = [bytearray(W * 3) for _ in range(H)]
    for k, (w, h, bpp, rows) in enumerate(imgs):
        ox, oy = (k % cols) * tw, (k // cols) * th
        for y in range(min(th, h // scale)):
            src = rows[y * scale]; dst = canvas[oy + y]
            for x in range(min(tw, w // scale)):
                s = x * scale * bpp; d = (ox + x) * 3
                dst[d:d+3] = src[s:s+3]
    raw = b''.join(b'\x00' + bytes(r) for r in canvas)
    def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    open(out, 'wb').write(png)

main()
