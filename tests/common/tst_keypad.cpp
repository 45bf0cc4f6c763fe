// The touch keypad: key sequences with the display and the result each gives.
#include "TestSupport.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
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
    // A single digit becomes "btn" plus the digit, so "7" gives "btn7". Any other key is looked up
    // in the table, and QMap::value gives an empty name for a key that is not there.
    if (key.size() == 1 && key[0].isDigit())
        return "btn" + key;
    return names.value(key);
}
}

// Each test builds its own TfrmCalcF. Most show it without a modal loop and click its buttons
// directly, then read ReadOut and CalcResult at once. The closing tests and the long-entry test
// instead run it modally through RunKeypad, with DialogScript::act driving the widgets.
class TestKeypad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }

    // Each row gives the keys clicked in order, the ReadOut text and the CalcResult. The two
    // differ only in "percent" (0.5 shown, 50 kept) and "clear keeps result" (empty shown, 42
    // kept).
    void sequences_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("result");  // CalcResult after the keys (before any closing key)
        // The digits 1 and 2 build the operand 12, so 12 + 3 = 15 is both shown and kept.
        QTest::newRow("sum") << QStringList{"1", "2", "+", "3", "="} << "15" << "15";
        QTest::newRow("division") << QStringList{"7", "/", "2", "="} << "3.5" << "3.5";
        // A "-" pressed before any digit starts a negative operand instead of subtracting: -5 * 2
        // = -10.
        QTest::newRow("leading minus") << QStringList{"-", "5", "*", "2", "="} << "-10" << "-10";
        // A "-" right after an operator also makes the next operand negative: 5 * -3 = -15.
        QTest::newRow("minus after operator") << QStringList{"5", "*", "-", "3", "="} << "-15" << "-15";
        // A "." that starts an operand counts as 0.5, so 12 + .5 = 12.5.
        QTest::newRow("decimal starts operand") << QStringList{"1", "2", "+", ".", "5", "="} << "12.5" << "12.5";
        QTest::newRow("decimal number") << QStringList{"1", ".", "2", "5"} << "1.25" << "1.25";
        // Without a calculation, the leading "." stays as typed, with no zero put in front.
        QTest::newRow("leading decimal") << QStringList{".", "5"} << ".5" << ".5";
        QTest::newRow("delete") << QStringList{"1", "2", "3", "DEL"} << "12" << "12";
        // The display shows the entry divided by 100, while CalcResult keeps the typed 50.
        QTest::newRow("percent") << QStringList{"5", "0", "%"} << "0.5" << "50";
        QTest::newRow("clear keeps result") << QStringList{"4", "2", "C"} << "" << "42";
        // A and B are entered like digits and kept in both the display and the result.
        QTest::newRow("letters") << QStringList{"A", "1", "B", "2"} << "A1B2" << "A1B2";
        // After "=", a following "+" goes on from the result: 1 + 2 = 3, then 3 + 4 = 7.
        QTest::newRow("chained") << QStringList{"1", "+", "2", "=", "+", "4", "="} << "7" << "7";
        // Dividing by zero leaves the divisor 0 shown and kept; divideByZeroShowsMessage checks
        // the message that also appears.
        QTest::newRow("divide by zero keeps divisor") << QStringList{"8", "/", "0", "="} << "0" << "0";
        QTest::newRow("subtraction") << QStringList{"1", "0", "-", "2", "5", "="} << "-15" << "-15";
        QTest::newRow("product of decimals") << QStringList{"0", ".", "1", "*", "3", "="} << "0.3" << "0.3";
    }
    // QVERIFY2 names the key whose button was not found, so a wrong name in the table fails here
    // and not as a crash at the click.
    void sequences()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        QFETCH(QString, result);
        // The pad is shown without exec, so each click is handled inside this function and the
        // state can be read right after the loop.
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

    // A division by zero must bring up exactly one recorded dialog, of the kind FErrCMDlg.
    void divideByZeroShowsMessage()
    {
        TfrmCalcF pad;
        pad.show();
        for (const char *k : {"8", "/", "0", "="})
            QTest::mouseClick(pad.findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(DialogScript::shown().first().kind, QStringLiteral("FErrCMDlg"));
    }

    // An operator after a letter gives one message and is not taken: the display still holds only
    // "A".
    void operatorOnNonNumberShowsMessage()
    {
        TfrmCalcF pad;
        pad.show();
        for (const char *k : {"A", "+"})
            QTest::mouseClick(pad.findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        QCOMPARE(pad.ReadOut->text(), QStringLiteral("A"));
    }

    // The "how" column ends the modal pad in one of four ways: a click on OK or END, Return or
    // Escape typed into Edit1, or close(), as the frame's close box does. "result" is what
    // RunKeypad returns.
    void closing_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("how");  // OK, END or CLOSEBOX
        QTest::addColumn<QString>("result");
        // With OK, this row expects A to become ':' and B to become ';' in the returned text.
        QTest::newRow("ok replaces letters") << QStringList{"A", "1", "B", "2"} << "OK" << ":1;2";
        // The close box returns the entry exactly as shown.
        QTest::newRow("close box keeps letters") << QStringList{"A", "1", "B", "2"} << "CLOSEBOX" << "A1B2";
        // END returns "Cancel" even when digits were typed; Escape does the same in the last row.
        QTest::newRow("end after digits") << QStringList{"1", "2"} << "END" << "Cancel";
        QTest::newRow("delete then ok") << QStringList{"1", "2", "3", "DEL"} << "OK" << "12";
        // A pad closed before any key is pressed returns an empty string.
        QTest::newRow("close box untouched") << QStringList{} << "CLOSEBOX" << "";
        QTest::newRow("keyboard enter") << QStringList{"7"} << "ENTER" << "7";
        QTest::newRow("keyboard escape") << QStringList{"7"} << "ESC" << "Cancel";
    }
    // The lambda is registered before RunKeypad and runs on the dialog once it is shown modally.
    // keys and how are captured by value, so the lambda does not depend on this function's locals.
    void closing()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, how);
        QFETCH(QString, result);
        // The pad is really shown modally and driven through its widgets.
        DialogScript::act([keys, how](QDialog *d) {
            // The cast relies on the dialog handed to the lambda being the TfrmCalcF that
            // RunKeypad opens.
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
        // RunKeypad returns only after the lambda has ended the dialog in the chosen way.
        QCOMPARE(RunKeypad(), result);
    }

    // Keystrokes sent to Edit1 drive the same calculation as the buttons: "12+3=" shows 15,
    // Backspace cuts 15 to 1, the C key empties the display, and a keypad-modifier 4 counts as a
    // digit.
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
        // Edit1 stays empty, because the typed characters end up in ReadOut and not in the edit
        // itself.
        QVERIFY(pad.Edit1->text().isEmpty());
    }

    // However long the entry (a barcode, a finger resting on a key), the pad keeps its size and place on a station's
    // screen and 확인 and 종료 stay on it. An entry of up to 30 characters shows whole (a smaller font or two lines,
    // inside the readout); a longer one shows its end after "…". C empties it and the pad is as it was.
    void longEntryKeepsThePad_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("whole");
        // The digits repeat 1 to 9, then 0, because of i % 10, so the first 13 keys are
        // "1234567890123".
        QStringList digits;
        for (int i = 1; i <= 70; ++i)
            digits << QString::number(i % 10);
        QTest::newRow("13 digits") << digits.mid(0, 13) << true;
        QTest::newRow("barcode of 24") << digits.mid(0, 24) << true;
        QTest::newRow("25 digits") << digits.mid(0, 25) << true;
        // The 2 letters, 26 digits and 2 more letters make 30 keys, the longest entry that must
        // still show whole.
        QTest::newRow("30 with letters") << QStringList{"A", "B"} + digits.mid(0, 26) + QStringList{"B", "A"} << true;
        // 31 keys is the first length that must be cut to its end after the ellipsis.
        QTest::newRow("31 digits") << digits.mid(0, 31) << false;
        QTest::newRow("70 digits") << digits << false;
    }
    void longEntryKeepsThePad()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, whole);
        // Everything is measured inside the lambda while the pad is modal and stored in these
        // locals by reference. The checks run after RunKeypad returns, because QCOMPARE and
        // QVERIFY return from the function they sit in, which would be only the lambda.
        QRect empty, typed, cleared, screen, ok, close, inside;
        QString display, afterClear;
        TCalcReadout::Shown shown;
        QFont own;
        DialogScript::act([&](QDialog *d) {
            auto *pad = static_cast<TfrmCalcF *>(d);
            QCoreApplication::processEvents();
            screen = pad->screen()->geometry();
            empty = pad->frameGeometry();
            for (const QString &k : keys)
                QTest::mouseClick(pad->findChild<QPushButton *>(buttonFor(k)), Qt::LeftButton);
            QCoreApplication::processEvents();
            typed = pad->frameGeometry();
            // The button rectangles are mapped to global coordinates so they can be compared with
            // the screen geometry.
            ok = QRect(pad->btnOk->mapToGlobal(QPoint(0, 0)), pad->btnOk->size());
            close = QRect(pad->btnClose->mapToGlobal(QPoint(0, 0)), pad->btnClose->size());
            display = pad->ReadOut->text();
            // shown holds the lines and the font the readout actually draws, while text() keeps
            // the full entry.
            shown = pad->ReadOut->shown();
            own = pad->ReadOut->font();
            inside = pad->ReadOut->contentsRect();
            QTest::mouseClick(pad->findChild<QPushButton *>(buttonFor("C")), Qt::LeftButton);
            QCoreApplication::processEvents();
            cleared = pad->frameGeometry();
            afterClear = pad->ReadOut->text();
            QTest::mouseClick(pad->btnClose, Qt::LeftButton);
        });
        QWidget owner;
        owner.setGeometry(0, 0, 1024, 768);
        owner.show();
        QCOMPARE(RunKeypad(&owner), QStringLiteral("Cancel"));
        QCOMPARE(screen.size(), QSize(1024, 768));
        // The frame must not move or resize, neither while the long entry is shown nor after C.
        QCOMPARE(typed, empty);
        QCOMPARE(cleared, empty);
        QVERIFY2(screen.contains(ok) && screen.contains(close), qPrintable(QStringLiteral("확인 %1,%2 종료 %3,%4")
                                                                                .arg(ok.x()).arg(ok.y())
                                                                                .arg(close.x()).arg(close.y())));
        // One key gives one character, so the stored entry is always complete, even when the drawn
        // text is cut.
        QCOMPARE(display.size(), keys.size());
        // Every shown line inside the readout, in a font still read at a glance.
        const QFontMetrics m(shown.font);
        // The drawn font must be at least 16 pixels, however long the entry.
        QVERIFY2(QFontInfo(shown.font).pixelSize() >= 16, qPrintable(QString::number(QFontInfo(shown.font).pixelSize())));
        QVERIFY(shown.lines.size() == 1 || shown.lines.size() == 2);
        // The height of n lines is one line's height plus one line spacing for each extra line.
        // With a height of 20 and a spacing of 22, two lines need 42 pixels inside the readout.
        QVERIFY2(m.height() + (shown.lines.size() - 1) * m.lineSpacing() <= inside.height(),
                 qPrintable(QStringLiteral("%1 lines of %2 in %3").arg(shown.lines.size()).arg(m.height()).arg(inside.height())));
        for (const QString &line : shown.lines)
            QVERIFY2(m.horizontalAdvance(line) <= inside.width(),
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(line).arg(m.horizontalAdvance(line)).arg(inside.width())));
        // The readout's own font while the entry fits it, and for the end of a longer one.
        QCOMPARE(shown.font == own, keys.size() == 13 || !whole);
        // Joining the lines with nothing between them must give back the entry, so wrapping may
        // add no space or hyphen.
        const QString text = shown.lines.join(QString());
        if (whole) {
            QCOMPARE(text, display);
        } else {
            // A cut entry is one line: the ellipsis, then more than 5 characters that must be the
            // end of the entry.
            QCOMPARE(shown.lines.size(), 1);
            QVERIFY2(text.startsWith(QStringLiteral("…")) && text.size() > 6, qPrintable(text));
            QVERIFY2(display.endsWith(text.mid(1)), qPrintable(text));
        }
        QCOMPARE(afterClear, QString());
    }

    // The first pad gets "1 +" and is destroyed at the closing brace. The second must start with
    // an empty display and result and compute 2 * 3 = 6, not 1 + 6. click() is used because
    // neither pad is shown.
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

int main(int argc, char **argv)
{
    // The temporary folder is declared before the application, so it outlives it. Its path goes to
    // useStationScreen before QApplication is created.
    QTemporaryDir dir;
    TestSupport::useStationScreen(dir.path());
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestKeypad t;
    // qExec runs the private slots in order of declaration and calls init before each one.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_keypad.moc"
