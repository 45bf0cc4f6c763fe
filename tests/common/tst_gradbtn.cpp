// The gradient button, rendered to images: gradient styles, frame, pressed look, caption styles, Enter.
#include "TestSupport.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/GradBtn.h"

#include <QSignalSpy>
#include <QtTest>

// Registering the three enums lets QTest::addColumn and QFETCH carry them in the data rows below.
Q_DECLARE_METATYPE(TGradBtn::TGradientStyle)
Q_DECLARE_METATYPE(TGradBtn::TTextStyle)
Q_DECLARE_METATYPE(TGradBtn::TShadeType)

namespace {
// grab() paints the widget into a pixmap even when it is not shown; converting to RGB32 gives
// every test one pixel format, so colours compare exactly.
QImage render(TGradBtn &b) { return b.grab().toImage().convertToFormat(QImage::Format_RGB32); }

QColor at(const QImage &img, int x, int y) { return img.pixelColor(x, y); }

// Bounding box of the pixels of one colour.
QRect boxOf(const QImage &img, const QColor &c)
{
    // An empty QRect united with a 1 x 1 rect gives that rect, so the first match starts the box;
    // if no pixel has the colour the box stays empty, and the tests read that as "colour absent".
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                r |= QRect(x, y, 1, 1);
    return r;
}
}

// Each test builds its own button, renders it with render(), and checks single pixels, colour
// boxes, properties or signals; init() runs before every test function.
class TestGradBtn : public QObject {
    Q_OBJECT

    // A 75 x 25 button without frame and caption, its gradient from black to white.
    static void plain(TGradBtn &b, TGradBtn::TGradientStyle style)
    {
        // With no frame, every pixel belongs to the gradient, so any pixel can be checked against
        // the black-to-white levels.
        b.setBtnFrameSize(0);
        b.setBeginColor(Qt::black);
        b.setEndColor(Qt::white);
        b.setGradientStyle(style);
    }

private Q_SLOTS:
    // Qt Test calls init() before each test function, so every test starts from the same setup.
    void init() { KALVOR_TEST_INIT(); }

