#!/usr/bin/perl
# Writes supplier-amount-writeexcel.xls: the supplier sheet as Spreadsheet::WriteExcel (Perl) saves it, its amount
# T2 the formula =ROUND(J2*S2,0) (320,250 in a spreadsheet program). The module computes no formula: it saves each
# one with the result 0 and the option flags "calculate on open" and "always" (0x0003), for the program that opens
# the file to compute.
# Needs libspreadsheet-writeexcel-perl (Debian); run only when the fixture must change.
use strict;
use warnings;
use utf8;
use File::Basename qw(dirname);
use Spreadsheet::WriteExcel;

my $book = Spreadsheet::WriteExcel->new(dirname(__FILE__) . "/supplier-amount-writeexcel.xls") or die;
my $sheet = $book->add_worksheet("매입");
my @titles = ("박스코드", "B", "업체명", "품종", "E", "품목", "육질", "육량", "성별", "중량", "개체번호",
              "비고", "도축장", "가공장", "도축일자", "보관", "유통기한", "원산지", "단가", "금액");
my @row = ("0012345678901", "", "한솔축산", "01", "", "213101", "1+", "A", "1", 21.35, "002012345678",
           "", "협동도축장", "새뫼가공", "20090622", "01", 10, "국내산", 15000);
$sheet->write_string(0, $_, $titles[$_]) for 0 .. $#titles;
for my $c (0 .. $#row) {
    next if $row[$c] eq "";
    if ($c == 9 || $c == 16 || $c == 18) {
        $sheet->write_number(1, $c, $row[$c]);
    } else {
        $sheet->write_string(1, $c, $row[$c]);
    }
}
$sheet->write_formula(1, 19, "=ROUND(J2*S2,0)");
$book->close() or die;
