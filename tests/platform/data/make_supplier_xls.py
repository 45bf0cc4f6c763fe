#!/usr/bin/python3
# Writes supplier.xls, the committed .xls fixture of the sheet reader and the purchase import tests.
# Needs python3-xlwt (Debian); run only when the fixture must change.
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("매입")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
titles = ["박스코드", "B", "업체명", "품종", "E", "품목", "육질", "육량", "성별", "중량", "개체번호",
          "비고", "도축장", "가공장", "도축일자", "보관", "유통기한", "원산지", "단가", "금액"]
for c, t in enumerate(titles):
    sheet.write(0, c, t)
rows = [
    ["0012345678901", "", "한솔축산", "01", "", "213101", "1+", "A", "1", 21.35, "002012345678",
     "", "협동도축장", "새뫼가공", "20090622", "1", 10, "국내산", 15000, 320250],
    ["0012345678902", "", "한솔축산", "01", "", "213101", "1++", "B", "2", 18.4, "002012345679",
     "", "협동도축장", "새뫼가공", datetime.date(2009, 6, 21), "02", 30, "국내산", 14000.5, 257609.2],
]
for r, values in enumerate(rows, start=1):
    for c, v in enumerate(values):
        if isinstance(v, datetime.date):
            sheet.write(r, c, v, date_style)
        elif v != "":
            sheet.write(r, c, v)
book.save("supplier.xls")
