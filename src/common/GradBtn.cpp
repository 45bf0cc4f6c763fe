/*
 * Paints a push button as a colour gradient in one of six patterns, with a bevelled frame and a
 * shaded caption, composing each paint in an off-screen image before copying it out. The setters
 * go through store, which repaints only on a real change. A press sinks the frame, shifts the
 * caption one pixel and, when SwapColors was set at the moment of the press, exchanges the
 * gradient colours until release. Only Enter activates the button from the keyboard, and a tap on
 * the disabled button emits touchedWhileDisabled instead of clicking.
 */
#include "common/GradBtn.h"
#include "common/TouchWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
// Colour step k of n from begin to end: each component begin + MulDiv(k, end - begin, n), low eight bits.
QColor step(const QColor &begin, const QColor &end, int k, int n)
{
    if (n == 0)
        return begin;
    // Masking to the low byte keeps each component in 0..255. For example, red 128 to 255 at step
    // 128 of 255 gives 128 + MulDiv(128, 127, 255) = 128 + 64 = 192.
    auto comp = [&](int b, int e) { return (b + TGradBtn::MulDiv(k, e - b, n)) & 0xFF; };
    return QColor(comp(begin.red(), end.red()), comp(begin.green(), end.green()), comp(begin.blue(), end.blue()));
}

// Steps 0 .. last of a box that shrinks by dx and dy on each side before each step, until it is empty.
template <typename Paint>
void shrinkingBoxes(double l, double t, double r, double b, double dx, double dy, int last, Paint paint)
{
    for (int i = 0; i <= last; ++i) {
        // The box shrinks before it is painted, so step 0 already lies one step inside the
        // starting box.
        l += dx;
        t += dy;
        r -= dx;
        b -= dy;
        const QRect box(int(l), int(t), int(r) - int(l), int(b) - int(t));
        // Stops at the first empty box, since every later box would be empty too.
        if (box.width() <= 0 || box.height() <= 0)
            return;
        paint(i, box);
    }
}

// A colour of a disabled button: its grey level, paled.
QColor greyed(const QColor &c)
{
    // Maps grey levels 0..255 onto 160..240: black becomes 160 and white becomes 240.
    const int level = 160 + qGray(c.rgb()) * 80 / 255;
    return QColor(level, level, level);
}

// The space bar and Select do nothing special on a gradient button: only Enter clicks.
bool isSelectKey(const QKeyEvent *e) { return e->key() == Qt::Key_Space || e->key() == Qt::Key_Select; }
}

TGradBtn::TGradBtn(QWidget *owner) : QAbstractButton(owner)
{
    const QPalette pal = QApplication::palette(this);
    m_btnHilite = m_txtHilite = pal.color(QPalette::Light);
    m_btnShadow = m_txtShadow = pal.color(QPalette::Dark);
    m_begin = bgr(0x800000);
    m_end = bgr(0xFFFF00);
    m_fontColor = Qt::black;
    // The composed image covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
}

TGradBtn::~TGradBtn() = default;

int TGradBtn::MulDiv(int a, int b, int c)
{
    // Works in 64 bits so a * b cannot overflow an int, and a negative divisor flips both signs so
    // only d > 0 is divided. For example, MulDiv(1, 3, 2) = (3 + 1) / 2 = 2 and MulDiv(-1, 3, 2) =
    // (-3 - 1) / 2 = -2.
    qint64 p = qint64(a) * b;
    qint64 d = c;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    return int(p >= 0 ? (p + d / 2) / d : (p - d / 2) / d);
}

void TGradBtn::setStationLook(int fontPixelSize, const QColor &begin)
{
    QFont f = StationFont(fontPixelSize);
    setFont(f);
    setFontColor(Qt::black);
    setBeginColor(begin);
    setEndColor(Qt::white);
    setSwapColors(false);
    setTextStyle(tsRaised);
    setGradientStyle(gsVertCenter);
    // Set directly, so setBtnFrameSize's room check does not apply here.
    m_frameSize = 2;
    update();
}

void TGradBtn::setBtnHiliteClr(const QColor &c) { store(m_btnHilite, c); }
void TGradBtn::setBtnShadowClr(const QColor &c) { store(m_btnShadow, c); }
void TGradBtn::setTxtHiliteClr(const QColor &c) { store(m_txtHilite, c); }
void TGradBtn::setTxtShadowClr(const QColor &c) { store(m_txtShadow, c); }
void TGradBtn::setBeginColor(const QColor &c) { store(m_begin, c); }
void TGradBtn::setEndColor(const QColor &c) { store(m_end, c); }
void TGradBtn::setGradientStyle(TGradientStyle s) { store(m_gradient, s); }
void TGradBtn::setTextStyle(TTextStyle s) { store(m_textStyle, s); }
void TGradBtn::setTextShadeType(TShadeType s) { store(m_shade, s); }
void TGradBtn::setFontColor(const QColor &c) { store(m_fontColor, c); }

