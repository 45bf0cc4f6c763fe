// The scan entry: codes typed into the field key by key and ended with Enter reach the screen once, as typed;
// the Enter goes nowhere else; the field keeps no undo history. Keys a scanner types while a dialog stands over a
// scanning screen never answer it, and that scan is refused once the dialog closes.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ErrCMDlg.h"
#include "common/InputQuery.h"
#include "common/MPLIB.h"
#include "common/ScanEntry.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
const QStringList Refusal{QStringLiteral("메시지창이 떠 있을 때 읽은 바코드는 받지 않았습니다."),
                          QStringLiteral("다시 스캔하여 주십시오.")};

// Keys as a scanner sends them to whatever has the focus in the dialog: text keys, then Tab, Space, Return or the
// keypad's Enter where the sequence names them ("\t", " ", "\r", "\n").
void typeKeys(QDialog *dialog, const QString &keys)
{
    for (QChar c : keys) {
        QWidget *target = QApplication::focusWidget();
        if (!target || (target != dialog && !dialog->isAncestorOf(target)))
            target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        if (c == QLatin1Char('\t'))
            QTest::keyClick(target, Qt::Key_Tab);
        else if (c == QLatin1Char(' '))
            QTest::keyClick(target, Qt::Key_Space);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Enter);
        else
            QTest::keyClick(target, c.toLatin1());
    }
}

// A scanning screen: the barcode field with its scan entry.
struct ScanScreen {
    QWidget window;
    QLineEdit *field;
    ScanEntry *scan;
    ScanScreen()
    {
        auto *lay = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        lay->addWidget(field);
        scan = new ScanEntry(field);
        window.show();
        window.activateWindow();
        field->setFocus();
    }
};

// A question of a plain dialog: its default button answers it.
struct PlainQuestion : QDialog {
    QPushButton *yes;
    PlainQuestion()
    {
        setObjectName(QStringLiteral("PlainQuestion"));
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("계속하시겠습니까 ?"), this));
        yes = new QPushButton(QStringLiteral("예"), this);
        yes->setDefault(true);
        lay->addWidget(yes);
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    }
};
}

class TestScanEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { KALVOR_TEST_INIT(); }

    void typedCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("enterKey");
        QTest::newRow("digits") << "8801234567890" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << "0012345" << int(Qt::Key_Enter);
        QTest::newRow("letters and signs") << "AB-12/x.9" << int(Qt::Key_Return);
        QTest::newRow("hangul") << QStringLiteral("박스가01") << int(Qt::Key_Return);
        QTest::newRow("blanks kept for the screen") << " 123 " << int(Qt::Key_Return);
        QTest::newRow("Enter alone") << "" << int(Qt::Key_Return);
    }
    void typedCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, enterKey);
        QLineEdit field;
        ScanEntry scan(&field);
        QSignalSpy spy(&scan, &ScanEntry::scanned);
        // Key by key, as the scanner sends it (the helper types text keys; the Enter comes from the table).
        for (QChar c : code) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&field, &press);
        }
        QCOMPARE(spy.count(), 0);
        QKeyEvent enter(QEvent::KeyPress, enterKey, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &enter);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), code);
        QCOMPARE(field.text(), code);  // the field is the screen's to empty

        field.clear();
        scan.type(code);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), code);
    }

    // The scanner's Enter neither presses the dialog's default button nor repeats a scan.
    void enterStaysWithTheScan()
    {
        DialogScript::stop();
        QDialog dlg;
        auto *lay = new QVBoxLayout(&dlg);
        auto *field = new QLineEdit(&dlg);
        auto *ok = new QPushButton(QStringLiteral("확인"), &dlg);
        ok->setDefault(true);
        lay->addWidget(field);
        lay->addWidget(ok);
        connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
        ScanEntry scan(field);
        QSignalSpy spy(&scan, &ScanEntry::scanned);
        QSignalSpy returned(field, &QLineEdit::returnPressed);
        dlg.show();
        field->setFocus();
        QTest::keyClicks(field, "4711");
        QTest::keyClick(field, Qt::Key_Return);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(field, &repeat);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(returned.count(), 0);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
    }

    // A replay types into the field even while another widget has the focus; reset empties it and takes the focus.
    void typeWithoutFocusAndReset()
    {
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *field = new QLineEdit(&w);
        auto *other = new QLineEdit(&w);
        lay->addWidget(field);
        lay->addWidget(other);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        other->setFocus();
        ScanEntry scan(field);
        QStringList got;
        connect(&scan, &ScanEntry::scanned, this, [&](const QString &t) {
            got << t;
            scan.reset();
        });
        ScanEntry::type(field, "A1");
        ScanEntry::type(field, "B2");
        QCOMPARE(got, (QStringList{"A1", "B2"}));
        QCOMPARE(other->text(), QString());
        QCOMPARE(field->text(), QString());
        QTRY_VERIFY(field->hasFocus());
    }

    // --- No undo history ---------------------------------------------------------------------------------------

    // After any scan, whatever its screen did with the field, and after the screen emptied the field itself, the
    // field has nothing to undo; the undo and redo keys change nothing.
    void theFieldKeepsNoHistory_data()
    {
        QTest::addColumn<QString>("after");  // what the screen does after the scan
        QTest::newRow("reset") << "reset";
        QTest::newRow("text kept") << "keep";
        QTest::newRow("text replaced and selected") << "select";
        QTest::newRow("emptied by the screen") << "clear";
    }
    void theFieldKeepsNoHistory()
    {
        QFETCH(QString, after);
        QLineEdit field;
        ScanEntry scan(&field);
        connect(&scan, &ScanEntry::scanned, this, [&](const QString &) {
            if (after == "reset") {
                scan.reset();
            } else if (after == "select") {
                field.setText("A-" + field.text());
                field.selectAll();
            } else if (after == "clear") {
                field.clear();
            }
        });
        QString expected;
        for (int i = 0; i < 50; ++i) {
            const QString code = QStringLiteral("880123456789%1").arg(i, 12, 10, QLatin1Char('0'));
            if (after != "reset" && after != "clear")
                field.clear();
            scan.type(code);
            expected = after == "keep" ? code : after == "select" ? "A-" + code : QString();
            QVERIFY2(!field.isUndoAvailable(), qPrintable(QString::number(i)));
            QVERIFY(!field.isRedoAvailable());
        }
        QCOMPARE(field.text(), expected);
        for (const QKeySequence &keys : {QKeySequence(QKeySequence::Undo), QKeySequence(QKeySequence::Redo)}) {
            QTest::keySequence(&field, keys);
            QCOMPARE(field.text(), expected);
        }
        if (after == "select")
            QCOMPARE(field.selectedText(), expected);
        // Typed without its Enter yet: the undo key does not take it back either.
        field.setText(QString());
        QTest::keyClicks(&field, "12");
        QTest::keySequence(&field, QKeySequence::Undo);
        QCOMPARE(field.text(), QStringLiteral("12"));
    }

    // --- Dialogs over a scanning screen ------------------------------------------------------------------------

    // The two-line question, opened by the scan's handler: keys typed into it press none of its buttons, the
    // operator answers by touch, and then the scan those keys carried is refused (once, whatever was typed).
    void keysTypedIntoAQuestionNeverAnswerIt_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("touch");  // the button the operator touches
        QTest::addColumn<bool>("answer");
        QTest::newRow("code and Return") << "880123456789012345678901\r" << "btnNo" << false;
        QTest::newRow("code and keypad Enter") << "880123456789012345678901\n" << "btnYes" << true;
        QTest::newRow("Tab to Yes, then Space") << "12\t \r" << "btnNo" << false;
        QTest::newRow("Tab to No, then Return") << "AB\t\t\r" << "btnYes" << true;
        QTest::newRow("two codes") << "111\r222\r" << "btnNo" << false;
    }
    void keysTypedIntoAQuestionNeverAnswerIt()
    {
        QFETCH(QString, keys);
        QFETCH(QString, touch);
        QFETCH(bool, answer);
        ScanScreen screen;
        QList<bool> answers;
        connect(screen.scan, &ScanEntry::scanned, this, [&](const QString &) {
            answers << AskYesNo(QStringLiteral("서로 품명이 틀립니다."), QStringLiteral("그래도 하시겠습니까 ?"));
            screen.scan->reset();
        });
        bool openAfterKeys = false;
        DialogScript::act([&](QDialog *d) {
            auto *box = static_cast<TFErrCMDlg *>(d);
            typeKeys(box, keys);
            openAfterKeys = box->isVisible();
            if (box->isVisible())
                QTest::mouseClick(box->findChild<QPushButton *>(touch), Qt::LeftButton);
        });
        ScanEntry::type(screen.field, "880123456789012345678900");
        QVERIFY(openAfterKeys);
        QCOMPARE(answers, QList<bool>{answer});
        QCOMPARE(DialogScript::shownLines(),
                 (QStringList{"서로 품명이 틀립니다.", "그래도 하시겠습니까 ?"} + Refusal));
        QCOMPARE(DialogScript::shown().last().mode, QStringLiteral("2"));
        QCOMPARE(screen.field->text(), QString());
    }

    // Which dialogs the guard stands in: those opened over a scanning screen (by its scan or by its button), unless
    // the keys go into a text field of the dialog or the dialog is a scanning screen itself; a dialog away from any
    // scan field keeps its keys.
    void dialogsOverAScanningScreen_data()
    {
        QTest::addColumn<QString>("opener");  // "scan", "button" (focus in the screen), "elsewhere"
        QTest::addColumn<QString>("dialog");  // "plain", "input", "scanning"
        QTest::addColumn<bool>("returnAnswers");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain question, from the scan") << "scan" << "plain" << false << true;
        QTest::newRow("plain question, from the screen's button") << "button" << "plain" << false << true;
        QTest::newRow("plain question, away from scan fields") << "elsewhere" << "plain" << true << false;
        QTest::newRow("input box, typed into its field") << "scan" << "input" << false << false;
        QTest::newRow("a scanning dialog takes its scans") << "button" << "scanning" << false << false;
    }
    void dialogsOverAScanningScreen()
    {
        QFETCH(QString, opener);
        QFETCH(QString, dialog);
        QFETCH(bool, returnAnswers);
        QFETCH(bool, refused);
        ScanScreen screen;
        QWidget other;
        if (opener == "elsewhere") {
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
        } else {
            QTRY_VERIFY(screen.field->hasFocus());
        }
        int rc = -1;
        QString typed;
        QStringList dialogScans;
        const auto open = [&] {
            if (dialog == "plain") {
                PlainQuestion q;
                rc = ExecModal(&q);
            } else if (dialog == "input") {
                TInputQueryDlg q(QStringLiteral("번호"), QStringLiteral("번호를 입력하십시오."), false);
                rc = ExecModal(&q);
                typed = q.edtValue->text();
            } else {
                QDialog list;
                auto *lay = new QVBoxLayout(&list);
                auto *field = new QLineEdit(&list);
                auto *close = new QPushButton(QStringLiteral("종료"), &list);
                close->setDefault(true);
                lay->addWidget(field);
                lay->addWidget(close);
                auto *scan = new ScanEntry(field);
                connect(scan, &ScanEntry::scanned, &list, [&](const QString &t) { dialogScans << t; });
                connect(close, &QPushButton::clicked, &list, &QDialog::reject);
                field->setFocus();
                rc = ExecModal(&list);
            }
        };
        connect(screen.scan, &ScanEntry::scanned, this, [&](const QString &) { open(); });
        bool openAfterKeys = false;
        DialogScript::act([&](QDialog *d) {
            if (auto *input = qobject_cast<TInputQueryDlg *>(d))
                input->edtValue->setFocus();
            if (QLineEdit *field = d->findChild<QLineEdit *>())
                QTest::keyClicks(field, "4711");
            else
                typeKeys(d, "4711");
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
            openAfterKeys = d->isVisible();
            if (d->isVisible()) {
                if (auto *input = qobject_cast<TInputQueryDlg *>(d))
                    QTest::mouseClick(input->btnOk, Qt::LeftButton);
                else
                    d->reject();
            }
        });
        if (opener == "scan")
            ScanEntry::type(screen.field, "123");
        else
            open();
        QCOMPARE(openAfterKeys, !returnAnswers);
        QCOMPARE(rc, dialog == "input" || returnAnswers ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (dialog == "input")
            QCOMPARE(typed, QStringLiteral("4711"));
        if (dialog == "scanning")
            QCOMPARE(dialogScans, QStringList{"4711"});
        // The dialog, then the refusal where there is one.
        QCOMPARE(DialogScript::shown().size(), refused ? 2 : 1);
        QCOMPARE(DialogScript::shown().last().lines, refused ? Refusal : DialogScript::shown().first().lines);
    }

    // Once with the real message box shown and real keys: a scan typed while the question is open leaves it
    // open; the touch answers it; the refusal follows, is touched away, and the screen goes on.
    void aRealQuestionTakesNoScan()
    {
        DialogScript::stop();
        ScanScreen screen;
        bool answer = false;
        connect(screen.scan, &ScanEntry::scanned, this, [&](const QString &) {
            answer = AskYesNo(QStringLiteral("서로 보관구분이 틀립니다."), QStringLiteral("그래도 하시겠습니까 ?"));
            screen.scan->reset();
        });
        QStringList seen;
        bool openAfterKeys = false;
        int step = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<TFErrCMDlg *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->pnMsg1->text() + " / " + box->pnMsg2->text();
            if (step++ == 0) {
                typeKeys(box, "880123456789012345678901\r\t \r");
                openAfterKeys = box->isVisible();
                QTest::mouseClick(box->btnYes, Qt::LeftButton);
            } else {
                QTest::mouseClick(box->btnOk->isVisible() ? box->btnOk : box->btnNo, Qt::LeftButton);
            }
        });
        poll.start(20);
        ScanEntry::type(screen.field, "880123456789012345678900");
        const QStringList first = seen;
        const bool firstAnswer = answer;
        ScanEntry::type(screen.field, "A1");  // the next scan is taken again: it asks, and is answered No
        poll.stop();
        QVERIFY(openAfterKeys);
        QVERIFY(firstAnswer);
        QCOMPARE(first, (QStringList{"서로 보관구분이 틀립니다. / 그래도 하시겠습니까 ?", Refusal.join(" / ")}));
        QCOMPARE(seen.size(), 3);
        QVERIFY(!answer);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(TestScanEntry)
#include "tst_scanentry.moc"
