// The message box: modes, answers, width, and a scanner's Enter that must not answer it.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ErrCMDlg.h"
#include "common/MPLIB.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// Each test drives TFErrCMDlg or its helpers; a callback set with DialogScript::act runs while the
// box is shown modally and must answer or close it.
class TestMsgBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }

    // Mode "1" shows Yes and No, mode "2" shows only OK; the expected answers are "1" for OK or
    // Yes, "2" for No or Escape, and empty when the box is closed without an answer.
    void answers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ok") << "2" << "btnOk" << "1";
        QTest::newRow("yes") << "1" << "btnYes" << "1";
        QTest::newRow("no") << "1" << "btnNo" << "2";
        QTest::newRow("escape on yes") << "1" << "escape" << "2";
        QTest::newRow("close box") << "1" << "closebox" << "";
    }
    void answers()
    {
        QFETCH(QString, mode);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        TFErrCMDlg box;
        box.DlgMode = mode;
        bool buttonsRight = false;
        // buttonsRight stays false if the callback never runs, so a box that was never shown fails
        // the test.
        DialogScript::act([&](QDialog *) {
            buttonsRight = mode == "1" ? box.btnYes->isVisible() && box.btnNo->isVisible() && !box.btnOk->isVisible()
                                       : box.btnOk->isVisible() && !box.btnYes->isVisible();
            if (action == "escape") {
                // Focus is put on Yes first, to show that Escape answers No even from there.
                box.btnYes->setFocus();
                QTest::keyClick(box.btnYes, Qt::Key_Escape);
            } else if (action == "closebox") {
                box.close();
            } else {
                QTest::mouseClick(box.findChild<QPushButton *>(action), Qt::LeftButton);
            }
        });
        ExecModal(&box);
        QVERIFY(buttonsRight);
        QCOMPARE(box.DlgAnswer, answer);
    }

    // Neither Return nor Enter on the focused widget answers the box; only the click on OK gives
    // answer "1".
    void enterDoesNotAnswer()
    {
        TFErrCMDlg box;
        box.DlgMode = "2";
        bool stillOpen = false;
        QWidget *focus = nullptr;
        DialogScript::act([&](QDialog *) {
            focus = box.focusWidget();
            // If nothing has focus, the keys go to the box itself.
            QTest::keyClick(focus ? focus : &box, Qt::Key_Return);
            QTest::keyClick(focus ? focus : &box, Qt::Key_Enter);
            stillOpen = box.isVisible();
            QTest::mouseClick(box.btnOk, Qt::LeftButton);
        });
        ExecModal(&box);
        // The box must start with its focus on Button1.
        QCOMPARE(focus, box.Button1);
        QVERIFY(stillOpen);
        QCOMPARE(box.DlgAnswer, QStringLiteral("1"));
    }

    // The expected widths count each Hangul syllable as two units and every other character as
    // one, at 18 pixels per unit, plus 15, for the longer line, capped at the screen width.
    void width_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        const QString hangul20 = QString(20, QChar(0xAC00));
        // 20 syllables count as 40 units: 40 × 18 + 15 = 735.
        QTest::newRow("20 Hangul") << hangul20 << "" << 1920 << 735;
        QTest::newRow("capped at screen") << hangul20 << "" << 700 << 700;
        QTest::newRow("second longer") << "abc" << "abcdef" << 1920 << 6 * 18 + 15;
        // Two syllables count as 4 units, and the space plus "[0001]" add 7, giving 11 units: 11 ×
        // 18 + 15 = 213.
        QTest::newRow("mixed") << QStringLiteral("자료 [0001]") << "" << 1920 << 11 * 18 + 15;
    }
    void width()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(int, screen);
        QFETCH(int, width);
        QCOMPARE(TFErrCMDlg::boxWidth(line1, line2, screen), width);
    }

    // Lines whose text fits the design's width: the box and the second panel take the design's sizes.
    void equalLinesWidenSecondPanel()
    {
        TFErrCMDlg box;
        box.setLine(box.pnMsg1, QString(10, QChar(0xAC00)), Qt::black);
        box.setLine(box.pnMsg2, QString(10, QChar(0xB098)), Qt::black);
        const int w1 = box.pnMsg1->width();
        box.show();
        // Two lines of ten syllables each come to 20 units, so the box is 375 pixels wide.
        QCOMPARE(box.width(), 20 * 18 + 15);
        QCOMPARE(box.pnMsg2->width(), box.width() - 10);
        // Showing the box widens only the second panel, to the box width less 10; the first panel
        // keeps the width it had before show().
        QCOMPARE(box.pnMsg1->width(), w1);
    }

    // No line is cut: each panel is at least as wide as its text and the text lies inside the box, whichever line
    // is longer (a database failure's first line keeps its error code beside a longer engine message).
    void noLineIsCut_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("database failure") << QStringLiteral("plnt110 자료오류!! 전산실로 문의바랍니다! -- [0001]")
                                          << QStringLiteral("ERROR: relation \"plnt110\" does not exist (42P01) "
                                                            "QPSQL: Unable to prepare statement");
        QTest::newRow("second longer in bytes") << QStringLiteral("TAG번호가 110에 존재하지 않습니다!!  -- [0001]")
                                                << QStringLiteral("ERROR: duplicate key value violates unique constraint \"plnt111_pkey\"");
        QTest::newRow("short second") << QStringLiteral("abcdefghij") << QStringLiteral("0123456789");
    }
    void noLineIsCut()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QStringList cut;
        QRect box, screen;
        DialogScript::act([&](QDialog *d) {
            auto *b = static_cast<TFErrCMDlg *>(d);
            box = b->geometry();
            screen = b->screen()->availableGeometry();
            for (QLabel *l : {b->pnMsg1, b->pnMsg2}) {
                // Each panel's text is measured with the panel's own font, width, wrapping and
                // alignment, and the panel's name is recorded if that text overflows the panel or
                // reaches past the box.
                const QRect text = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000),
                                                                 (l->wordWrap() ? Qt::TextWordWrap : 0) | l->alignment(),
                                                                 l->text());
                if (text.width() > l->width() || text.height() > l->height() || l->x() + text.width() > b->width() ||
                    l->y() + l->height() > b->height())
                    cut << l->objectName();
            }
            // The box is rejected so that ShowMsg returns once the measuring is done.
            b->reject();
        });
        ShowMsg(line1, Qt::black, line2, Qt::black);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        QVERIFY(box.width() <= screen.width() && box.height() <= screen.height());
        QCOMPARE(DialogScript::shownLines(), (QStringList{line1, line2}));
    }

    // A line wider than the screen wraps inside the box; the second line and the button move down with it.
    void lineWiderThanTheScreenWraps_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        // Four repetitions make the first line wider than the screen, which forces it to wrap.
        const QString longKorean = QStringLiteral("자료오류!! 전산실로 문의바랍니다! ").repeated(4);
        const QString longError = QStringLiteral("could not connect to server: Connection refused Is the server running "
                                                 "on host 192.168.10.20 and accepting TCP/IP connections on port 5432?");
        QTest::newRow("first line") << longKorean << QStringLiteral("[0003]");
        QTest::newRow("second line") << QStringLiteral("자료오류!! -- [0003]") << longError;
        QTest::newRow("both") << longKorean << longError;
    }
    void lineWiderThanTheScreenWraps()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        TFErrCMDlg box;
        box.setLine(box.pnMsg1, line1, Qt::black);
        box.setLine(box.pnMsg2, line2, Qt::black);
        box.show();
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY(box.width() <= screen.width());
        QVERIFY(box.height() <= screen.height());
        for (QLabel *l : {box.pnMsg1, box.pnMsg2}) {
            // Every row of the text lies inside the panel, and the panel inside the box.
            const QRect text = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000),
                                                             Qt::TextWordWrap | l->alignment(), l->text());
            QVERIFY2(text.width() <= l->width() && text.height() <= l->height(), qPrintable(l->text()));
            QVERIFY2(box.rect().contains(l->geometry()), qPrintable(l->text()));
        }
        // Wrapping must push the second panel below the first, and the OK button below the second.
        QVERIFY(box.pnMsg2->y() >= box.pnMsg1->geometry().bottom());
        QVERIFY(box.btnOk->y() >= box.pnMsg2->geometry().bottom());
        QVERIFY(box.rect().contains(box.btnOk->geometry()));
    }

    void showMsgRecordsLinesAndColours()
    {
        // No act callback is set here, yet the box is still recorded with its title, lines,
        // colours and mode.
        ShowMsg("첫 줄", Qt::red, "둘째 줄", Qt::blue);
        const auto shown = DialogScript::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("경고"));
        QCOMPARE(shown[0].lines, (QStringList{"첫 줄", "둘째 줄"}));
        QCOMPARE(shown[0].colors, (QList<QColor>{Qt::red, Qt::blue}));
        // Mode "2" is the OK-only box.
        QCOMPARE(shown[0].mode, QStringLiteral("2"));
    }

    void askYesNoScripted()
    {
        // Each scripted answer is used by one AskYesNo call: "1" means Yes, and "2" or a click on
        // the close box means No.
        DialogScript::answer("1");
        QVERIFY(AskYesNo("종료?"));
        DialogScript::answer("2");
        QVERIFY(!AskYesNo("종료?"));
        DialogScript::answer(DialogScript::CloseBox);
        QVERIFY(!AskYesNo("종료?"));
        QVERIFY2(!AskYesNo("unscripted"), "an unscripted question is taken as No");
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