void TGradBtn::setBtnFrameSize(int size)
{
    // At 75 x 25 the limit is min(32, 7) = 7; a size outside the range is ignored, not clamped.
    if (size < 0 || size > width() / 2 - 5 || size > height() / 2 - 5)
        return;
    store(m_frameSize, size);
}

QSize TGradBtn::sizeHint() const
{
    const QFontMetrics fm(font());
    // Never smaller than 75 x 25; otherwise it is the caption's width plus both frames and 12
    // pixels, by its height plus both frames and 8.
    return QSize(75, 25).expandedTo(
        QSize(fm.horizontalAdvance(text()) + 2 * m_frameSize + 12, fm.height() + 2 * m_frameSize + 8));
}

QSize TGradBtn::minimumSizeHint() const { return sizeHint(); }

void TGradBtn::paintEvent(QPaintEvent *)
{
    compose();
    QPainter p(this);
    p.drawImage(0, 0, m_buffer);
}

void TGradBtn::compose()
{
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    // The buffer is reallocated only when the size or pixel ratio changes; it is held in device
    // pixels while painting uses widget coordinates.
    if (m_buffer.size() != px || m_buffer.devicePixelRatio() != dpr) {
        m_buffer = QImage(px, QImage::Format_RGB32);
        m_buffer.setDevicePixelRatio(dpr);
    }
    QPainter p(&m_buffer);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The colours are exchanged only while the button is down, and only if swapping was on at the
    // press.
    const bool swap = isDown() && m_swapped;
    if (isEnabled())
        paintGradient(p, swap ? m_end : m_begin, swap ? m_begin : m_end);
    else
        paintGradient(p, greyed(m_begin), greyed(m_end));
    paintFrame(p);
    paintCaption(p);
}

void TGradBtn::paintGradient(QPainter &p, const QColor &begin, const QColor &end)
{
    const int W = width(), H = height();
    p.setPen(Qt::NoPen);
    switch (m_gradient) {
    case gsHorizontal:
        for (int i = 0; i <= 255; ++i) {
            // Draws 256 bands whose edges are rounded shares of the width, so at widths under 256
            // some bands are zero wide. Colour steps run over 255, so the last band gets exactly
            // the end colour.
            const int x0 = MulDiv(i, W, 256), x1 = MulDiv(i + 1, W, 256);
            p.fillRect(x0, 0, x1 - x0, H, step(begin, end, i, 255));
        }
        break;
    case gsVertical:
        for (int i = 0; i <= 255; ++i) {
            const int y0 = MulDiv(i, H, 256), y1 = MulDiv(i + 1, H, 256);
            p.fillRect(0, y0, W, y1 - y0, step(begin, end, i, 255));
        }
        break;
    case gsElliptic: {
        // Nothing outside the first ellipse is painted by it: start from the begin colour.
        p.fillRect(0, 0, W, H, begin);
        // The first ellipse reaches a quarter of the size beyond each edge, and each step takes
        // 1.5 x W / 155 off its width, so it empties around step 155 with the centre near the end
        // colour.
        shrinkingBoxes(-W / 4.0, -H / 4.0, W + W / 4.0, H + H / 4.0, 0.75 * W / 155, 0.75 * H / 155, 155,
                       [&](int n, const QRect &box) {
                           p.setBrush(step(begin, end, n, 155));
                           p.drawEllipse(box);
                       });
        p.setBrush(Qt::NoBrush);
        break;
    }
    case gsRectangle: {
        p.fillRect(0, 0, W, H, begin);  // the outermost pixels, which the first rectangle may leave out
        // Each step takes W/510 off each side, so the box reaches zero width after 255 shrinks.
        shrinkingBoxes(0, 0, W, H, W / 510.0, H / 510.0, 255,
                       [&](int i, const QRect &box) { p.fillRect(box, step(begin, end, i, 255)); });
        break;
    }
    case gsVertCenter: {
        // Row k and its mirror row H - 1 - k share step k of H/2. For H = 25, h = 12: rows 0 and
        // 24 get the begin colour, and row 12, painted twice, gets the end colour.
        const int h = H / 2;
        for (int k = 0; k <= h; ++k) {
            const QColor c = step(begin, end, k, h);
            p.fillRect(0, k, W, 1, c);
            p.fillRect(0, H - 1 - k, W, 1, c);
        }
        break;
    }
    case gsHorizCenter: {
        // The same mirroring runs across the width, column by column.
        const int w = W / 2;
        for (int k = 0; k <= w; ++k) {
            const QColor c = step(begin, end, k, w);
            p.fillRect(k, 0, 1, H, c);
            p.fillRect(W - 1 - k, 0, 1, H, c);
        }
        break;
    }
    }
}