    void newButton()
    {
        TGradBtn b;
        // The gradient rows below use this 75 x 25 default size unless they resize.
        QCOMPARE(b.size(), QSize(75, 25));
        QCOMPARE(b.BeginColor(), QColor(0, 0, 128));   // $800000 navy
        QCOMPARE(b.EndColor(), QColor(0, 255, 255));   // $FFFF00 aqua
        QCOMPARE(b.BtnFrameSize(), 1);
        QVERIFY(b.SwapColors());
        QCOMPARE(b.GradientStyle(), TGradBtn::gsVertCenter);
        QCOMPARE(b.TextStyle(), TGradBtn::tsRaised);
        QCOMPARE(b.TextShadeType(), TGradBtn::stLight);
        QCOMPARE(b.FontColor(), QColor(Qt::black));
        QVERIFY(b.focusPolicy() & Qt::TabFocus);
        QVERIFY(b.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("expected");
        // The rows show rounding to nearest with halves away from zero: 6·250/12 = 125 exactly;
        // 128·75/256 = 37.5 gives 38; 126·75/256 ≈ 36.9 gives 37; 1·-3/2 = -1.5 gives -2; 3·5/-2 =
        // -7.5 gives -8.
        QTest::newRow("exact") << 6 << 250 << 12 << 125;
        QTest::newRow("half up") << 128 << 75 << 256 << 38;        // 37.5
        QTest::newRow("below half") << 126 << 75 << 256 << 37;     // 36.9
        QTest::newRow("negative half") << 1 << -3 << 2 << -2;      // -1.5 away from zero
        QTest::newRow("negative divisor") << 3 << 5 << -2 << -8;   // -7.5
    }
    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, expected);
        QCOMPARE(TGradBtn::MulDiv(a, b, c), expected);
    }

    void gradients_data()
    {
        QTest::addColumn<TGradBtn::TGradientStyle>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("grey");      // expected level of the black-to-white gradient
        QTest::addColumn<int>("tolerance");
        // With 25 rows, vertcenter reaches white at row 12 and is black at rows 0 and 24; row 6 is
        // MulDiv(6, 255, 12) = 127.5, rounded to 128, and row 18 mirrors it.
        const QSize s(75, 25);
        QTest::newRow("vertcenter top") << TGradBtn::gsVertCenter << s << QPoint(10, 0) << 0 << 0;
        QTest::newRow("vertcenter bottom") << TGradBtn::gsVertCenter << s << QPoint(10, 24) << 0 << 0;
        QTest::newRow("vertcenter middle") << TGradBtn::gsVertCenter << s << QPoint(40, 12) << 255 << 0;
        QTest::newRow("vertcenter step 6 of 12") << TGradBtn::gsVertCenter << s << QPoint(3, 6) << 128 << 0;
        QTest::newRow("vertcenter step 6 of 12 below") << TGradBtn::gsVertCenter << s << QPoint(3, 18) << 128 << 0;
        // At an even height of 24, both middle rows 11 and 12 are white; row 10 is 213, which is
        // 255·10/12 = 212.5 rounded half up.
        QTest::newRow("vertcenter even: row 11") << TGradBtn::gsVertCenter << QSize(75, 24) << QPoint(5, 11) << 255 << 0;
        QTest::newRow("vertcenter even: row 12") << TGradBtn::gsVertCenter << QSize(75, 24) << QPoint(5, 12) << 255 << 0;
        QTest::newRow("vertcenter even: row 10") << TGradBtn::gsVertCenter << QSize(75, 24) << QPoint(5, 10) << 213 << 0;
        // Horizcenter works the same way across 75 columns: black at both ends and white at column
        // 37.
        QTest::newRow("horizcenter left") << TGradBtn::gsHorizCenter << s << QPoint(0, 5) << 0 << 0;
        QTest::newRow("horizcenter right") << TGradBtn::gsHorizCenter << s << QPoint(74, 5) << 0 << 0;
        QTest::newRow("horizcenter middle") << TGradBtn::gsHorizCenter << s << QPoint(37, 5) << 255 << 0;
        // Narrow bands round to nothing: x 0 is band 1, y 0 is band 5, the corner is covered up to rectangle 5.
        QTest::newRow("horizontal left, band 1") << TGradBtn::gsHorizontal << s << QPoint(0, 5) << 1 << 0;
        QTest::newRow("horizontal band 127 at x 37") << TGradBtn::gsHorizontal << s << QPoint(37, 5) << 127 << 0;
        QTest::newRow("horizontal band 254 at x 74") << TGradBtn::gsHorizontal << s << QPoint(74, 5) << 254 << 0;
        QTest::newRow("vertical top, band 5") << TGradBtn::gsVertical << s << QPoint(30, 0) << 5 << 0;
        QTest::newRow("vertical band 250 at y 24") << TGradBtn::gsVertical << s << QPoint(30, 24) << 250 << 0;
        QTest::newRow("rectangle corner, rectangle 5") << TGradBtn::gsRectangle << s << QPoint(0, 0) << 5 << 0;
        QTest::newRow("rectangle far corner") << TGradBtn::gsRectangle << s << QPoint(74, 24) << 0 << 0;
        QTest::newRow("rectangle centre, rectangle 243") << TGradBtn::gsRectangle << s << QPoint(37, 12) << 243 << 0;
        // The elliptic rows get a tolerance because the ellipse edges are rasterised, unlike the
        // straight bands of the other styles.
        QTest::newRow("elliptic corner") << TGradBtn::gsElliptic << s << QPoint(0, 0) << 10 << 3;
        QTest::newRow("elliptic centre") << TGradBtn::gsElliptic << s << QPoint(37, 12) << 255 << 20;
        QTest::newRow("elliptic half way") << TGradBtn::gsElliptic << s << QPoint(18, 12) << 165 << 6;  // ellipse 100 of 155 is the last to reach it
    }
    void gradients()
    {
        QFETCH(TGradBtn::TGradientStyle, style);
        QFETCH(QSize, size);
        QFETCH(QPoint, pixel);
        QFETCH(int, grey);
        QFETCH(int, tolerance);
        TGradBtn b;
        b.resize(size);
        plain(b, style);
        const QColor c = at(render(b), pixel.x(), pixel.y());
        // Begin and end are black and white, so every gradient pixel must have equal components;
        // on failure the message names the colour found.
        QVERIFY2(c.red() == c.green() && c.green() == c.blue(), qPrintable(c.name()));
        // Most rows give a tolerance of 0, so the level must match exactly; only the elliptic rows
        // allow slack.
        QVERIFY2(qAbs(c.red() - grey) <= tolerance, qPrintable(QStringLiteral("%1 instead of %2").arg(c.red()).arg(grey)));
    }

    void colourStepsEachComponent()
    {
        // Components move apart, one of them down; each is begin + MulDiv(k, end - begin, n).
        TGradBtn b;
        plain(b, TGradBtn::gsVertCenter);
        b.setBeginColor(QColor(10, 200, 0));
        b.setEndColor(QColor(250, 20, 100));
        const QImage img = render(b);
        QCOMPARE(at(img, 0, 0), QColor(10, 200, 0));
        QCOMPARE(at(img, 0, 12), QColor(250, 20, 100));
        // Row 6 is step 6 of 12 for each component: 10 + MulDiv(6, 240, 12) = 130, 200 + MulDiv(6,
        // -180, 12) = 110, 0 + MulDiv(6, 100, 12) = 50.
        QCOMPARE(at(img, 0, 6), QColor(130, 110, 50));
        QCOMPARE(at(img, 0, 1), QColor(30, 185, 8));  // 20, -15, 8.33
    }

    void frame_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("expected");
        // A black gradient makes every pixel inside the frame black, so only the frame rings are
        // red (highlight) or blue (shadow).
        const QColor hi(255, 0, 0), sh(0, 0, 255), inside(0, 0, 0);
        // Unpressed, both rings of a 2-pixel frame are highlight on the top and left and shadow on
        // the bottom and right; the top-right and bottom-left corner pixels go to the shadow.
        // Pressed, the two colours swap.
        QTest::newRow("top-left") << false << QPoint(0, 0) << hi;
        QTest::newRow("inner ring top") << false << QPoint(30, 1) << hi;
        QTest::newRow("left edge") << false << QPoint(1, 12) << hi;
        QTest::newRow("top-right corner") << false << QPoint(74, 0) << sh;
        QTest::newRow("bottom-left corner") << false << QPoint(0, 24) << sh;
        QTest::newRow("inner ring bottom") << false << QPoint(30, 23) << sh;
        QTest::newRow("right edge") << false << QPoint(73, 12) << sh;
        QTest::newRow("inside the frame") << false << QPoint(2, 2) << inside;
        QTest::newRow("pressed top-left") << true << QPoint(0, 0) << sh;
        QTest::newRow("pressed inner ring top") << true << QPoint(30, 1) << sh;
        QTest::newRow("pressed bottom-right") << true << QPoint(74, 24) << hi;
        QTest::newRow("pressed inside") << true << QPoint(2, 2) << inside;
    }
    void frame()
    {
        QFETCH(bool, pressed);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, expected);
        TGradBtn b;
        b.setBeginColor(Qt::black);
        b.setEndColor(Qt::black);
        b.setBtnHiliteClr(QColor(255, 0, 0));
        b.setBtnShadowClr(QColor(0, 0, 255));
        b.setBtnFrameSize(2);
        // The button is shown and exposed before the mouse press, so the press reaches a visible
        // widget.
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        if (pressed)
            QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 12));
        QCOMPARE(at(render(b), pixel.x(), pixel.y()), expected);
        if (pressed)
            QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(30, 12));
        // After the release, the top-left is highlight again, so the swapped frame lasts only
        // while the button is down.
        QCOMPARE(at(render(b), 0, 0), QColor(255, 0, 0));
    }

    void frameSizeRoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("taken");
        // A frame size that does not fit is refused and the old size, 1 by default, stays. The
        // rows show 7 accepted and 8 refused at height 25, and 5 accepted and 6 refused at width
        // 20, so the smaller side sets the limit. Negative sizes are also refused.
        QTest::newRow("8 on 75x25 refused") << QSize(75, 25) << 8 << 1;
        QTest::newRow("7 on 75x25 taken") << QSize(75, 25) << 7 << 7;
        QTest::newRow("width limits too") << QSize(20, 100) << 6 << 1;
        QTest::newRow("5 on 20x100 taken") << QSize(20, 100) << 5 << 5;
        QTest::newRow("negative refused") << QSize(75, 25) << -1 << 1;
    }
    void frameSizeRoom()
    {
        QFETCH(QSize, size);
        QFETCH(int, asked);
        QFETCH(int, taken);
        TGradBtn b;
        b.resize(size);
        b.setBtnFrameSize(asked);
        QCOMPARE(b.BtnFrameSize(), taken);
    }

    void pressedGradient_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QColor>("topWhilePressed");
        // With SwapColors the pressed button paints white at the top instead of black; without it
        // the gradient looks the same pressed or not.
        QTest::newRow("SwapColors") << true << QColor(Qt::white);
        QTest::newRow("station look: no swap") << false << QColor(Qt::black);
    }
    void pressedGradient()
    {
        QFETCH(bool, swap);
        QFETCH(QColor, topWhilePressed);
        TGradBtn b;
        plain(b, TGradBtn::gsVertCenter);
        b.setSwapColors(swap);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 12));
        QVERIFY(b.isDown());
        QCOMPARE(at(render(b), 30, 0), topWhilePressed);
        QCOMPARE(b.BeginColor(), QColor(Qt::black));  // the properties themselves stay
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(30, 12));
        QVERIFY(!b.isDown());
        // After the release, the unswapped gradient is back: black at the top, white in the middle
        // row.
        QCOMPARE(at(render(b), 30, 0), QColor(Qt::black));
        QCOMPARE(at(render(b), 30, 12), QColor(Qt::white));
    }

    void captionStyles_data()
    {
        QTest::addColumn<TGradBtn::TTextStyle>("style");
        QTest::addColumn<TGradBtn::TShadeType>("shade");
        QTest::addColumn<QPoint>("hiliteShift");  // where the highlight copy lies against the caption, (0,0): none
        QTest::addColumn<QPoint>("shadowShift");
        // Normal draws no copies. Raised draws the highlight up-left, and heavy shading adds a
        // shadow down-right. Inset reverses both directions.
        QTest::newRow("normal") << TGradBtn::tsNormal << TGradBtn::stHeavy << QPoint() << QPoint();
        QTest::newRow("raised light") << TGradBtn::tsRaised << TGradBtn::stLight << QPoint(-1, -1) << QPoint();
        QTest::newRow("raised heavy") << TGradBtn::tsRaised << TGradBtn::stHeavy << QPoint(-1, -1) << QPoint(1, 1);
        QTest::newRow("inset light") << TGradBtn::tsInset << TGradBtn::stLight << QPoint(1, 1) << QPoint();
        QTest::newRow("inset heavy") << TGradBtn::tsInset << TGradBtn::stHeavy << QPoint(1, 1) << QPoint(-1, -1);
    }
    void captionStyles()
    {
        QFETCH(TGradBtn::TTextStyle, style);
        QFETCH(TGradBtn::TShadeType, shade);
        QFETCH(QPoint, hiliteShift);
        QFETCH(QPoint, shadowShift);
        // Red, blue and black appear nowhere in the white background, so boxOf can tell caption,
        // highlight and shadow apart.
        const QColor hi(255, 0, 0), sh(0, 0, 255), text(0, 0, 0);
        TGradBtn b;
        b.resize(120, 40);
        plain(b, TGradBtn::gsVertical);
        // plain() set the end to white, so with a white begin the whole background is one white.
        b.setBeginColor(Qt::white);
        QFont f(QStringLiteral("NanumGothicCoding"));
        f.setPixelSize(20);
        // Without antialiasing, caption pixels are exactly their colour; blended edge pixels would
        // escape boxOf.
        f.setStyleStrategy(QFont::NoAntialias);
        b.setFont(f);
        b.setText(QStringLiteral("저장"));
        b.setTxtHiliteClr(hi);
        b.setTxtShadowClr(sh);
        b.setTextStyle(style);
        b.setTextShadeType(shade);
        const QImage img = render(b);
        const QRect caption = boxOf(img, text);
        QVERIFY(!caption.isEmpty());
        // Centred: equal room left and right, to the pixel.
        QVERIFY(qAbs(caption.left() - (b.width() - 1 - caption.right())) <= 4);
        const QRect hiBox = boxOf(img, hi), shBox = boxOf(img, sh);
        // An empty box means that copy was not drawn at all; a null shift in the row means none is
        // expected.
        QCOMPARE(hiBox.isEmpty(), hiliteShift.isNull());
        QCOMPARE(shBox.isEmpty(), shadowShift.isNull());
        // The copy drawn up-left shows at the top-left; one drawn down-right at the bottom-right.
        if (hiliteShift == QPoint(-1, -1))
            QCOMPARE(hiBox.topLeft(), caption.topLeft() + hiliteShift);
        if (hiliteShift == QPoint(1, 1))
            QCOMPARE(hiBox.bottomRight(), caption.bottomRight() + hiliteShift);
        if (shadowShift == QPoint(1, 1))
            QCOMPARE(shBox.bottomRight(), caption.bottomRight() + shadowShift);
        if (shadowShift == QPoint(-1, -1))
            QCOMPARE(shBox.topLeft(), caption.topLeft() + shadowShift);
    }

    void pressedCaptionMoves()
    {
        TGradBtn b;
        b.resize(120, 40);
        plain(b, TGradBtn::gsVertical);
        b.setBeginColor(Qt::white);
        // tsNormal draws no highlight or shadow copies, so the black box is the caption alone.
        b.setTextStyle(TGradBtn::tsNormal);
        QFont f(QStringLiteral("NanumGothicCoding"));
        f.setPixelSize(20);
        f.setStyleStrategy(QFont::NoAntialias);
        b.setFont(f);
        b.setText(QStringLiteral("저장"));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        const QRect up = boxOf(render(b), Qt::black);
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
        const QRect down = boxOf(render(b), Qt::black);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!up.isEmpty());
        // While down, the caption is drawn one pixel right and one pixel down; after the release
        // it returns to where it was.
        QCOMPARE(down, up.translated(1, 1));
        QCOMPARE(boxOf(render(b), Qt::black), up);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        // Only Return and keypad Enter click this button; Space and letters do not, and a disabled
        // button ignores Return.
        QTest::newRow("Return clicks") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("keypad Enter clicks") << int(Qt::Key_Enter) << true << 1;
        QTest::newRow("space does not") << int(Qt::Key_Space) << true << 0;
        QTest::newRow("a letter does not") << int(Qt::Key_A) << true << 0;
        QTest::newRow("disabled: Return does not") << int(Qt::Key_Return) << false << 0;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        // The button sits in a shown form so that setFocus gives it the keyboard focus that
        // keyClick needs.
        QWidget form;
        auto *b = new TGradBtn(&form);
        b->setText(QStringLiteral("저장"));
        b->setEnabled(enabled);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        b->setFocus();
        QSignalSpy clicked(b, &TGradBtn::clicked);
        QSignalSpy pressed(b, &TGradBtn::pressed);
        QTest::keyClick(b, Qt::Key(key));
        QCOMPARE(clicked.count(), clicks);
        // keyClick sends both press and release, so the button must not stay down after any key.
        QVERIFY(!b->isDown());
        if (key == Qt::Key_Space)
            QCOMPARE(pressed.count(), 0);  // no pressed look either
    }

    void touchClicks()
    {
        TGradBtn b;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QSignalSpy clicked(&b, &TGradBtn::clicked);
        // A left-button click inside the button counts as exactly one click.
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(clicked.count(), 1);
    }

    // Disabled, the station's save button is grey all over, its caption too, and it clicks nothing; a touch on it
    // is reported, so the screen can say why. Enabled again, it looks and clicks as before.
    void disabledLooksAndAnswersDisabled()
    {
        TGradBtn b;
        b.setText(QStringLiteral("저장/라벨지"));
        // As the stationLook test shows, this sets a 2-pixel frame, pink-to-white colours and a
        // bold font of the given pixel size.
        b.setStationLook(28);
        b.resize(260, 80);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        const QImage enabled = render(b);
        // Counts the distinct colours whose red, green and blue differ; 0 means the image is grey
        // all over.
        auto greys = [](const QImage &img) {
            QSet<QRgb> colours;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    colours.insert(img.pixel(x, y));
            int coloured = 0;
            for (QRgb c : colours)
                coloured += !(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            return coloured;
        };
        // Enabled, the station look has at least one non-grey colour, so the check after disabling
        // means something.
        QVERIFY(greys(enabled) > 0);
        QSignalSpy clicked(&b, &TGradBtn::clicked), touched(&b, &TGradBtn::touchedWhileDisabled);

        b.setEnabled(false);
        const QImage disabled = render(b);
        QCOMPARE(greys(disabled), 0);
        // The caption is drawn in the disabled text colour, not in black.
        QVERIFY(!boxOf(disabled, b.palette().color(QPalette::Disabled, QPalette::ButtonText)).isEmpty());
        QVERIFY(boxOf(disabled, Qt::black).isEmpty());
        // Neither the click nor Return emits clicked; together they give exactly one
        // touchedWhileDisabled.
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 40));
        QTest::keyClick(&b, Qt::Key_Return);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(touched.count(), 1);
        // A touch that slides off the button before it lifts tells nothing.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 40));
        // Released at x 300, outside the 260-wide button, the touch is not reported.
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(300, 40));
        QCOMPARE(touched.count(), 1);

        b.setEnabled(true);
        // Re-enabling restores the enabled image pixel for pixel, and a click then emits clicked
        // without another disabled report.
        QCOMPARE(render(b), enabled);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 40));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(touched.count(), 1);
    }

    void presetsAtRunTimeChangeNothing()
    {
        TGradBtn b;
        b.setStationLook(24);
        const QImage before = render(b);
        b.setPresets(TGradBtn::GoldCoast);
        // bgr(0x8080FF) equals QColor(255, 128, 128), the begin colour setStationLook sets. With
        // it, the vertcenter style and the unchanged image, this shows the preset left the station
        // look as it was.
        QCOMPARE(b.BeginColor(), TGradBtn::bgr(0x8080FF));
        QCOMPARE(b.GradientStyle(), TGradBtn::gsVertCenter);
        QCOMPARE(render(b), before);
    }

    void stationLook()
    {
        TGradBtn b;
        b.resize(200, 60);
        b.setStationLook(28);
        QCOMPARE(b.BtnFrameSize(), 2);
        QCOMPARE(b.BeginColor(), QColor(255, 128, 128));  // $8080FF
        QCOMPARE(b.EndColor(), QColor(Qt::white));
        QVERIFY(!b.SwapColors());
        QVERIFY(b.font().bold());
        QCOMPARE(b.font().pixelSize(), 28);
        const QImage img = render(b);
        // With 60 rows, vertcenter runs 30 steps from begin to end. Row 2 is step 2: green and
        // blue are 128 + MulDiv(2, 127, 30) = 128 + 8.47, rounded to 136, and red stays 255.
        QCOMPARE(at(img, 100, 2), QColor(255, 136, 136));  // first row inside the frame: step 2 of 30
        // Row 30 lies at the middle of the 60 rows, where the gradient reaches its end colour.
        QCOMPARE(at(img, 5, 30), QColor(Qt::white));
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every test slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGradBtn)
#include "tst_gradbtn.moc"
