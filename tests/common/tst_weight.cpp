// Weights as exact grams: parsing, the named cuts and rounds, text forms.
#include "common/Weight.h"

#include <QtTest>

class TestWeight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("grams");
        QTest::newRow("plain") << "12.345" << true << qint64(12345);
        QTest::newRow("scale field") << "+012.50" << true << qint64(12500);
        QTest::newRow("negative") << "-0.5" << true << qint64(-500);
        QTest::newRow("spaces") << " 7 " << true << qint64(7000);
        QTest::newRow("leading dot") << ".5" << true << qint64(500);
        // Parse rounds a fourth decimal half up: 12.9965 gives 12997, while 12.9964 gives 12996.
        QTest::newRow("fourth decimal rounds") << "12.9965" << true << qint64(12997);
        QTest::newRow("fourth decimal below half") << "12.9964" << true << qint64(12996);
        // Checks that 0.29 lands on exactly 290 grams rather than one gram short.
        QTest::newRow("no binary error") << "0.29" << true << qint64(290);
        // The grams column of rows with ok false is never read, since parse() compares grams only
        // after a successful parse.
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "12kg" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, grams);
        const auto w = Weight::parse(text);
        QCOMPARE(w.has_value(), ok);
        // The optional is checked before it is dereferenced; reading grams from an empty optional
        // would be undefined.
        if (ok)
            QCOMPARE(w->grams(), grams);
    }

    // A weight as taken from a scale or keypad: digits past the gram are dropped, never rounded up.
    void parseTaken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("grams");
        QTest::newRow("grams kept") << "5.037" << true << qint64(5037);
        // Unlike parse, parseTaken cuts toward zero: 12.9965 gives 12996, 4.99999999999999 gives
        // 4999, and -0.5009 gives -500, not -501.
        QTest::newRow("fourth decimal dropped") << "12.9965" << true << qint64(12996);
        QTest::newRow("many nines stay below") << "4.99999999999999" << true << qint64(4999);
        QTest::newRow("negative toward zero") << "-0.5009" << true << qint64(-500);
        QTest::newRow("scale field") << "+012.50" << true << qint64(12500);
        QTest::newRow("letters") << "12kg" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }
    void parseTaken()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, grams);
        const auto w = Weight::parseTaken(text);
        QCOMPARE(w.has_value(), ok);
        if (ok)
            QCOMPARE(w->grams(), grams);
    }

    void operations_data()
    {
        QTest::addColumn<qint64>("grams");
        QTest::addColumn<qint64>("round10");
        QTest::addColumn<qint64>("cut10");
        QTest::addColumn<qint64>("cut100");
        // RoundTo10g rounds half up to the nearest 10 g, while the two cuts drop digits: 12996
        // gives 13000, 12990 and 12900.
        QTest::newRow("12.996") << qint64(12996) << qint64(13000) << qint64(12990) << qint64(12900);
        QTest::newRow("12.995 half up") << qint64(12995) << qint64(13000) << qint64(12990) << qint64(12900);
        QTest::newRow("12.994") << qint64(12994) << qint64(12990) << qint64(12990) << qint64(12900);
        // For negatives the round moves away from zero at the half (-1235 gives -1240), while both
        // cuts move toward zero (-1230 and -1200).
        QTest::newRow("negative") << qint64(-1235) << qint64(-1240) << qint64(-1230) << qint64(-1200);
        QTest::newRow("zero") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }
    void operations()
    {
        QFETCH(qint64, grams);
        QFETCH(qint64, round10);
        QFETCH(qint64, cut10);
        QFETCH(qint64, cut100);
        const Weight w = Weight::fromGrams(grams);
        QCOMPARE(w.roundTo10g().grams(), round10);
        QCOMPARE(w.cutTo10g().grams(), cut10);
        QCOMPARE(w.cutTo100g().grams(), cut100);
    }

    void text_data()
    {
        QTest::addColumn<qint64>("grams");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("two") << qint64(13000) << 2 << "13.00";
        // ToString rounds to the decimals asked for: 12960 g is 12.96 kg, so one decimal gives
        // "13.0", and 999 g with none gives "1".
        QTest::newRow("one rounds") << qint64(12960) << 1 << "13.0";
        QTest::newRow("three") << qint64(5) << 3 << "0.005";
        QTest::newRow("none") << qint64(999) << 0 << "1";
        QTest::newRow("negative") << qint64(-1500) << 2 << "-1.50";
    }
    void text()
    {
        QFETCH(qint64, grams);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(Weight::fromGrams(grams).toString(decimals), text);
    }

    // The exact text of a weight as taken: two decimals, three when the grams need them; nothing rounded.
    void exactText_data()
    {
        QTest::addColumn<qint64>("grams");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(5000) << "5.00";
        QTest::newRow("hundredths") << qint64(5040) << "5.04";
        QTest::newRow("grams") << qint64(5037) << "5.037";
        QTest::newRow("just under") << qint64(4995) << "4.995";
        QTest::newRow("negative") << qint64(-1235) << "-1.235";
        QTest::newRow("zero") << qint64(0) << "0.00";
    }
    void exactText()
    {
        QFETCH(qint64, grams);
        QFETCH(QString, text);
        // The second compare parses the exact text back and expects the same grams, so text and
        // value survive a round trip.
        QCOMPARE(Weight::fromGrams(grams).toExactString(), text);
        QCOMPARE(Weight::parse(text)->grams(), grams);
    }

    void fromDatabaseValues()
    {
        // FromDb rounds a double to the nearest gram (12.339999999 gives 12340), reads a string as
        // decimal text, and treats a null variant as zero grams.
        QCOMPARE(Weight::fromDb(QVariant(12.339999999)).grams(), qint64(12340));
        QCOMPARE(Weight::fromDb(QVariant(QStringLiteral("7.125"))).grams(), qint64(7125));
        QCOMPARE(Weight::fromDb(QVariant()).grams(), qint64(0));
        // DbValue writes three decimals, so 13000 g is stored as "13.000".
        QCOMPARE(Weight::fromGrams(13000).dbValue().toString(), QStringLiteral("13.000"));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestWeight)
#include "tst_weight.moc"
