// The touch keypad: key sequences with the display and the result each gives.
#include "TestSupport.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Key names as the pad's buttons: digits, "A", "B", ".", "%", "/", "*", "-", "+", "=", "C", "DEL".
QString buttonFor(const QString &key)
{
    static const QMap<QString, QString> names{
        {"A", "BitBtn1"}, {"B", "BitBtn2"}, {".", "btnDecimal"}, {"%", "btnPercent"}, {"/", "btn11"},
        {"*", "btn12"},   {"-", "btn13"},   {"+", "btn14"},      {"=", "btnV"},       {"C", "btnClear"},
        {"DEL", "BitBtn18"}, {"OK", "btnOk"}, {"END", "btnClose"}};
    if (key.size() == 1 && key[0].isDigit())
        return "btn" + key;
    return names.value(key);
}
}

class TestKeypad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }

    void sequences_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("result");  // CalcResult after the keys (before any closing key)
        QTest::newRow("sum") << QStringList{"1", "2", "+", "3", "="} << "15" << "15";
        QTest::newRow("division") << QStringList{"7", "/", "2", "="} << "3.5" << "3.5";
        QTest::newRow("leading minus") << QStringList{"-", "5", "*", "2", "="} << "-10" << "-10";
        QTest::newRow("minus after operator") << QStringList{"5", "*", "-", "3", "="} << "-15" << "-15";
        QTest::newRow("decimal starts operand") << QStringList{"1", "2", "+", ".", "5", "="} << "12.5" << "12.5";
        QTest::newRow("decimal number") << QStringList{"1", ".", "2", "5"} << "1.25" << "1.25";
        QTest::newRow("leading decimal") << QStringList{".", "5"} << ".5" << ".5";
        QTest::newRow("delete") << QStringList{"1", "2", "3", "DEL"} << "12" << "12";
        QTest::newRow("percent") << QStringList{"5", "0", "%"} << "0.5" << "50";
        QTest::newRow("clear keeps result") << QStringList{"4", "2", "C"} << "" << "42";
        QTest::newRow("letters") << QStringList{"A", "1", "B", "2"} << "A1B2" << "A1B2";
        QTest::newRow("chained") << QStringList{"1", "+", "2", "=", "+", "4", "="} << "7" << "7";
        QTest::newRow("divide by zero keeps divisor") << QStringList{"8", "/", "0", "="} << "0" << "0";
        QTest::newRow("subtraction") << QStringList{"1", "0", "-", "2", "5", "="} << "-15" << "-15";
        QTest::newRow("product of decimals") << QStringList{"0", ".", "1", "*", "3", "="} << "0.3" << "0.3";
    }
    void sequences()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        QFETCH(QString, result);
        TfrmCalcF pad;
        pad.show();
        for (const QString &k : keys) {
            auto *b = pad.findChild<QPushButton *>(buttonFor(k));
            QVERIFY2(b, qPrintable(k));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(pad.ReadOut->text(), display);
        QCOMPARE(pad.CalcResult, result);
    }

    void divideByZeroShowsMessage()
    {
        TfrmCalcF pad;
        pad.show();
        for (const char *k : {"8", "/", "0", "="})
            QTest::mouseClick(pad.findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown().first().kind, QStringLiteral("FErrCMDlg"));
    }

    void operatorOnNonNumberShowsMessage()
    {
        TfrmCalcF pad;
        pad.show();
        for (const char *k : {"A", "+"})
            QTest::mouseClick(pad.findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("A"));
    }

    void closing_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("how");  // OK, END or CLOSEBOX
        QTest::addColumn<QString>("result");
        QTest::newRow("ok replaces letters") << QStringList{"A", "1", "B", "2"} << "OK" << ":1;2";
        QTest::newRow("close box keeps letters") << QStringList{"A", "1", "B", "2"} << "CLOSEBOX" << "A1B2";
        QTest::newRow("end after digits") << QStringList{"1", "2"} << "END" << "Cancel";
        QTest::newRow("delete then ok") << QStringList{"1", "2", "3", "DEL"} << "OK" << "12";
        QTest::newRow("close box untouched") << QStringList{} << "CLOSEBOX" << "";
        QTest::newRow("keyboard enter") << QStringList{"7"} << "ENTER" << "7";
        QTest::newRow("keyboard escape") << QStringList{"7"} << "ESC" << "Cancel";
    }
    void closing()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, how);
        QFETCH(QString, result);
        // The pad is really shown modally and driven through its widgets.
        DialogScript::act([keys, how](QDialog *d) {
            auto *pad = static_cast<TfrmCalcF *>(d);
            for (const QString &k : keys)
                QTest::mouseClick(pad->findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
            if (how == "OK" || how == "END")
                QTest::mouseClick(pad->findChild<QPushButton *>(buttonFor(how)), Qt::LeftButton);
            else if (how == "ENTER")
                QTest::keyClick(pad->Edit1, Qt::Key_Return);
            else if (how == "ESC")
                QTest::keyClick(pad->Edit1, Qt::Key_Escape);
            else
                pad->close();
        });
        QCOMPARE(RunKeypad(), result);
    }

    void keyboard()
    {
        TfrmCalcF pad;
        pad.show();
        QTest::keyClicks(pad.Edit1, "12+3=");
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("15"));
        QTest::keyClick(pad.Edit1, Qt::Key_Backspace);
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("1"));
        QTest::keyClick(pad.Edit1, Qt::Key_C);
        QCOMPARE(pad.ReadOut->text(), QString());
        QTest::keyClick(pad.Edit1, Qt::Key_4, Qt::KeypadModifier);
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("4"));
        QVERIFY(pad.Edit1->text().isEmpty());
    }

    void newPadStartsFresh()
    {
        {
            TfrmCalcF pad;
            for (const char *k : {"1", "+"})
                pad.findChild<QPushButton *>(buttonFor(k))->click();
        }
        TfrmCalcF pad;
        QCOMPARE(pad.ReadOut->text(), QString());
        QCOMPARE(pad.CalcResult, QString());
        for (const char *k : {"2", "*", "3", "="})
            pad.findChild<QPushButton *>(buttonFor(k))->click();
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("6"));
    }
};

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
