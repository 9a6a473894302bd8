#!/usr/bin/env python3
"""utf16.py IN OUT: writes the UTF-8 text file IN as UTF-16LE with a byte-order mark, with CR LF
line ends, as a translator's editor on the device would save it."""
import sys

text = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n").replace("\n", "\r\n")
with open(sys.argv[2], "wb") as out:
    out.write(b"\xff\xfe" + text.encode("utf-16-le"))
