// The supplier-sheet import on both engines against the traceability double: lines written, the lookups asked,
// every refusal leaving the tables as they were, an import whose answer was lost, and the "Excel 열기" dialogue as
// the receiving screen runs it.
#include "TestSupport.h"
#include "TraceServiceDouble.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/OpenFileDialog.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "platform/SheetReader.h"
#include "platform/Spreadsheet.h"
#include "purchase/PurchaseSheetImport.h"
#include "purchase/UDDI_Info.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Columns A to T of one sheet row; numbers are written as numbers.
using SheetRow = QMap<QChar, QVariant>;

SheetRow goodRow(const QString &barcode, const QString &classCd, const QString &butcher = "20090622")
{
    return {{'A', barcode},  {'C', "한솔축산"}, {'D', "01"},         {'F', "213101"},   {'G', "1+"},
            {'H', "A"},      {'I', "1"},        {'J', 21.35},        {'K', classCd},    {'L', ""},
            {'M', "협동도축장"}, {'N', "새뫼가공"}, {'O', butcher},      {'P', "01"},       {'Q', 10},
            {'R', "국내산"},   {'S', 15000},      {'T', 320250}};
}

QString writeSheet(const QString &path, const QList<SheetRow> &rows)
{
    XlsxSheet s;
    const QString titles = "ABCDEFGHIJKLMNOPQRST";
    for (int c = 0; c < titles.size(); ++c)
        s.setText(1, c + 1, QStringLiteral("제목") + titles[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it) {
            const int col = it.key().unicode() - 'A' + 1;
            if (it.value().typeId() == QMetaType::QString) {
                s.setText(r + 2, col, it.value().toString());
            } else if (it.value().typeId() == QMetaType::QVariantList) {  // a number and its format
                s.setNumber(r + 2, col, it.value().toList().value(0).toDouble());
                s.setNumberFormat(r + 2, col, r + 2, col, it.value().toList().value(1).toString());
            } else {
                s.setNumber(r + 2, col, it.value().toDouble());
            }
        }
    QString error;
    return s.save(path, &error) ? QString() : error;
}

// The parts of the receiving screen the import uses.
struct Host : QWidget {
    QString supplier = QStringLiteral("S001");
    QProgressBar *Gauge1 = new QProgressBar(this);
    QPushButton *SpeedButton2 = new QPushButton(QStringLiteral("태그초기화"), this);
    QLabel *TedtCnt = new QLabel(this);
    QLabel *TedtTotWt = new QLabel(this);
    QLineEdit *edtBarcd = new QLineEdit(this);
    TraceServiceSettings settings;
    SheetImportHost host;

    Host()
    {
        auto *v = new QVBoxLayout(this);
        for (QWidget *w : QList<QWidget *>{Gauge1, SpeedButton2, TedtCnt, TedtTotWt, edtBarcd})
            v->addWidget(w);
        Gauge1->hide();
        host.owner = this;
        host.supplierCode = [this] { return supplier; };
        host.clearSupplier = [this] { supplier.clear(); };
        host.workDate = [] { return QStringLiteral("20240105"); };
        host.gauge = Gauge1;
        host.tagResetButton = SpeedButton2;
        host.showCounters = [this](int n, Weight w) {
            TedtCnt->setText(QString::number(n));
            TedtTotWt->setText(FormatTotalWeight(w));
        };
        host.focusBarcode = [this] { edtBarcd->setFocus(); };
        host.service = [this] { return new UDDI_InfoSoap(settings, this); };
    }
};

const QString Lines = QStringLiteral(
    "SELECT buy_ymd, buy_no, buy_seq, barcode, bill_gbn, save_gubun, cust_cd, item_cd, pum_cd, grade1, grade2, "
    "ice_cd, weg_item, sex, class_cd, butcher_nm, gakong_nm, buy_cust_nm, butcher_ymd, limit_day, limit_ymd, wonsan, "
    "danga, money, rmk, work_yn, trans_yn, work_no, scan_yn, tag_no, user_id FROM plnt105 WHERE buy_no >= 1000 ORDER BY buy_ymd, buy_seq");
}

class TestSheetImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::ScopedDatabase> db;
    QTemporaryDir dir;
    TraceServiceDouble service;
    std::unique_ptr<Host> screen;

    void startService(const QMap<QString, QString> &answers = {}, const QStringList &args = {})
    {
        QVERIFY2(service.start(answers, args), qPrintable(service.error()));
        screen->settings.url = service.url();
    }
    QString sheet(const QList<SheetRow> &rows, const QString &name = QStringLiteral("sheet.xlsx"))
    {
        const QString path = dir.filePath(name);
        const QString err = writeSheet(path, rows);
        return err.isEmpty() ? path : QString();
    }

