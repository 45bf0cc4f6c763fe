#include "common/FirstShow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class TestFirstShow : public QObject {
    Q_OBJECT
private slots:
    // The opening runs on the first show only; the screen counts as shown before or after it, as it asks.
    void marks_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("doneDuringOpening");
        QTest::newRow("before") << int(FirstShow::MarkBefore) << true;
        QTest::newRow("after") << int(FirstShow::MarkAfter) << false;
    }
    void marks()
    {
        QFETCH(int, mark);
        QFETCH(bool, doneDuringOpening);
        int runs = 0;
        bool doneInside = !doneDuringOpening;
        FirstShow *self = nullptr;
        FirstShow first(
            [&] {
                ++runs;
                doneInside = self->done();
            },
            FirstShow::Mark(mark));
        self = &first;
        QVERIFY(!first.done());
        QVERIFY(first.shown());
        QCOMPARE(doneInside, doneDuringOpening);
        QVERIFY(first.done());
        QVERIFY(!first.shown());
        QCOMPARE(runs, 1);
    }

    // A screen in an MDI window has the window maximised before its opening runs; later shows leave it be.
    void maximisesItsWindowFirst()
    {
        QMdiArea area;
        area.resize(800, 600);
        auto *screen = new QWidget;
        QMdiSubWindow *sw = area.addSubWindow(screen);
        area.show();
        bool maximisedInside = false;
        FirstShow first([&] { maximisedInside = sw->isMaximized(); });
        QVERIFY(first.shownMaximised(screen));
        QVERIFY(maximisedInside);
        sw->showNormal();
        QVERIFY(!first.shownMaximised(screen));
        QVERIFY(!sw->isMaximized());

        QWidget plain;  // no MDI window: just the opening
        int runs = 0;
        FirstShow alone([&] { ++runs; });
        QVERIFY(alone.shownMaximised(&plain));
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestFirstShow)
#include "tst_firstshow.moc"
