"""Screenshots of a virtual X display: `xwd -root` dumps read into pixels."""

import array
import struct
import sys


class Screenshot:
    """A TrueColor XWD dump: width, height, and each pixel as a packed
    colour (`value`) or as its red, green and blue (`pixel`)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, depth, self.width, self.height = fields[0], fields[3], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14], fields[15], fields[16]
        ncolors = fields[19]
        if depth != 24 or bits_per_pixel not in (24, 32):
            raise AssertionError("unexpected screen depth %d/%d" % (depth, bits_per_pixel))
        start = header_size + 12 * ncolors
        body = data[start:start + self.height * bytes_per_line]
        if bits_per_pixel == 24:
            # Widened to 4 bytes a pixel, the top one zero, row by row.
            wide = bytearray(4 * self.width * self.height)
            for y in range(self.height):
                row = body[y * bytes_per_line:y * bytes_per_line + 3 * self.width]
                at = 4 * self.width * y
                for k in range(3):
                    target = k if byte_order == 0 else k + 1
                    wide[at + target:at + 4 * self.width:4] = row[k::3]
            body, bytes_per_line = bytes(wide), 4 * self.width
        self.values = array.array("I", body)
        if (byte_order == 0) != (sys.byteorder == "little"):
            self.values.byteswap()
        self.stride = bytes_per_line // 4
        self.colour_mask = self.masks[0] | self.masks[1] | self.masks[2]

    def value(self, x, y):
        return self.values[y * self.stride + x] & self.colour_mask

    def pixel(self, x, y):
        value = self.value(x, y)
        return tuple((value & mask) >> ((mask & -mask).bit_length() - 1) for mask in self.masks)

    def row(self, y):
        """The packed colours of one row, left to right."""
        return [v & self.colour_mask for v in self.values[y * self.stride:y * self.stride + self.width]]

    def bounding_box(self):
        """(left, top, right, bottom), exclusive, of the pixels that are not
        black; None when the whole screen is black."""
        left, top, right, bottom = self.width, None, 0, 0
        for y in range(self.height):
            row = self.row(y)
            if not any(row):
                continue
            if top is None:
                top = y
            bottom = y + 1
            first = next(x for x, v in enumerate(row) if v)
            last = self.width - next(x for x, v in enumerate(reversed(row)) if v)
            left, right = min(left, first), max(right, last)
        return None if top is None else (left, top, right, bottom)
