#pragma once
// The large save button of the touch stations: a colour gradient with a bevelled frame and a shaded caption.
// Disabled, it is painted grey with a grey etched caption, as any disabled control is.
#include <QAbstractButton>
#include <QColor>
#include <QImage>

class TGradBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
    Q_ENUM(TGradientStyle)
    enum TTextStyle { tsNormal, tsRaised, tsInset };
    Q_ENUM(TTextStyle)
    enum TShadeType { stLight, stHeavy };
    Q_ENUM(TShadeType)
    enum TPreset { None, GoldCoast, LimeBox, Aluminum, SunRise };
    Q_ENUM(TPreset)

    Q_PROPERTY(QColor BtnHiliteClr READ BtnHiliteClr WRITE setBtnHiliteClr)
    Q_PROPERTY(QColor BtnShadowClr READ BtnShadowClr WRITE setBtnShadowClr)
    Q_PROPERTY(int BtnFrameSize READ BtnFrameSize WRITE setBtnFrameSize)
    Q_PROPERTY(QColor TxtHiliteClr READ TxtHiliteClr WRITE setTxtHiliteClr)
    Q_PROPERTY(QColor TxtShadowClr READ TxtShadowClr WRITE setTxtShadowClr)
    Q_PROPERTY(QColor BeginColor READ BeginColor WRITE setBeginColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE setEndColor)
    Q_PROPERTY(bool SwapColors READ SwapColors WRITE setSwapColors)
    Q_PROPERTY(TGradientStyle GradientStyle READ GradientStyle WRITE setGradientStyle)
    Q_PROPERTY(TTextStyle TextStyle READ TextStyle WRITE setTextStyle)
    Q_PROPERTY(TShadeType TextShadeType READ TextShadeType WRITE setTextShadeType)
    Q_PROPERTY(TPreset Presets READ Presets WRITE setPresets)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)

    explicit TGradBtn(QWidget *owner = nullptr);
    ~TGradBtn() override;

    // A colour written as $BBGGRR.
    static QColor bgr(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
    // Rounded a * b / c, halves away from zero (c must not be 0).
    static int MulDiv(int a, int b, int c);

    // The look every station gives its save buttons: frame 2, $8080FF to white, no swap, raised bold caption.
    void setStationLook(int fontPixelSize, const QColor &begin = bgr(0x8080FF));

    QColor BtnHiliteClr() const { return m_btnHilite; }
    QColor BtnShadowClr() const { return m_btnShadow; }
    int BtnFrameSize() const { return m_frameSize; }
    QColor TxtHiliteClr() const { return m_txtHilite; }
    QColor TxtShadowClr() const { return m_txtShadow; }
    QColor BeginColor() const { return m_begin; }
    QColor EndColor() const { return m_end; }
    bool SwapColors() const { return m_swapColors; }
    TGradientStyle GradientStyle() const { return m_gradient; }
    TTextStyle TextStyle() const { return m_textStyle; }
    TShadeType TextShadeType() const { return m_shade; }
    TPreset Presets() const { return m_preset; }
    QColor FontColor() const { return m_fontColor; }

    void setBtnHiliteClr(const QColor &c);
    void setBtnShadowClr(const QColor &c);
    // Taken only while it leaves room: at most width/2 - 5 and height/2 - 5.
    void setBtnFrameSize(int size);
    void setTxtHiliteClr(const QColor &c);
    void setTxtShadowClr(const QColor &c);
    void setBeginColor(const QColor &c);
    void setEndColor(const QColor &c);
    void setSwapColors(bool swap) { m_swapColors = swap; }
    void setGradientStyle(TGradientStyle s);
    void setTextStyle(TTextStyle s);
    void setTextShadeType(TShadeType s);
    // Colour schemes belong to design time; at run time nothing changes.
    void setPresets(TPreset) {}
    void setFontColor(const QColor &c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A touch on the button while it is disabled (it clicks nothing): the screen may say why it is.
    void touchedWhileDisabled();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void compose();
    void paintGradient(class QPainter &p, const QColor &begin, const QColor &end);
    void paintFrame(QPainter &p);
    void paintCaption(QPainter &p);
    template <typename T> void store(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    QImage m_buffer;  // every paint is composed here and copied in one block
    QColor m_btnHilite, m_btnShadow, m_txtHilite, m_txtShadow;
    QColor m_begin, m_end, m_fontColor;
    int m_frameSize = 1;
    bool m_swapColors = true;
    bool m_swapped = false;  // the gradient colours were exchanged when the button went down
    bool m_disabledPress = false;  // a press landed on the disabled button
    TGradientStyle m_gradient = gsVertCenter;
    TTextStyle m_textStyle = tsRaised;
    TShadeType m_shade = stLight;
    TPreset m_preset = None;
};
