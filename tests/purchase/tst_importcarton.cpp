// Imported carton labels read by position: each country layout's fields, the weight with its divisor, the
// packing date, the refusals; the layouts as the settings file gives them; the keypad-weight carton text.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/Paths.h"
#include "platform/IniFile.h"
#include "purchase/ImportCarton.h"

#include <QDir>
#include <QtTest>

// Registers CartonLayouts with Qt's meta-type system. QTest::addColumn and QFETCH need this to
// carry a whole pair of layouts through the data tables below.
Q_DECLARE_METATYPE(CartonLayouts)

namespace {
// A 48-character carton text: AI "010", country at 4-5, item at 11, weight digits at 21, date at 29.
QString carton(const QString &nation, const QString &item, const QString &digits, const QString &date,
               const QString &serial = QStringLiteral("00000000000001"))
{
    // The pieces add up to 3+2+5+5+5+6+2+6+14 = 48 characters when the country has two characters,
    // the item five, the weight six and the date six. The "12345", "31020" and "13" blocks pad the
    // text so the item starts at 11, the weight at 21 and the date at 29. The default serial fills
    // the tail.
    return QStringLiteral("010") + nation + QStringLiteral("12345") + item + QStringLiteral("31020") + digits +
           QStringLiteral("13") + date + serial;
}

// New Zealand's default argument is the layout LoadCartonLayout gives that country when there are
// no settings. A row that passes only Australia's layout therefore leaves New Zealand as the
// defaults would.
CartonLayouts layouts(CartonLayout au, CartonLayout nz = {4, 11, 21, 100, 29})
{
    CartonLayouts l;
    l.australia = au;
    l.newZealand = nz;
    return l;
}
}

