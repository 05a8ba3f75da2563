#!/usr/bin/env python3
"""Splits an .ico file into the pieces of a Windows icon group resource.

  icon_resources.py ICON.ico FIRST_ID OUTPUT_PREFIX SIZE...

Checks that the file holds exactly one 32-bit image per SIZE (in pixels, in that order) and
writes OUTPUT_PREFIX.group (the group directory, whose entries name the images by the IDs
FIRST_ID, FIRST_ID + 1, ...) and OUTPUT_PREFIX.<ID> (each image). A resource script then
declares them with explicit IDs, so that they cannot collide with the icons that another
resource script of the same executable numbers from 1.
"""

import pathlib
import struct
import sys


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    icon = pathlib.Path(sys.argv[1]).read_bytes()
    first_id = int(sys.argv[2])
    prefix = sys.argv[3]
    sizes = [int(size) for size in sys.argv[4:]]

    reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
    if reserved != 0 or kind != 1 or count != len(sizes):
        sys.exit(f"{sys.argv[1]}: expected an icon file with {len(sizes)} images")
    group = bytearray(struct.pack("<HHH", 0, 1, count))
    for index, size in enumerate(sizes):
        width, height, colours, _, planes, bits, length, offset = struct.unpack_from(
            "<BBBBHHII", icon, 6 + 16 * index)
        # A width or height of 0 in the directory means 256 pixels.
        if (width or 256, height or 256) != (size, size) or bits != 32:
            sys.exit(f"{sys.argv[1]}: image {index} is {width or 256}x{height or 256} at "
                     f"{bits} bits, expected {size}x{size} at 32 bits")
        pathlib.Path(f"{prefix}.{first_id + index}").write_bytes(icon[offset:offset + length])
        group += struct.pack("<BBBBHHIH", width, height, colours, 0, planes, bits, length,
                             first_id + index)
    pathlib.Path(f"{prefix}.group").write_bytes(bytes(group))


if __name__ == "__main__":
    main()