void TGradBtn::paintFrame(QPainter &p)
{
    const int W = width(), H = height();
    const QColor topLeft = isDown() ? m_btnShadow : m_btnHilite;
    // While down, highlight and shadow change places, so the frame looks sunken.
    const QColor bottomRight = isDown() ? m_btnHilite : m_btnShadow;
    for (int j = 0; j < m_frameSize; ++j) {
        // Ring j lies j pixels in from the edges; a frame larger than half the button stops once
        // the ring crosses over itself.
        const int l = j, t = j, r = W - 1 - j, b = H - 1 - j;
        if (r < l || b < t)
            break;
        // Top and left edges up to the far corners, which belong to the bottom and right edges.
        p.fillRect(l, t, r - l, 1, topLeft);
        p.fillRect(l, t, 1, b - t, topLeft);
        p.fillRect(r, t, 1, b - t + 1, bottomRight);
        p.fillRect(l, b, r - l + 1, 1, bottomRight);
    }
}

void TGradBtn::paintCaption(QPainter &p)
{
    const QString caption = text();
    if (caption.isEmpty())
        return;
    p.setFont(font());
    const QFontMetrics fm(font());
    const int shift = isDown() ? 1 : 0;
    // The caption is centred, moving one pixel down and right while pressed; y is the top of the
    // text, so drawText adds the ascent to reach the baseline.
    const int x = (width() - fm.horizontalAdvance(caption)) / 2 + shift;
    const int y = (height() - fm.height()) / 2 + shift;
    auto draw = [&](const QColor &c, int dx, int dy) {
        p.setPen(c);
        p.drawText(QPoint(x + dx, y + dy + fm.ascent()), caption);
    };
    if (!isEnabled()) {
        // Etched: a white shadow below right, the caption in the palette's disabled text colour.
        draw(Qt::white, 1, 1);
        draw(palette().color(QPalette::Disabled, QPalette::ButtonText), 0, 0);
        return;
    }
    switch (m_textStyle) {
    case tsRaised:
        // Raised draws the highlight one pixel up-left, plus the shadow down-right when shading is
        // heavy; inset is the reverse. The face colour is always drawn last, on top.
        draw(m_txtHilite, -1, -1);
        if (m_shade == stHeavy)
            draw(m_txtShadow, 1, 1);
        break;
    case tsInset:
        if (m_shade == stHeavy)
            draw(m_txtShadow, -1, -1);
        draw(m_txtHilite, 1, 1);
        break;
    case tsNormal:
        break;
    }
    draw(m_fontColor, 0, 0);
}

bool TGradBtn::event(QEvent *e)
{
    // A disabled widget drops mouse events; this one answers a touch with a signal (and nothing else).
    if (!isEnabled() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            if (e->type() == QEvent::MouseButtonPress) {
                // A press only arms the signal, which needs a later release inside the button, so
                // dragging off first does nothing.
                m_disabledPress = true;
            } else if (m_disabledPress) {
                m_disabledPress = false;
                if (rect().contains(m->position().toPoint()))
                    emit touchedWhileDisabled();
            }
            // Consumed here, so the base class never sees these events.
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::EnabledChange)
        m_disabledPress = false;
    return QAbstractButton::event(e);
}

void TGradBtn::mousePressEvent(QMouseEvent *e)
{
    // SwapColors is captured at the press, so changing it mid-press does not change the colours
    // shown.
    if (e->button() == Qt::LeftButton)
        m_swapped = m_swapColors;
    QAbstractButton::mousePressEvent(e);
    update();
}

void TGradBtn::mouseReleaseEvent(QMouseEvent *e)
{
    QAbstractButton::mouseReleaseEvent(e);
    // Cleared after the base release, which emits clicked, and before the repaint.
    if (e->button() == Qt::LeftButton)
        m_swapped = false;
    update();
}

void TGradBtn::keyPressEvent(QKeyEvent *e)
{
    // Space and Select skip QAbstractButton's handling, which would press the button, and go to
    // QWidget's handling instead.
    if (isSelectKey(e)) {
        QWidget::keyPressEvent(e);
        return;
    }
    QAbstractButton::keyPressEvent(e);
    // Enter clicks once per key press, and auto-repeats are ignored.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        e->accept();
        click();
    }
}

void TGradBtn::keyReleaseEvent(QKeyEvent *e)
{
    if (isSelectKey(e)) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void TGradBtn::changeEvent(QEvent *e)
{
    QAbstractButton::changeEvent(e);
    // Font changes affect the caption and enable changes affect the colours, so both need a
    // repaint.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange)
        update();
}