class TestImportCarton : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }
    // Clears the program folder so that no test inherits the folder another one set.
    void cleanup() { SetProgramDir(QString()); }

    void cutByLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CartonLayouts>("layout");
        QTest::addColumn<QString>("nation");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("packYmd");

        // Default-constructed layouts divide the weight digits by 10 for Australia and by 100 for
        // New Zealand. The first and third rows show this with the same digits, 012345.
        const CartonLayouts defaults;
        const QString au = carton("93", "A1234", "012345", "261130");
        const QString nz = carton("94", "N7777", "012345", "261129");
        QTest::newRow("Australia: divisor 10") << au << defaults << "93" << "A1234" << "1234.500" << "261130";
        // Worked example: the digits 012345 read as 12345. Divided by 100 they give 123.45, shown
        // as "123.450" by toString(3).
        QTest::newRow("Australia: divisor 100 set")
            << au << layouts({4, 11, 21, 100, 29}) << "93" << "A1234" << "123.450" << "261130";
        QTest::newRow("New Zealand: divisor 100") << nz << defaults << "94" << "N7777" << "123.450" << "261129";
        // With a divisor of 1000 the same digits give 12.345. Australia's layout in this row is
        // set to 10 but plays no part, because the country read is 94.
        QTest::newRow("New Zealand: divisor 1000 set")
            << nz << layouts({4, 11, 21, 10, 29}, {4, 11, 21, 1000, 29}) << "94" << "N7777" << "12.345" << "261129";
        // Another country is cut at the fixed places whatever the two layouts say.
        QTest::newRow("other country: fixed places")
            << carton("95", "X0001", "001250", "261128") << layouts({4, 1, 1, 1, 1}, {4, 1, 1, 1, 1}) << "95"
            << "X0001" << "12.500" << "261128";
        // A layout with its own places: item, weight and date read where it says (the country always at 4-5).
        QTest::newRow("Australia: own places")
            << QStringLiteral("01093ITEM1000000777261201ZZZZ") << layouts({1, 6, 14, 10, 20}) << "93" << "ITEM1"
            << "77.700" << "261201";
        // A weight field that is not a number does not refuse the carton. The weight reads as zero
        // and the other fields are still returned.
        QTest::newRow("weight digits not a number")
            << carton("93", "A1234", "01A345", "261130") << defaults << "93" << "A1234" << "0.000" << "261130";
        // left(28) cuts off both the date and the serial. The pack date is then taken from the
        // last six digits of the work date "20261205" that cutByLayout passes in.
        QTest::newRow("no date: the work date") << carton("94", "N7777", "000500", "").left(28) << defaults << "94"
                                                << "N7777" << "5.000" << "261205";
        // Seven characters reach only the country. The item comes back empty, the weight zero and
        // the date from the work date, yet CutCarton still returns a result.
        QTest::newRow("text shorter than every field")
            << QStringLiteral("01093AB") << defaults << "93" << "" << "0.000" << "261205";
        // The text ends two characters into the weight field, so only "12" is read. Divided by
        // Australia's 10 it gives 1.2, and the date falls back to the work date.
        QTest::newRow("weight cut short by the text's end")
            << QStringLiteral("0109312345123459999912") << defaults << "93" << "12345" << "1.200" << "261205";
    }
    void cutByLayout()
    {
        QFETCH(QString, text);
        QFETCH(CartonLayouts, layout);
        QString refusal;
        // The work date is fixed here so that the fallback dates expected in the rows do not
        // depend on the day the test runs. When CutCarton returns nothing, its refusal text
        // becomes the failure message.
        const auto f = CutCarton(text, layout, QStringLiteral("20261205"), &refusal);
        QVERIFY2(f, qPrintable(refusal));
        QTEST(f->nation, "nation");
        QTEST(f->itemCd, "item");
        // Three decimals make the divisor visible: 1234.500, 123.450 and 12.345 differ only in
        // where the point sits.
        QTEST(f->weight.toString(3), "weight");
        QTEST(f->packYmd, "packYmd");
    }

    // A divisor of 0 (or below) cannot read a weight: the carton is refused, not divided by zero.
    void divisorZeroRefused_data()
    {
        QTest::addColumn<QString>("nation");
        QTest::addColumn<CartonLayouts>("layout");
        // The rows cover a zero divisor for each country and a negative one. In the second row
        // Australia keeps a valid 10, so only New Zealand's divisor is zero.
        QTest::newRow("Australia 0") << "93" << layouts({4, 11, 21, 0, 29});
        QTest::newRow("New Zealand 0") << "94" << layouts({4, 11, 21, 10, 29}, {4, 11, 21, 0, 29});
        QTest::newRow("Australia negative") << "93" << layouts({4, 11, 21, -10, 29});
    }
    void divisorZeroRefused()
    {
        QFETCH(QString, nation);
        QFETCH(CartonLayouts, layout);
        QString refusal;
        QVERIFY(!CutCarton(carton(nation, "A1234", "012345", "261130"), layout, "20261205", &refusal));
        // The refusal text names the settings key weg_div that holds the divisor.
        QVERIFY(refusal.contains("weg_div"));
        // The other country of the same layouts still reads.
        QVERIFY(CutCarton(carton("95", "A1234", "012345", "261130"), layout, "20261205"));
    }

    // The layouts come from Kalvor.ini beside the program (not the working folder); what it lacks is the default.
    void layoutsFromTheProgramsIni_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<int>>("australia");
        QTest::addColumn<QList<int>>("newZealand");
        // With no file, both countries get the defaults that CartonLayouts starts with.
        QTest::newRow("no file") << QByteArray() << QList<int>{4, 11, 21, 10, 29} << QList<int>{4, 11, 21, 100, 29};
        // A file holding only an unrelated section changes neither layout.
        QTest::newRow("file without the sections")
            << QByteArray("[작업라인]\nLINE=20\n") << QList<int>{4, 11, 21, 10, 29} << QList<int>{4, 11, 21, 100, 29};
        // Each key fills only its own field. item_cd=6 and weg_div=100 change Australia's item
        // place and divisor, and butcher_nm=35 moves New Zealand's date. The non-numeric
        // weg_item=x leaves the default 21 in place.
        QTest::newRow("some keys")
            << QByteArray("[수입육-호주]\nweg_div=100\nitem_cd=6\n[수입육-뉴질랜드]\nbutcher_nm=35\nweg_item=x\n")
            << QList<int>{4, 6, 21, 100, 29} << QList<int>{4, 11, 21, 100, 35};
    }
    void layoutsFromTheProgramsIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, australia);
        QFETCH(QList<int>, newZealand);
        // Two separate folders let the test tell which file was read. The working folder's file
        // sets every divisor to 0, which would show up in the comparisons if it were used.
        QTemporaryDir program, working;
        SetProgramDir(program.path());
        if (!ini.isEmpty())
            TestSupport::writeFile(QDir(program.path()).filePath("Kalvor.ini"), ini);
        // A working folder with other values must not be read.
        TestSupport::writeFile(QDir(working.path()).filePath("Kalvor.ini"),
                               "[수입육-호주]\nweg_div=0\n[수입육-뉴질랜드]\nweg_div=0\n");
        // The current folder is restored before any comparison. A failing QCOMPARE returns at
        // once, and it would otherwise leave later tests in a temporary folder that is removed
        // when this function ends.
        const QString before = QDir::currentPath();
        QDir::setCurrent(working.path());
        const CartonLayouts l = LoadCartonLayout();
        QDir::setCurrent(before);
        // The fields are listed in the same order as the data rows: country, item, weight,
        // divisor, date.
        auto values = [](const CartonLayout &c) { return QList<int>{c.nation, c.itemCd, c.wegItem, c.wegDiv, c.butcherNm}; };
        QCOMPARE(values(l.australia), australia);
        QCOMPARE(values(l.newZealand), newZealand);
    }

    void mixedCountryText_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        // The message puts the first country read and the country of the current data side by
        // side.
        QTest::newRow("AU then NZ") << "93" << "94" << "처음[호주] 이고 지금 자료는 [뉴질랜드] 입니다.";
        QTest::newRow("NZ then AU") << "94" << "93" << "처음[뉴질랜드] 이고 지금 자료는 [호주] 입니다.";
        QTest::newRow("AU then other") << "93" << "95" << "처음[호주] 이고 지금 자료는 [입니다.";
    }
    void mixedCountryText()
    {
        QFETCH(QString, first);
        QFETCH(QString, now);
        QTEST(MixedCountryText(first, now), "text");
    }

    void manualCartonCode_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("code");
        // x ends in serial ...42. The code drops that tail, so the appended running number is the
        // only number at the end.
        const QString x = carton("93", "A1234", "012345", "261130", "00000000000042");  // 48 characters
        QTest::newRow("12.34 kg, running number 43")
            << x << "12.34" << "43" << x.left(20) + "001234" + x.mid(26, 15) + "43";
        // An empty running number adds nothing, and 5 kg becomes 000500.
        QTest::newRow("no running number") << x << "5" << "" << x.left(20) + "000500" + x.mid(26, 15);
        // The blanks at the end of this template's first 20 characters are dropped before the
        // weight. The template is only 26 long, so nothing of it follows the weight.
        QTest::newRow("template with blanks at 20")
            << QStringLiteral("0109312345A1234     999999") << "0.5" << "1"
            << QStringLiteral("0109312345A1234") + "000050" + "1";
        // 9999.99 is the largest weight that six digits of hundredths can hold.
        QTest::newRow("largest weight") << x << "9999.99" << "" << x.left(20) + "999999" + x.mid(26, 15);
        // 12.349 is cut to 1234 hundredths, not rounded to 1235.
        QTest::newRow("grams cut, never rounded up") << x << "12.349" << "" << x.left(20) + "001234" + x.mid(26, 15);
        // Because the grams are cut, 9999.999 still becomes 999999 and fits.
        QTest::newRow("grams under the largest fit") << x << "9999.999" << "" << x.left(20) + "999999" + x.mid(26, 15);
    }
    void manualCartonCode()
    {
        QFETCH(QString, templ);
        QFETCH(QString, weight);
        QFETCH(QString, running);
        const auto code = ManualCartonCode(templ, *Weight::parse(weight), running);
        QVERIFY(code);
        QTEST(*code, "code");
    }
    // 10000 kg would need seven digits of hundredths (1000000), so no code is made.
    void manualWeightThatDoesNotFit() { QVERIFY(!ManualCartonCode(carton("93", "A", "1", "2"), *Weight::parse(u"10000"), "")); }
};

QTEST_MAIN(TestImportCarton)
#include "tst_importcarton.moc"
