// The scan entry: codes typed into the field key by key and ended with Enter reach the screen once, as typed;
// the Enter goes nowhere else.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/ScanEntry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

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
};

QTEST_MAIN(TestScanEntry)
#include "tst_scanentry.moc"