private Q_SLOTS:
    void initTestCase_data() { TestSupport::addEngineRows(); }
    void initTestCase() { SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread")); }
    void init()
    {
        KALVOR_TEST_INIT();
        QFETCH_GLOBAL(QString, engine);
        db = std::make_unique<TestSupport::ScopedDatabase>(engine);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        Coop = QStringLiteral("1859");
        UserId = QStringLiteral("kim");
        TestSupport::exec("INSERT INTO plntitem (cd_item, nm_item_l, ds_apply) VALUES ('213101', '등심', 'Y')");
        TestSupport::exec("INSERT INTO plntitem (ds_gubun, cd_item, nm_item_l, ds_apply) VALUES ('x', '213102', '안심', 'N')");
        // A line of the date from an earlier sheet: numbering goes on after it.
        TestSupport::exec("INSERT INTO plnt105 (coop, buy_ymd, buy_no, buy_seq, bill_gbn, barcode, work_yn, trans_yn, "
                          "scan_yn) VALUES ('1859', '20240105', 900, 7, '1', 'OLD1', 'N', 'N', 'N')");
        screen = std::make_unique<Host>();
        screen->settings.ns = QStringLiteral("http://tempuri.org/");
        screen->settings.id = QStringLiteral("abcd");
        screen->settings.passwd = QStringLiteral("secretx");
        screen->settings.timeoutMs = 800;
    }
    void cleanup()
    {
        screen.reset();
        service.stop();
        db.reset();
    }

    void importsTheLines()
    {
        startService({{"410002012345678", "002012345678|Y|한우"}, {"410002099999999", "002099999999|N"}});
        SheetRow older = goodRow("B3", "002012345679", "20090621");
        older['L'] = "확인서";
        older['P'] = "2";
        SheetRow blank = goodRow("", "002000000000");
        blank['D'] = "99";  // never looked at: column A is blank
        SheetRow dup = goodRow("B1", "002012345678");
        SheetRow unregistered = goodRow("B4", "002099999999", "2024-01-02");
        unregistered['J'] = 10.5;
        const QString path = sheet({goodRow("B1", "002012345678"), older, blank, dup, unregistered});
        QVERIFY(!path.isEmpty());

        QVERIFY(ImportPurchaseExcel(screen->host, path));
        QCOMPARE(TestSupport::rows(Lines), QStringList({
            "20240105|1000|8|B1|1|1|S001|213101|01|1+|A|1|21.35|1|002012345678|협동도축장|새뫼가공|한솔축산|20090622|10|"
            "20090701|국내산|15000|320250|Y|N|N|0|N||kim",
            "20240105|1000|9|B3|1|1|S001|213101|01|1+|A|2|21.35|1|002012345679|협동도축장|새뫼가공|한솔축산|20090621|10|"
            "20090630|국내산|15000|320250|Y|N|N|0|N||kim",
            "20240105|1000|10|B4|1|1|S001|213101|01|1+|A|1|10.5|1|002099999999|협동도축장|새뫼가공|한솔축산|2024-01-02|10|"
            "20240111|국내산|15000|320250|N|N|N|0|N||kim",
        }));
        QVERIFY(TestSupport::scalar("SELECT COUNT(*) FROM plnt105 WHERE work_dt IS NULL AND buy_no = 1000").toInt() == 0);
        QCOMPARE(screen->TedtCnt->text(), QStringLiteral("3"));
        QCOMPARE(screen->TedtTotWt->text(), QStringLiteral("  53.20"));
        QVERIFY(screen->Gauge1->isHidden());
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        // Each animal from the cut-off on asked once, with the "410" prefix; the older one not at all.
        QStringList asked = service.calledNumbers();
        asked.sort();
        QCOMPARE(asked, QStringList({"410002012345678", "410002099999999"}));

        // The next sheet of the date gets the next purchase number; boxes already there are skipped.
        const QString next = sheet({goodRow("B1", "002012345678"), goodRow("B5", "002012345678")}, "next.xlsx");
        QVERIFY(ImportPurchaseExcel(screen->host, next));
        QCOMPARE(TestSupport::rows("SELECT buy_no, buy_seq, barcode FROM plnt105 WHERE buy_no > 1000"),
                 QStringList({"1001|11|B5"}));
        QCOMPARE(screen->TedtCnt->text(), QStringLiteral("1"));
    }

    // The committed .xls fixture: a slaughter date typed as digits and one stored as a date cell.
    void importsAnXlsSheet()
    {
        startService({{"410002012345678", "x|Y"}});
        QVERIFY(ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/supplier.xls")));
        QCOMPARE(TestSupport::rows("SELECT barcode, class_cd, butcher_ymd, limit_ymd, ice_cd, weg_item, danga, money, rmk "
                                   "FROM plnt105 WHERE buy_no = 1000 ORDER BY buy_seq"),
                 QStringList({"0012345678901|002012345678|20090622|20090701|1|21.35|15000|320250|Y",
                              "0012345678902|002012345679|2009-06-21|20090720|2|18.4|14000.5|257609.2|N"}));
        QCOMPARE(service.calledNumbers(), QStringList({"410002012345678"}));
    }

    // One sheet with formulas (shelf life =30*3, text formulas for the processing plant and the origin, a date
    // formula) saved as .xls by LibreOffice and by Gnumeric and as .xlsx: each imports the same lines, with the
    // formulas' results; the box code typed as a number of 15 digits keeps its digits.
    void importsFormulaSheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls saved by LibreOffice") << "supplier-formulas-libreoffice.xls";
        QTest::newRow(".xls saved by Gnumeric") << "supplier-formulas-gnumeric.xls";
        QTest::newRow(".xlsx saved by LibreOffice") << "supplier-formulas.xlsx";
        // Marked to be computed when opened, each formula saved with its result.
        QTest::newRow(".xlsx saved by xlsxwriter") << "supplier-formulas-xlsxwriter.xlsx";
    }
    void importsFormulaSheets()
    {
        QFETCH(QString, file);
        startService({{"410002012345678", "x|Y"}});
        QVERIFY(ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/") + file));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        QCOMPARE(TestSupport::rows("SELECT barcode, class_cd, gakong_nm, butcher_ymd, limit_day, limit_ymd, wonsan, "
                                   "weg_item, danga, money, rmk FROM plnt105 WHERE buy_no = 1000 ORDER BY buy_seq"),
                 QStringList({"0012345678901|002012345678|새뫼가공|20090622|90|20090919|국내산|21.35|15000|320250|Y",
                              "880123456789012|002012345679|새뫼가공|2009-06-21|90|20090918|국내산|18.4|14000.5|257609.2|N"}));
    }

    // One sheet of plain cells saved by office programs, with empty texts (비고) and numbers whose formats a reader
    // of its own rules takes for dates ([DBNum1][$-412]General, [DBNum1]0) or shows with a time (a date-and-time
    // format): each imports the same lines as the .xlsx.
    void importsOfficeSheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        const QString line = "0012345678901|002012345678|새뫼가공|%1|90|%2|국내산|21.35|24000|512400|Y";
        QTest::newRow(".xls saved by LibreOffice") << "number-formats-libreoffice.xls" << line.arg("2024-01-12", "20240410");
        QTest::newRow(".xls with empty texts saved by Gnumeric") << "number-formats-gnumeric.xls" << line.arg("2024-01-12", "20240410");
        QTest::newRow(".xlsx saved by LibreOffice") << "number-formats.xlsx" << line.arg("2024-01-12", "20240410");
        QTest::newRow(".xls with empty texts saved by LibreOffice") << "empty-text-libreoffice.xls" << line.arg("20240112", "20240410");
        QTest::newRow(".xls of Excel 95 in code page 949") << "excel95-cp949.xls" << line.arg("2024-01-12", "20240410");
        QTest::newRow(".xls of Excel 95 with a note over three records") << "excel95-long-text.xls" << line.arg("2024-01-12", "20240410");
        // The registration note (L) a computed FALSE (=J2>100), which LibreOffice saves as 0 under its boolean
        // format: read as FALSE, not refused as a lookup saved as 0; for an animal slaughtered before 2009-06-22 a
        // note that is not blank marks it registered.
        // Notes and the processing plant left blank by ="" and =""&"", a workbook's only formulas.
        const QString blank = "0012345678901|002012345678|%1|20090622|90|20090919|국내산|18.4|15000|276000|Y";
        QTest::newRow(".xls of =\"\" alone saved by LibreOffice") << "empty-texts-libreoffice.xls" << blank.arg("");
        QTest::newRow(".xls of =\"\" alone saved by Gnumeric") << "empty-texts-gnumeric.xls" << blank.arg("");
        // The note an IF computed as "" beside other results, in a workbook marked to be computed when opened.
        QTest::newRow(".xlsx computed by LibreOffice, then marked to be computed when opened")
            << "recompute-marked.xlsx" << blank.arg("새뫼가공");
        QTest::newRow(".xlsx with a computed FALSE saved by LibreOffice")
            << "boolean-results-libreoffice.xlsx"
            << "0012345678901|002012345678|새뫼가공|20090621|90|20090918|국내산|21.35|24000|512400|Y";
    }
    void importsOfficeSheets()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        startService({{"410002012345678", "x|Y"}});
        QVERIFY(ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/") + file));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        QCOMPARE(TestSupport::rows("SELECT barcode, class_cd, gakong_nm, butcher_ymd, limit_day, limit_ymd, wonsan, "
                                   "weg_item, danga, money, rmk FROM plnt105 WHERE buy_no = 1000 ORDER BY buy_seq"),
                 QStringList({line}));
    }

    // A formula sheet whose results were not computed: refused naming the cell, nothing written, nothing asked.
    // LibreOffice keeps a text result it did not compute again as the number 0 (no name or code is 0, whatever the
    // formula); xlwt saves every formula with an empty text, which a formula making a number cannot hold, nor one
    // referring to a name, and a number or date column cannot take, and which a name column does not take from a
    // workbook whose formulas have no other result; openpyxl saves none and marks the workbook to be computed when
    // opened.
    void uncomputedFormulaSheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line2");
        QTest::newRow("text formulas not computed again by LibreOffice")
            << "supplier-formulas-not-recomputed.xls" << "N2 셀의 수식: 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.";
        QTest::newRow("=30*3 saved by xlwt")
            << "shelf-life-formula-xlwt.xls" << "Q2 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.";
        QTest::newRow("supplier and processing plant joining texts, saved by xlwt")
            << "supplier-text-formulas-xlwt.xls" << "C2 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.";
        QTest::newRow("supplier and origin referring to line 2, saved by xlwt")
            << "supplier-references-xlwt.xls" << "C3 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.";
        QTest::newRow("names from another sheet, joined, looked up, cut, saved by xlwt")
            << "supplier-names-xlwt.xls" << "C2 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.";
        QTest::newRow("notes of =\"\" beside a processing plant =$N$2&\"\", saved by xlwt")
            << "empty-texts-xlwt.xls" << "N3 셀의 수식에 계산된 결과가 저장되어 있지 않습니다. 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.";
        QTest::newRow("=DATE(2009,6,22) saved by xlwt")
            << "supplier-formulas-xlwt.xls" << "O2 셀의 수식 결과가 비어 있습니다. 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.";
        QTest::newRow("names looked up, not computed again by LibreOffice")
            << "supplier-lookups-not-recomputed.xls"
            << "C2 셀의 수식 결과가 숫자 0으로 저장되어 있습니다. 엑셀에서 열어 엑셀 통합문서(.xlsx)로 저장한 뒤 열어 주십시오.";
        QTest::newRow("=30*3 saved by openpyxl") << "shelf-life-formula-openpyxl.xlsx"
                                                << "Q2 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.";
        // Saved with 0 and flagged "calculate on open": read as 0, the amount would be refused for a value the sheet
        // does not show.
        QTest::newRow("amount to be computed when opened, saved by Spreadsheet::WriteExcel")
            << "supplier-amount-writeexcel.xls" << "T2 셀의 수식이 계산되지 않은 채 저장되었습니다. 엑셀에서 열어 저장한 뒤 열어 주십시오.";
    }
    void uncomputedFormulaSheets()
    {
        QFETCH(QString, file);
        QFETCH(QString, line2);
        startService({{"410002012345678", "x|Y"}});
        QVERIFY(!ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/") + file));
        QCOMPARE(DialogScript::shownLines(), QStringList({"엑셀파일의 수식 결과를 읽을 수 없습니다.", line2}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        QVERIFY(service.calls().isEmpty());
    }

    // Slaughter dates are compared as dates, whichever way they are written.
    void lookupCutOff_data()
    {
        QTest::addColumn<QString>("butcher");
        QTest::addColumn<bool>("asked");
        QTest::newRow("day before, digits") << "20090621" << false;
        QTest::newRow("cut-off day, digits") << "20090622" << true;
        QTest::newRow("day before, dashes") << "2009-06-21" << false;
        QTest::newRow("cut-off day, dashes") << "2009-06-22" << true;
        QTest::newRow("later year, dashes") << "2010-01-05" << true;
        QTest::newRow("short dashes") << "2009-6-3" << false;
    }
    void lookupCutOff()
    {
        QFETCH(QString, butcher);
        QFETCH(bool, asked);
        startService();
        QVERIFY(ImportPurchaseExcel(screen->host, sheet({goodRow("B1", "002012345678", butcher)})));
        QCOMPARE(service.calledNumbers(), asked ? QStringList{"410002012345678"} : QStringList{});
        // Older animals: "Y" only with a 12-character number and a note in column L (none here).
        QCOMPARE(TestSupport::scalar("SELECT rmk FROM plnt105 WHERE barcode = 'B1'").toString(),
                 asked ? QStringLiteral("Y") : QStringLiteral("N"));
    }

    // Each refusal on the tenth row: its message, no line of the sheet kept, nothing asked.
    void refusals_data()
    {
        QTest::addColumn<QChar>("col");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("species") << QChar('D') << QVariant("03") << "존재하지 않는 품종입니다." << "엑셀파일의 품종을 확인하시기 바랍니다.";
        QTest::newRow("item not applied") << QChar('F') << QVariant("213102") << "존재하지 않는 품목입니다." << "엑셀파일의 품목코드를 확인하시기 바랍니다.";
        QTest::newRow("quality grade") << QChar('G') << QVariant("1+++") << "존재하지 않는 육질등급입니다." << "엑셀파일의 육질등급을 확인하시기 바랍니다.";
        QTest::newRow("yield grade") << QChar('H') << QVariant("a") << "존재하지 않는 육량등급입니다." << "엑셀파일의 육량등급을 확인하시기 바랍니다.";
        QTest::newRow("storage kind") << QChar('P') << QVariant("3") << "존재하지 않는 보관구분입니다." << "엑셀파일의 보관구분을 확인하시기 바랍니다.";
        QTest::newRow("empty weight") << QChar('J') << QVariant("") << "중량이 0보다 작거나 같습니다." << "엑셀파일의 중량을 확인하시기 바랍니다.";
        QTest::newRow("sex") << QChar('I') << QVariant("5") << "존재하지 않는 성별입니다." << "엑셀파일의 성별을 확인하시기 바랍니다.";
        QTest::newRow("shelf life") << QChar('Q') << QVariant(0) << "유통기한이 0보다 작거나 같습니다." << "엑셀파일의 유통기한을 확인하시기 바랍니다.";
        QTest::newRow("unit price") << QChar('S') << QVariant(-1) << "단가가 0보다 작거나 같습니다." << "엑셀파일의 단가를 확인하시기 바랍니다.";
        QTest::newRow("amount") << QChar('T') << QVariant("") << "근액이 0보다 작거나 같습니다." << "엑셀파일의 금액을 확인하시기 바랍니다.";
        QTest::newRow("weight not a number") << QChar('J') << QVariant("12kg") << "10행 J열의 중량을(를) 숫자로 바꿀 수 없습니다. [12kg]" << "엑셀파일의 중량을(를) 확인하시기 바랍니다.";
        QTest::newRow("shelf life not whole") << QChar('Q') << QVariant(2.5) << "10행 Q열의 유통기한을(를) 숫자로 바꿀 수 없습니다. [2.5]" << "엑셀파일의 유통기한을(를) 확인하시기 바랍니다.";
        QTest::newRow("slaughter date") << QChar('O') << QVariant("2009/06/22") << "10행의 도축일자를 날짜로 바꿀 수 없습니다. [2009/06/22]" << "엑셀파일의 도축일자를 확인하시기 바랍니다.";
        QTest::newRow("no such day") << QChar('O') << QVariant("20090231") << "10행의 도축일자를 날짜로 바꿀 수 없습니다. [20090231]" << "엑셀파일의 도축일자를 확인하시기 바랍니다.";
        // A code typed as a number beyond the 15 digits a spreadsheet keeps: the file holds digits nobody typed.
        const QString longNumber = "%1 셀의 값이 16자리 이상의 숫자로 저장되어 있어 입력한 그대로 읽을 수 없습니다.";
        const QString retype = "엑셀파일에서 그 열을 텍스트 형식으로 바꾸고 값을 다시 입력하시기 바랍니다.";
        QTest::newRow("box code of 18 digits as a number") << QChar('A') << QVariant(100000000080123012.0) << longNumber.arg("A10") << retype;
        QTest::newRow("box code of 16 digits as a number") << QChar('A') << QVariant(8801234567890123.0) << longNumber.arg("A10") << retype;
        QTest::newRow("animal number of 17 digits as a number") << QChar('K') << QVariant(10020123456789012.0) << longNumber.arg("K10") << retype;
        QTest::newRow("animal number of 17 digits shown as a date")
            << QChar('K') << QVariant(QVariantList{10020123456789012.0, "yyyy-mm-dd"}) << longNumber.arg("K10") << retype;
        QTest::newRow("box code of 16 digits shown as a time")
            << QChar('A') << QVariant(QVariantList{8801234567890123.0, "hh:mm"}) << longNumber.arg("A10") << retype;
        // A number in scientific format is a number, not a date.
        QTest::newRow("shelf life in scientific format")
            << QChar('Q') << QVariant(QVariantList{0.0, "0.00E+00"}) << "유통기한이 0보다 작거나 같습니다." << "엑셀파일의 유통기한을 확인하시기 바랍니다.";
    }
    void refusals()
    {
        QFETCH(QChar, col);
        QFETCH(QVariant, value);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        startService();
        QList<SheetRow> rows;
        for (int i = 0; i < 8; ++i)
            rows << goodRow(QStringLiteral("B%1").arg(i), QStringLiteral("0020123456%1").arg(i, 2, 10, QLatin1Char('0')));
        SheetRow bad = goodRow("B9", "002012345699");
        bad[col] = value;
        rows << bad;
        screen->TedtCnt->setText("-");
        QVERIFY(!ImportPurchaseExcel(screen->host, sheet(rows)));
        QCOMPARE(DialogScript::shownLines(), QStringList({line1, line2}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        QVERIFY(service.calls().isEmpty());
        QCOMPARE(screen->TedtCnt->text(), QStringLiteral("-"));
        QVERIFY(screen->Gauge1->isHidden());
    }

    // A failed or unexpected answer of the service refuses the sheet.
    void serviceFaults_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HTTP 500") << "!500" << "HTTP 500";
        QTest::newRow("SOAP fault") << "!fault" << "service unavailable";
        QTest::newRow("malformed body") << "!malformed" << "읽을 수 없습니다";
        QTest::newRow("beyond the time-out") << "!slow" << "응답하지 않았습니다";
        QTest::newRow("refused connection") << "refused" << "연결할 수 없습니다";
        QTest::newRow("answer without a mark") << "Y" << "등록구분이 없습니다";
        QTest::newRow("unexpected mark") << "0|?|" << "올바르지 않습니다";
    }
    void serviceFaults()
    {
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        startService({{"410002012345605", answer}});
        if (answer == QLatin1String("refused"))
            screen->settings.url = QStringLiteral("http://127.0.0.1:%1").arg(TraceServiceDouble::closedPort());
        QList<SheetRow> rows;
        for (int i = 0; i < 10; ++i)
            rows << goodRow(QStringLiteral("B%1").arg(i), QStringLiteral("0020123456%1").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(!ImportPurchaseExcel(screen->host, sheet(rows)));
        const QStringList shown = DialogScript::shownLines();
        QCOMPARE(shown.value(0), QStringLiteral("개체 이력 조회에 실패하였습니다."));
        const QString who = answer == QLatin1String("refused") ? "[002012345600]" : "[002012345605]";
        QVERIFY2(shown.value(1).startsWith(who) && shown.value(1).contains(reason), qPrintable(shown.value(1)));
        QVERIFY(!shown.join(' ').contains("secretx"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        QVERIFY(screen->Gauge1->isHidden());
    }

    // A good sheet with an empty supplier, slaughterhouse, processing plant or origin cell: the line is written with
    // '' there (the supplier's own sheet, then the same cells emptied one at a time).
    void emptyNameCells_data()
    {
        QTest::addColumn<QChar>("col");
        QTest::addColumn<QString>("column");
        QTest::newRow("processing plant, supplier's sheet") << QChar() << "gakong_nm";
        QTest::newRow("supplier name") << QChar('C') << "buy_cust_nm";
        QTest::newRow("slaughterhouse") << QChar('M') << "butcher_nm";
        QTest::newRow("processing plant") << QChar('N') << "gakong_nm";
        QTest::newRow("origin") << QChar('R') << "wonsan";
    }
    void emptyNameCells()
    {
        QFETCH(QChar, col);
        QFETCH(QString, column);
        startService();
        QString path = QStringLiteral(KALVOR_SOURCE_DIR "/tests/purchase/data/empty-gakong-N.xlsx");
        if (!col.isNull()) {
            SheetRow row = goodRow("B1", "002012345678", "20090601");
            row['L'] = "비고";
            row.remove(col);
            path = sheet({row});
        }
        QVERIFY(ImportPurchaseExcel(screen->host, path));
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        QCOMPARE(TestSupport::rows("SELECT " + column + ", rmk FROM plnt105 WHERE buy_no = 1000"), QStringList{"|Y"});
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105 WHERE " + column + " IS NULL").toInt(), 0);
    }

    // The gauge follows the rows as they are read and checked, from the first row on, before any animal is asked.
    void gaugeMovesWhileReading()
    {
        startService();
        QList<SheetRow> rows;
        for (int i = 0; i < 60; ++i)
            rows << goodRow(QStringLiteral("B%1").arg(i), QStringLiteral("0020123456%1").arg(i, 2, 10, QLatin1Char('0')));
        const QString path = sheet(rows);
        QList<QPair<int, int>> seen;  // value, maximum
        connect(screen->Gauge1, &QProgressBar::valueChanged, screen.get(),
                [&](int v) { seen << qMakePair(v, screen->Gauge1->maximum()); });
        QVERIFY(ImportPurchaseExcel(screen->host, path));
        const auto reading = std::find_if(seen.cbegin(), seen.cend(), [](const auto &p) { return p.second != 61; });
        QVERIFY(reading != seen.cend());
        const QList<QPair<int, int>> whileReading(seen.cbegin(), reading);
        QVERIFY(whileReading.contains(qMakePair(2, 61)));
        QVERIFY(whileReading.contains(qMakePair(50, 61)));
        QCOMPARE(service.calls().size(), 60);
    }

    // While the .xls helper reads, the screen keeps painting and its gauge runs without a measure.
    void gaugeRunsWhileAnXlsIsRead()
    {
        startService({{"410002012345678", "x|Y"}});
        const QString helper = dir.filePath(QStringLiteral("slow-xlsread.sh"));
        TestSupport::writeFile(helper, "#!/bin/sh\nsleep 1\nexec " KALVOR_BIN_DIR "/kalvor-xlsread \"$@\"\n");
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SheetReader::setXlsHelper(helper);
        int busy = 0;
        QTimer sampling;
        connect(&sampling, &QTimer::timeout, [&] { busy += !screen->Gauge1->isHidden() && screen->Gauge1->maximum() == 0; });
        sampling.start(50);
        const bool imported = ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/supplier.xls"));
        sampling.stop();
        SheetReader::setXlsHelper(QStringLiteral(KALVOR_BIN_DIR "/kalvor-xlsread"));
        QVERIFY(imported);
        QVERIFY(busy > 0);
        QVERIFY(screen->Gauge1->isHidden());
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105 WHERE buy_no = 1000").toInt(), 2);
    }

    // Files that cannot be read say what is wrong with them; the bound of Kalvor.ini [Excel] 최대크기 holds.
    void unreadableFiles()
    {
        startService();
        QTemporaryDir prog;
        SetProgramDir(prog.path());
        QList<SheetRow> rows;
        for (int i = 0; i < 2500; ++i)
            rows << goodRow(QStringLiteral("B%1").arg(i), QStringLiteral("0020123%1").arg(i, 5, 10, QLatin1Char('0')),
                            "20090601");
        const QString big = sheet(rows, "big.xlsx");
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[Excel]\n최대크기=1\n");
        QVERIFY(!ImportPurchaseExcel(screen->host, big));
        QCOMPARE(DialogScript::shownLines(),
                 QStringList({"엑셀파일이 너무 커서 읽을 수 없습니다.",
                              "한 파일에서 읽을 수 있는 양은 1MB입니다. (Kalvor.ini [Excel] 최대크기)"}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        // A bound out of its range is refused, never cut to the range.
        DialogScript::clearShown();
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[Excel]\n최대크기=4294967297\n");
        QVERIFY(!ImportPurchaseExcel(screen->host, big));
        QCOMPARE(DialogScript::shownLines(),
                 QStringList({"엑셀파일을 읽지 않았습니다.",
                              "Kalvor.ini [Excel] 최대크기=4294967297: 1..1024 범위를 벗어났습니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        DialogScript::clearShown();
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[Excel]\n최대크기=2\n");
        QVERIFY(ImportPurchaseExcel(screen->host, big));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105 WHERE buy_no = 1000").toInt(), 2500);
        SetProgramDir(QString());

        DialogScript::clearShown();
        QVERIFY(!ImportPurchaseExcel(screen->host, QStringLiteral(KALVOR_SOURCE_DIR "/tests/platform/data/protected.xlsx")));
        QCOMPARE(DialogScript::shownLines(),
                 QStringList({"암호로 보호된 엑셀파일입니다.", "암호를 풀어 저장한 뒤 다시 열어 주십시오."}));
    }

    // A database failure while writing rolls the whole sheet back and says so.
    void databaseFailureRollsBack()
    {
        startService();
        if (Db::isPostgres()) {
            QSqlQuery q(Db::connection());
            QVERIFY2(q.exec("CREATE OR REPLACE FUNCTION refuse_bad() RETURNS trigger AS $$ BEGIN "
                              "IF NEW.barcode = 'BAD' THEN RAISE EXCEPTION 'no BAD boxes'; END IF; RETURN NEW; END $$ "
                              "LANGUAGE plpgsql"), qPrintable(q.lastError().text()));
            QVERIFY2(q.exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON plnt105 FOR EACH ROW EXECUTE FUNCTION refuse_bad()"),
                     qPrintable(q.lastError().text()));
        } else {
            QVERIFY(TestSupport::exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON plnt105 WHEN NEW.barcode = 'BAD' "
                              "BEGIN SELECT RAISE(ABORT, 'no BAD boxes'); END"));
        }
        QVERIFY(!ImportPurchaseExcel(screen->host, sheet({goodRow("B1", "002012345678"), goodRow("BAD", "002012345679")})));
        const QStringList shown = DialogScript::shownLines();
        QCOMPARE(shown.value(0), QStringLiteral("자료오류!! 전산실로 문의바랍니다! -- [0007]"));
        QVERIFY2(shown.value(1).contains("no BAD boxes"), qPrintable(shown.value(1)));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        QCOMPARE(screen->TedtCnt->text(), QStringLiteral("0"));
    }

    // An import whose commit's answer was lost finds out by its first line whether the sheet was stored: stored, it
    // is done as after an import; not stored, it says so and the same sheet imports next time.
    void importWhoseAnswerWasLost_data() { TestSupport::addLostAnswerRows(); }
    void importWhoseAnswerWasLost()
    {
        KALVOR_LOST_ANSWER(lost, *db);
        startService();
        const QString path = sheet({goodRow("B1", "002012345678"), goodRow("B2", "002012345679")});
        lost.arm();
        const bool imported = ImportPurchaseExcel(screen->host, path);
        QVERIFY(lost.happened());
        QCOMPARE(imported, lost.landed());
        if (!imported) {
            QCOMPARE(DialogScript::shownLines(),
                     (QStringList{"자료오류!! 전산실로 문의바랍니다! -- [0007]", Db::notSavedText()}));
            QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
            QCOMPARE(screen->TedtCnt->text(), QStringLiteral("0"));
            DialogScript::clearShown();
            QVERIFY(ImportPurchaseExcel(screen->host, path));
        }
        QCOMPARE(DialogScript::shownLines().value(0), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        QCOMPARE(TestSupport::rows("SELECT buy_no, buy_seq, barcode FROM plnt105 WHERE buy_no >= 1000 ORDER BY buy_seq"),
                 QStringList({"1000|8|B1", "1000|9|B2"}));
        QCOMPARE(screen->TedtCnt->text(), QStringLiteral("2"));
    }

    // A sheet without a row to import says so instead of ending as if it had been read.
    void sheetWithoutLines_data()
    {
        QTest::addColumn<QList<SheetRow>>("rows");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        // The counters follow every row, skipped ones included.
        QTest::newRow("rows without a box code") << QList<SheetRow>{goodRow("", "1"), goodRow("  ", "2")} << "0"
                                                 << "   0.00";
        QTest::newRow("only the title row") << QList<SheetRow>{} << "5" << "  99.00";
    }
    void sheetWithoutLines()
    {
        QFETCH(QList<SheetRow>, rows);
        QFETCH(QString, count);
        QFETCH(QString, total);
        startService();
        screen->TedtCnt->setText("5");
        screen->TedtTotWt->setText("  99.00");
        QVERIFY(!ImportPurchaseExcel(screen->host, sheet(rows)));
        QCOMPARE(DialogScript::shownLines(), QStringList({"엑셀파일에 읽을 행이 없습니다.",
                                                          "제목 아래에 박스코드(A열)가 있는 행이 하나도 없습니다."}));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);
        QCOMPARE(screen->TedtCnt->text(), count);
        QCOMPARE(screen->TedtTotWt->text(), total);
        QVERIFY(service.calls().isEmpty());
    }

    // The file dialog itself, driven by typing the name and pressing its button.
    void realFileDialog()
    {
        const QString path = sheet({goodRow("B1", "1")}, "typed.xlsx");
        QSize size;
        QString openText;
        DialogScript::act([&](QDialog *d) {
            size = d->size();
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QPushButton *open = box ? box->button(QDialogButtonBox::Open) : nullptr;
            if (!edit || !open) {
                d->reject();
                return;
            }
            openText = open->text();
            QTest::keyClicks(edit, QStringLiteral("typed.xlsx"));
            QTest::mouseClick(open, Qt::LeftButton);
        });
        QString chosen;
        QVERIFY(OpenFileDialog(nullptr, QStringLiteral("Excel File 열기"), QStringLiteral("Excel files (*.xls *.xlsx)"),
                               dir.path(), chosen));
        QCOMPARE(chosen, path);
        QCOMPARE(openText, QStringLiteral("열기"));
        QVERIFY(size.width() <= 1024 && size.height() <= 768);
    }

    // The button's dialogue: the supplier first, the file dialog, the question, the supplier cleared.
    void excelOpenDialogue()
    {
        startService();
        QTemporaryDir prog;
        SetProgramDir(prog.path());
        TestSupport::writeFile(prog.filePath("Kalvor.ini"), "[Excel]\nDir=C:\\\n");
        const QString path = sheet({goodRow("B1", "002012345678")}, "Supplier.XLSX");
        TestSupport::writeFile(dir.filePath("notes.txt"), "not a sheet");
        TestSupport::writeFile(dir.filePath("broken.xls"), "not a sheet");

        screen->supplier.clear();
        ExcelOpenDialogue(screen->host);
        QCOMPARE(DialogScript::shownLines(), QStringList({"매입거래처를 먼저 선택하여 주십시오.", ""}));

        // Cancelled, or a file whose name has no ".xls": nothing imported, the supplier cleared.
        for (const QString &answer : {DialogScript::Cancel, dir.filePath("notes.txt")}) {
            DialogScript::clearShown();
            screen->supplier = "S001";
            DialogScript::answer(answer);
            ExcelOpenDialogue(screen->host);
            QCOMPARE(DialogScript::shown().size(), 1);
            QCOMPARE(DialogScript::shown()[0].kind, QStringLiteral("OpenDialog1"));
            QCOMPARE(DialogScript::shown()[0].title, QStringLiteral("Excel File 열기"));
            QVERIFY(screen->supplier.isEmpty());
        }

        // No to the question: the supplier stays chosen.
        DialogScript::clearShown();
        screen->supplier = "S001";
        DialogScript::answer(path);
        DialogScript::answer("2");
        ExcelOpenDialogue(screen->host);
        QCOMPARE(DialogScript::shownLines().value(2), QStringLiteral("[%1]파일이 맞습니까 ?").arg(path));
        QCOMPARE(screen->supplier, QStringLiteral("S001"));
        QCOMPARE(TestSupport::scalar("SELECT COUNT(*) FROM plnt105").toInt(), 1);

        // An unreadable workbook: the reason under the message; the supplier cleared afterwards.
        DialogScript::clearShown();
        DialogScript::answer(dir.filePath("broken.xls"));
        DialogScript::answer("1");
        ExcelOpenDialogue(screen->host);
        QCOMPARE(DialogScript::shownLines().value(4), QStringLiteral("엑셀파일이 아닙니다."));
        QCOMPARE(DialogScript::shownLines().value(5), QStringLiteral("엑셀 통합문서(.xlsx 또는 .xls)를 골라 주십시오."));
        QVERIFY(screen->supplier.isEmpty());

        // Yes: imported, the folder kept, the tag-reset button back, the focus on the barcode field.
        DialogScript::clearShown();
        screen->supplier = "S002";
        screen->show();
        DialogScript::answer(path);
        DialogScript::answer("1");
        ExcelOpenDialogue(screen->host);
        QCOMPARE(DialogScript::shownLines().value(4), QStringLiteral("엑셀파일 읽기가 완료 되었습니다."));
        QCOMPARE(TestSupport::rows("SELECT cust_cd, barcode FROM plnt105 WHERE buy_no = 1000"), QStringList{"S002|B1"});
        QCOMPARE(ExcelDir, dir.path() + "/");
        QVERIFY(QFile(prog.filePath("Kalvor.ini")).open(QIODevice::ReadOnly));
        QFile ini(prog.filePath("Kalvor.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(ini.readAll()).contains("Dir=" + dir.path() + "/"));
        QVERIFY(screen->SpeedButton2->isVisible());
        QVERIFY(screen->supplier.isEmpty());
        SetProgramDir(QString());
    }
};

QTEST_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
