// The 24-character product barcode and its refusals.
#include "common/ProductBarcode.h"

#include <QtTest>

// Each row of the data table below is checked in two ways: either the exact 24-character barcode
// comes back, or a refusal comes back whose first line is the given message.
class TestBarcode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void productBarcode_data()
    {
        QTest::addColumn<int>("seq");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("barcode");  // or the refusal's first line
        // Layout traced from this row: 080305 is the date 20080305 as yymmdd, 0007 is the sequence
        // in four digits, 22 is the line, then 02, then 112011 is the item with its spaces
        // trimmed, and 0123 is 12.34 kg as whole tenths.
        QTest::newRow("general example") << 7 << "22" << "12.34" << "080305000722021120110123";
        QTest::newRow("tenths cut") << 7 << "22" << "12.39" << "080305000722021120110123";
        QTest::newRow("5.2 kg") << 7 << "22" << "5.2" << "080305000722021120110052";
        // 0.95 kg gives 0009 (nine tenths), not 0010, so the weight is cut down and never rounded
        // up.
        QTest::newRow("0.95 kg") << 7 << "22" << "0.95" << "080305000722021120110009";
        QTest::newRow("0.05 kg") << 7 << "22" << "0.05" << "080305000722021120110000";
        QTest::newRow("999.99 kg") << 7 << "22" << "999.99" << "080305000722021120119999";
        // In refusal rows the expected text is compared with the result's line1, and the barcode
        // must stay empty.
        QTest::newRow("1000 kg refused") << 7 << "22" << "1000.00" << "중량이 999kg이상입니다.";
        // The sequence fills four digits, so 9999 fits and 10000 is refused rather than widening
        // the code.
        QTest::newRow("sequence 9999") << 9999 << "22" << "1" << "080305999922021120110010";
        QTest::newRow("sequence 10000 refused") << 10000 << "22" << "1" << "작업번호가 4자리가 넘습니다.";
        // A one-digit line is zero-padded, so 5 becomes 05 in the two line digits.
        QTest::newRow("line 5 padded") << 1 << "5" << "1" << "080305000105021120110010";
        QTest::newRow("line 100 refused") << 1 << "100" << "1" << "작업번호가 2자리가 넘습니다.";
        QTest::newRow("line not a number refused") << 1 << "A1" << "1" << "작업라인 설정이 숫자가 아닙니다.";
        QTest::newRow("13.00") << 1 << "22" << "13.00" << "080305000122021120110130";
        // Grams never carry into the tenths: the barcode states no more than was weighed.
        QTest::newRow("5.299 kg cut") << 1 << "22" << "5.299" << "080305000122021120110052";
        QTest::newRow("12.996 kg cut") << 1 << "22" << "12.996" << "080305000122021120110129";
        QTest::newRow("999.999 kg passes") << 1 << "22" << "999.999" << "080305000122021120119999";
    }
    void productBarcode()
    {
        QFETCH(int, seq);
        QFETCH(QString, line);
        QFETCH(QString, weight);
        QFETCH(QString, barcode);
        // The date, the '02' field and the padded item are the same in every row, so only the
        // sequence, the line and the weight decide the outcome.
        const BarcodeResult r =
            ProductBarcode("20080305", seq, line, "02", " 112011 ", *Weight::parse(weight));
        if (r.ok()) {
            QCOMPARE(r.barcode, barcode);
            QCOMPARE(r.barcode.size(), 24);
        } else {
            QCOMPARE(r.line1, barcode);
            QVERIFY(r.barcode.isEmpty());
        }
    }
};

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
