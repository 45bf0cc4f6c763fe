#!/usr/bin/python3
# Writes supplier sheets whose formulas carry no result, as xlwt saves them (it writes a formula without computing
# it: its result is an empty text):
#   supplier-formulas-xlwt.xls        the slaughter date (O2) is =DATE(2009,6,22)
#   shelf-life-formula-xlwt.xls       the shelf life (Q2) is =30*3
#   supplier-text-formulas-xlwt.xls   the supplier (C2) and the processing plant (N2) join texts
#   supplier-references-xlwt.xls      the supplier and the origin of lines 3 to 31 refer to line 2 (below)
#   supplier-names-xlwt.xls           names and grades of two lines made by formulas of other shapes (below)
#   empty-texts-xlwt.xls              notes left blank by ="" beside a processing plant =$N$2&"" (below)
# Needs python3-xlwt (Debian); run only when the fixtures must change.
import xlwt

titles = ["박스코드", "B", "업체명", "품종", "E", "품목", "육질", "육량", "성별", "중량", "개체번호",
          "비고", "도축장", "가공장", "도축일자", "보관", "유통기한", "원산지", "단가", "금액"]
row = ["0012345678901", "", "한솔축산", "01", "", "213101", "1+", "A", "1", 21.35, "002012345678",
       "", "협동도축장", "새뫼가공", "20090622", "01", 10, "국내산", 15000, 320250]


def write(name, formulas):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("매입")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, t in enumerate(titles):
        sheet.write(0, c, t)
    for c, v in enumerate(row):
        if c in formulas:
            text, style = formulas[c]
            sheet.write(1, c, xlwt.Formula(text), style)
        elif v != "":
            sheet.write(1, c, v)
    book.save(name)


write("supplier-formulas-xlwt.xls", {14: ("DATE(2009,6,22)", xlwt.easyxf(num_format_str="yyyy-mm-dd"))})
write("shelf-life-formula-xlwt.xls", {16: ("30*3", xlwt.Style.default_style)})
write("supplier-text-formulas-xlwt.xls",
      {2: ('"한빛"&"미트㈜"', xlwt.Style.default_style), 13: ('"한빛미트㈜ "&"제2공장"', xlwt.Style.default_style)})


# supplier-references-xlwt.xls: 30 lines; from line 3 the supplier (C) is =$C$2 and the origin (R) =R of the line
# above, both referring to names written in line 2.
def write_references(name):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("매입")
    for c, t in enumerate(titles):
        sheet.write(0, c, t)
    for r in range(1, 31):
        line = list(row)
        line[0] = "%013d" % (12345678901 + r - 1)
        line[10] = "%012d" % (2012345678 + r - 1)
        line[2] = "㈜한빛축산 (주)"
        line[17] = "국내산(한우)"
        for c, v in enumerate(line):
            if r > 1 and c == 2:
                sheet.write(r, c, xlwt.Formula("$C$2"))
            elif r > 1 and c == 17:
                sheet.write(r, c, xlwt.Formula("R%d" % r))
            elif v != "":
                sheet.write(r, c, v)
    book.save(name)


write_references("supplier-references-xlwt.xls")


# Lines of `row` from line 1, each with its own box code and animal number and the formulas given for it by column.
def write_lines(sheet, formulas):
    for r, line_formulas in enumerate(formulas, start=1):
        line = list(row)
        line[0] = "%013d" % (12345678901 + r - 1)
        line[10] = "%012d" % (2012345678 + r - 1)
        for c, v in enumerate(line):
            if c in line_formulas:
                sheet.write(r, c, xlwt.Formula(line_formulas[c]))
            elif v != "":
                sheet.write(r, c, v)


# supplier-names-xlwt.xls: two lines whose text columns hold formulas as suppliers write them, each showing a name or
# a grade in the spreadsheet program: line 1's supplier (C2) from the sheet 거래처, its grade (G2) =V2&"", its
# slaughterhouse (M2) looked up by the animal's number in the sheet 도축장, its processing plant (N2) an IF and its
# origin (R2) =LEFT(...); line 2's supplier =TRIM($C$2) and processing plant =$N$2&"".
def write_names(name):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("매입")
    suppliers = book.add_sheet("거래처")
    butchers = book.add_sheet("도축장")
    suppliers.write(1, 1, "한솔축산")
    butchers.write(0, 0, "002012345678")
    butchers.write(0, 1, "협동도축장")
    for c, t in enumerate(titles):
        sheet.write(0, c, t)
    formulas = [
        {2: "'거래처'!$B$2", 6: 'V2&""', 12: "VLOOKUP(K2,'도축장'!$A$1:$B$30,2,FALSE)",
         13: 'IF(P2="01",M2,"한빛미트㈜ 제1공장")', 17: 'LEFT("국내산(한우)",7)'},
        {2: "TRIM($C$2)", 13: '$N$2&""'},
    ]
    write_lines(sheet, formulas)
    sheet.write(1, 21, "1+")
    book.save(name)


write_names("supplier-names-xlwt.xls")


# empty-texts-xlwt.xls: two lines whose notes are left blank by formulas, line 1's (L2) ="" and line 2's (L3) =""&"";
# line 2's processing plant (N3) is =$N$2&"", which shows line 1's name in the spreadsheet program.
def write_empty_texts(name):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("매입")
    for c, t in enumerate(titles):
        sheet.write(0, c, t)
    formulas = [{11: '""'}, {11: '""&""', 13: '$N$2&""'}]
    write_lines(sheet, formulas)
    book.save(name)


write_empty_texts("empty-texts-xlwt.xls")
