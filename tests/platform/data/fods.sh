# Cells and documents of the flat OpenDocument sheets (.fods) the fixture makers hand to LibreOffice Calc. Sourced.

text() { printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "$1"; }
# num VALUE [ATTRIBUTES]
num() { printf '<table:table-cell%s office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' "${2:-}" "$1" "$1"; }
empty() { printf '<table:table-cell/>'; }
# formula FORMULA [ATTRIBUTES]: a formula without a result; LibreOffice computes it as it loads the sheet, as while a
# person types it (given a result, it keeps a text result as the number 0 in the .xls it saves).
formula() { printf '<table:table-cell%s table:formula="of:%s"/>' "${2:-}" "$1"; }
# The supplier sheet's column titles, A to T.
titles() {
  for t in 박스코드 B 업체명 품종 E 품목 육질 육량 성별 중량 개체번호 비고 도축장 가공장 도축일자 보관 유통기한 원산지 단가 금액; do
    text "$t"
  done
}

# The style ce1: a date shown as YYYY-MM-DD.
DATE_STYLE=' <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>'

# document [STYLES]: the rows on standard input as the sheet 매입 of a document, with those cell styles.
document() {
  cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
HEAD
  if [ -n "${1:-}" ]; then
    printf '<office:automatic-styles>\n%s\n</office:automatic-styles>\n' "$1"
  fi
  echo '<office:body><office:spreadsheet><table:table table:name="매입">'
  cat
  echo '</table:table></office:spreadsheet></office:body></office:document>'
}
