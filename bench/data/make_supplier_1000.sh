#!/bin/sh
# Writes supplier-1000-libreoffice.xls, the 1,000-row supplier sheet of bench_sheetimport, as LibreOffice Calc saves
# it as .xls: texts, numbers, and the slaughter date (before 2009-06-22, so no animal is asked at the traceability
# service) in a date cell. Needs libreoffice-calc; run only when the fixture must change.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/supplier-1000-libreoffice.fods" <<'PY'
import sys
text = lambda t: '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % t
num = lambda v: '<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' % (v, v)
date = lambda d: ('<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="%s">'
                  '<text:p>%s</text:p></table:table-cell>') % (d, d)
empty = '<table:table-cell/>'
rows = ['<table:table-row>' + ''.join(text("제목%d" % c) for c in range(1, 21)) + '</table:table-row>']
for r in range(2, 1002):
    cells = [text("BOX-%04d" % r), empty, text("한솔축산"), text("01"), empty, text("213101"), text("1+"), text("A"),
             text("1"), num(round(20 + r % 7 * 0.35, 2)), text("00%d" % (2012340000 + r)), empty, text("협동도축장"),
             text("새뫼가공"), date("2009-06-%02d" % (1 + r % 20)), text("1"), num(10), text("국내산"), num(15000),
             num(320250)]
    rows.append('<table:table-row>' + ''.join(cells) + '</table:table-row>')
with open(sys.argv[1], "w") as f:
    f.write('''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="매입">
''' + "\n".join(rows) + '''
</table:table></office:spreadsheet></office:body></office:document>
''')
PY
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to xls --outdir "$work" \
  "$work/supplier-1000-libreoffice.fods" >/dev/null 2>&1
cp "$work/supplier-1000-libreoffice.xls" "$here/supplier-1000-libreoffice.xls"
