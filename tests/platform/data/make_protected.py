#!/usr/bin/python3
# Writes the two password-protected fixtures of the sheet reader tests; run only when they must change.
#   protected.xlsx  a compound file holding the streams EncryptionInfo and EncryptedPackage, which is what a
#                   spreadsheet program saves for an .xlsx protected by a password (the contents are random here)
#   protected.xls   supplier.xls with a FILEPASS record in its workbook globals, as a password-protected .xls has
import os
import struct

ENDOFCHAIN, FREESECT, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def dir_entry(name, kind, left, right, child, start, size):
    raw = name.encode("utf-16-le") + b"\0\0" if name else b""
    return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1)
            + struct.pack("<III", left, right, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
            + struct.pack("<IQ", start, size))


def compound(streams):
    # Sector 0: the FAT; sector 1: the directory; then each stream, 4096 bytes (8 sectors) each.
    fat = [FATSECT, ENDOFCHAIN]
    entries = [None]
    sector = 2
    body = b""
    for i, (name, data) in enumerate(streams):
        data = data.ljust(4096, b"\0")[:4096]
        fat += [sector + k + 1 for k in range(7)] + [ENDOFCHAIN]
        right = i + 2 if i + 1 < len(streams) else FREESECT
        entries.append(dir_entry(name, 2, FREESECT, right, FREESECT, sector, len(data)))
        body += data
        sector += 8
    entries[0] = dir_entry("Root Entry", 5, FREESECT, FREESECT, 1, ENDOFCHAIN, 0)
    directory = b"".join(entries).ljust(512, b"\0")
    fat_sector = b"".join(struct.pack("<I", v) for v in fat).ljust(512, b"\xff")
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
              + b"\0" * 6 + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
              + struct.pack("<I", 0) + struct.pack("<I", FREESECT) * 108)
    return header + fat_sector + directory + body


here = os.path.dirname(os.path.abspath(__file__))
info = struct.pack("<HHI", 4, 4, 0x40) + b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><encryption/>'
with open(os.path.join(here, "protected.xlsx"), "wb") as f:
    f.write(compound([("EncryptionInfo", info), ("EncryptedPackage", struct.pack("<Q", 3000) + os.urandom(4000))]))

book = bytearray(open(os.path.join(here, "supplier.xls"), "rb").read())
bof = book.find(bytes.fromhex("09081000"))
first = bof + 4 + 16  # the record after BOF (INTERFACEHDR, two bytes) becomes FILEPASS (XOR obfuscation)
assert book[first:first + 4] == bytes.fromhex("E1000200")
book[first:first + 4] = bytes.fromhex("2F000200")
with open(os.path.join(here, "protected.xls"), "wb") as f:
    f.write(book)
