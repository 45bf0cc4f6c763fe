#!/usr/bin/python3
# Writes excel95-cp949.xls, the supplier row of number-formats.xlsx as an Excel 95 workbook (BIFF7) whose texts are
# in the Korean code page 949, as a Korean Excel 95 saves it: Gnumeric saves the sheet as BIFF7 (in code page 1252,
# with ASCII stand-ins for the Korean texts, each as many bytes as its CP949 form), then the stand-ins become the
# CP949 bytes and the CODEPAGE record says 949.
# Needs python3-xlsxwriter and gnumeric; run only when the fixture must change.
import os
import subprocess
import tempfile
import xlsxwriter
import zipfile

korean = {"BAKSCODE": "박스코드", "HANSOLCS": "한솔축산", "HYEOPDONGD": "협동도축장", "SAEMOEGG": "새뫼가공",
          "GUKNAE": "국내산"}
for stand_in, text in korean.items():
    assert len(stand_in) == len(text.encode("cp949"))

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as work:
    source = os.path.join(work, "excel95.xlsx")
    book = xlsxwriter.Workbook(source)
    sheet = book.add_worksheet("Sheet1")
    fmt = lambda code: book.add_format({"num_format": code})
    for c, t in enumerate(["BAKSCODE", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                           "Q", "R", "S", "T"]):
        sheet.write_string(0, c, t)
    row = {0: "0012345678901", 2: "HANSOLCS", 3: "01", 5: "213101", 6: "1+", 7: "A", 8: "1", 10: "002012345678",
           12: "HYEOPDONGD", 13: "SAEMOEGG", 15: "01", 17: "GUKNAE"}
    for c, t in row.items():
        sheet.write_string(1, c, t)
    sheet.write_number(1, 9, 21.35)
    sheet.write_number(1, 14, 45303, fmt("yyyy-mm-dd hh:mm:ss"))
    sheet.write_number(1, 16, 90, fmt("[DBNum1]0"))
    sheet.write_number(1, 18, 24000, fmt("[DBNum1][$-412]General"))
    sheet.write_number(1, 19, 512400)
    sheet.write_number(1, 21, 1.5, fmt("[h]:mm"))
    sheet.write_number(1, 22, 0.75, fmt("hh:mm:ss"))
    sheet.write_number(1, 23, 21.35, fmt('[$-412]#,##0.00"kg"'))
    sheet.write_boolean(1, 24, True)
    book.close()
    # Z2: the error #N/A, which xlsxwriter writes only as a formula's result.
    with zipfile.ZipFile(source) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    name = "xl/worksheets/sheet1.xml"
    assert parts[name].count(b"</row></sheetData>") == 1
    parts[name] = parts[name].replace(b"</row></sheetData>", b'<c r="Z2" t="e"><v>#N/A</v></c></row></sheetData>')
    with zipfile.ZipFile(source, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)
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
with open(os.path.join(here, "excel95-cp949.xls"), "wb") as f:
    f.write(data)
