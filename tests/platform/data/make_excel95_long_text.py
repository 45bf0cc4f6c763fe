#!/usr/bin/python3
# Writes excel95-long-text.xls: the supplier row of excel95-cp949.xls (Excel 95, BIFF7, texts in code page 949)
# whose note L2 (비고) is "X" and 2,881 times "가", 5,763 bytes: Gnumeric writes a text cell longer than one record as
# a LABEL of 2,080 bytes and CONTINUE records of 2,080 and 1,611, the first cut inside a character's two bytes.
# Made as make_excel95.py makes its fixture: Gnumeric saves ASCII stand-ins in code page 1252, which then become the
# CP949 bytes (the note piece by piece, record by record) and the CODEPAGE record says 949.
# Needs python3-xlsxwriter and gnumeric; run only when the fixture must change.
import os
import subprocess
import tempfile
import xlsxwriter

korean = {"BAKSCODE": "박스코드", "HANSOLCS": "한솔축산", "HYEOPDONGD": "협동도축장", "SAEMOEGG": "새뫼가공",
          "GUKNAE": "국내산"}
note_stand_in, note = "X" + "GA" * 2881, "X" + "가" * 2881
assert len(note.encode("cp949")) == len(note_stand_in) == 5763

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as work:
    source = os.path.join(work, "excel95.xlsx")
    book = xlsxwriter.Workbook(source)
    sheet = book.add_worksheet("Sheet1")
    for c, t in enumerate(["BAKSCODE", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                           "Q", "R", "S", "T"]):
        sheet.write_string(0, c, t)
    row = {0: "0012345678901", 2: "HANSOLCS", 3: "01", 5: "213101", 6: "1+", 7: "A", 8: "1", 10: "002012345678",
           11: note_stand_in, 12: "HYEOPDONGD", 13: "SAEMOEGG", 15: "01", 17: "GUKNAE"}
    for c, t in row.items():
        sheet.write_string(1, c, t)
    sheet.write_number(1, 9, 21.35)
    sheet.write_number(1, 14, 45303, book.add_format({"num_format": "yyyy-mm-dd"}))
    sheet.write_number(1, 16, 90)
    sheet.write_number(1, 18, 24000)
    sheet.write_number(1, 19, 512400)
    book.close()
    target = os.path.join(work, "excel95.xls")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff7", source, target], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = bytearray(open(target, "rb").read())

codepage = bytes.fromhex("42000200e404")  # CODEPAGE 1252
assert data.count(codepage) == 1
data = data.replace(codepage, bytes.fromhex("42000200b503"))  # 949
for stand_in, text in korean.items():
    assert data.count(stand_in.encode()) == 1, stand_in
    data = data.replace(stand_in.encode(), text.encode("cp949"))
# The note: LABEL (0x0204) of 2,080 bytes, 8 of them before the text, then CONTINUE (0x003C) records.
at, taken = data.index(b"\x04\x02\x20\x08") + 4 + 8, 0
for size in (2072, 2080, 1611):
    assert data[at:at + size] == note_stand_in[taken:taken + size].encode(), size
    data[at:at + size] = note.encode("cp949")[taken:taken + size]
    taken += size
    at += size
    if taken < len(note_stand_in):
        assert data[at:at + 2] == b"\x3c\x00"
        at += 4
with open(os.path.join(here, "excel95-long-text.xls"), "wb") as f:
    f.write(data)
