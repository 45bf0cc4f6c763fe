/*
 * Builds a modal dialog showing a mock-up of the label stock: captions and fixed texts sit in a
 * grid, and each movable element is a TouchPanel whose click edits that element's X and Y in
 * LabelInfo through the input box. Each accepted edit is written to the configuration at once. The
 * outline Shape1 is drawn behind the grid and repositioned whenever the mock-up is resized or the
 * dialog is shown. Each showing also reloads the label configuration. The input box is the shared
 * InputBoxForm when one exists, else a box the dialog creates on the first edit and keeps.
 */
#include "common/NewLabelFormSetting.h"
#include "common/InputBoxF.h"
#include "common/MPLIB.h"
#include "common/ScreenFit.h"
#include "common/TouchPanel.h"
#include "common/TouchWidgets.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The mock-up font, bold unless asked otherwise, sized in pixels so it does not follow the
// screen's DPI.
QFont mockFont(int px, bool bold = true)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setBold(bold);
    f.setPixelSize(px);
    return f;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(mockFont(18));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setMinimumHeight(36);
    return l;
}

// Adds a marker to the shown text: "번호" becomes "번호  *", and an empty text becomes just "*". The
// minimum height is TouchTarget.
TouchPanel *field(const char *name, const QString &text, QWidget *parent)
{
    auto *p = new TouchPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->setText(text.isEmpty() ? QStringLiteral("*") : text + QStringLiteral("  *"));
    p->setFont(mockFont(18));
    p->setFrameShape(QFrame::Box);
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    p->setMinimumHeight(TouchTarget);
    p->setStyleSheet(QStringLiteral("TouchPanel { background: #fffbe6; } TouchPanel:hover { background: #ffe9a8; }"));
    return p;
}

// A plain QLabel, so these texts take no clicks and move nothing.
QLabel *fixedText(const QString &text, QWidget *parent, int px = SmallestText)
{
    auto *l = new QLabel(text, parent);
    l->setFont(mockFont(px, false));
    l->setFrameShape(QFrame::Box);
    l->setMinimumHeight(24);
    return l;
}
}

TfrmNewLabelFormSetting::TfrmNewLabelFormSetting(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewLabelFormSetting"));
    setWindowTitle(QStringLiteral("라벨지 설정"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);

    // Parented to the dialog, not to the mock-up, so it sits outside the outline.
    TotalMove = field("TotalMove", QStringLiteral("전체이동"), this);
    TotalMove->setAlignment(Qt::AlignCenter);
    TotalMove->setFixedWidth(110);
    top->addWidget(TotalMove, 0, Qt::AlignTop);

    Barcode_Left = field("Barcode_Left", QString(), this);
    // Replaces the text field() set so that the caption runs down the narrow panel.
    Barcode_Left->setText(QStringLiteral("바\n코\n드\n\n*"));
    Barcode_Left->setAlignment(Qt::AlignCenter);
    Barcode_Left->setFixedWidth(70);
    top->addWidget(Barcode_Left);

    auto *mock = new QWidget(this);
    mock->setObjectName(QStringLiteral("LabelMock"));
    top->addWidget(mock, 1);
    Shape1 = new QFrame(mock);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);
    // Without this, the outline lying over the grid would take the taps meant for the panels.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *g = new QGridLayout(mock);
    g->setSpacing(2);
    // A top margin of 49 puts the first row just inside the outline, which starts 41 below the
    // top.
    g->setContentsMargins(10, 49, 10, 10);  // inside the outline Shape1 (top 41)
    // Lets eventFilter move the outline on every resize of the mock-up.
    mock->installEventFilter(this);
    int row = 0;
    g->addWidget(caption(QStringLiteral("제 품 명"), mock), row, 0);
    edtPumNm = field("edtPumNm", QString(), mock);
    // A row's last widget carries row++, so that row's caption and fields share one row number
    // before it advances.
    g->addWidget(edtPumNm, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("축산물의유형"), mock), row, 0);
    Panel9 = field("Panel9", QStringLiteral("포장육(          )  비가열제품"), mock);
    g->addWidget(Panel9, row, 1);
    edtLabelNo = field("edtLabelNo", QStringLiteral("번호"), mock);
    g->addWidget(edtLabelNo, row++, 2);
    g->addWidget(caption(QStringLiteral("원재료명(부위)"), mock), row, 0);
    edtItemNm = field("edtItemNm", QStringLiteral("100%"), mock);
    g->addWidget(edtItemNm, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("내 용 량"), mock), row, 0);
    edtBaseWt = field("edtBaseWt", QString(), mock);
    g->addWidget(edtBaseWt, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("원산지"), mock), row, 0);
    Panel6 = field("Panel6", QString(), mock);
    g->addWidget(Panel6, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("제 조 일"), mock), row, 0);
    edtMpDt = field("edtMpDt", QString(), mock);
    g->addWidget(edtMpDt, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("유통방법"), mock), row, 0);
    Distribution = field("Distribution", QString(), mock);
    g->addWidget(Distribution, row++, 1, 1, 2);
    g->addWidget(caption(QStringLiteral("유통기한"), mock), row, 0);
    g->addWidget(fixedText(QStringLiteral("냉장:제조일보부터 45일"), mock), row, 1);
    g->addWidget(fixedText(QStringLiteral("냉동:제조일보부터 24개월"), mock), row++, 2);
    g->addWidget(caption(QStringLiteral("개체(관리)\n식별번호"), mock), row, 0);
    edtIndividual = field("edtIndividual", QString(), mock);
    g->addWidget(edtIndividual, row, 1);
    edtClass_cd = field("edtClass_cd", QStringLiteral("바코드"), mock);
    g->addWidget(edtClass_cd, row++, 2);
    g->addWidget(fixedText(QStringLiteral("보관방법 : 냉장:-2C ~ 10C/냉동:-18C이하"), mock), row++, 0, 1, 3);
    g->addWidget(fixedText(QStringLiteral("포      장 : 폴리에틸렌      반품및교환 : 구입처 및 제조원"), mock), row++, 0, 1, 3);
    auto *names = new QHBoxLayout;
    auto *namesCaption = new QLabel(QStringLiteral("도축장명 : "), mock);
    namesCaption->setFont(mockFont(16));
    names->addWidget(namesCaption);
    Panel14 = field("Panel14", QString(), mock);
    names->addWidget(Panel14, 1);
    g->addLayout(names, row++, 0, 1, 3);
    g->addWidget(fixedText(QStringLiteral("제조원 : 새뫼가공사업소"), mock), row++, 0, 1, 3);
    g->addWidget(fixedText(QStringLiteral("냉동제품은 해동 후 다시 얼리지 마십시오."), mock), row++, 0, 1, 3);
    // Any spare height goes to an empty row below the content, and column 1 gets twice the spare
    // width of column 2.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 1);

    // The lower barcode, the business number and 종료 share the bottom row, so that the touch-sized fields fit.
    auto *bottom = new QHBoxLayout;
    Barcode_Up = field("Barcode_Up", QStringLiteral("바코드"), this);
    Barcode_Up->setAlignment(Qt::AlignCenter);
    Barcode_Up->setFixedHeight(52);
    bottom->addWidget(Barcode_Up, 1);
    Panel13 = field("Panel13", QStringLiteral("사업자번호"), this);
    bottom->addWidget(Panel13, 1);
    btnClose = new QPushButton(QStringLiteral("종료"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFont(mockFont(20));
    btnClose->setMinimumSize(140, 52);
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);
    outer->addLayout(bottom);

    connect(edtPumNm, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtPumNmClick);
    // Panel9 edits the same product-name position as edtPumNm.
    connect(Panel9, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtPumNmClick);
    connect(edtItemNm, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtItemNmClick);
    connect(edtBaseWt, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtBaseWtClick);
    connect(Panel6, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::Panel6Click);
    connect(edtMpDt, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtMpDtClick);
    connect(Distribution, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::DistributionClick);
    connect(edtIndividual, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtIndividualClick);
    connect(edtClass_cd, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtClass_cdClick);
    connect(edtLabelNo, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::edtLabelNoClick);
    connect(Panel14, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::Panel14Click);
    connect(Panel13, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::Panel13Click);
    connect(Barcode_Left, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::Barcode_LeftClick);
    connect(Barcode_Up, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::Barcode_UpClick);
    connect(TotalMove, &TouchPanel::clicked, this, &TfrmNewLabelFormSetting::TotalMoveClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmNewLabelFormSetting::btnCloseClick);
    // The whole editor fits a station's 1024x768 screen, also under a window manager's title bar.
    resize(900, 720);
    ScreenFit::touchSize(this);  // touch-sized fields for a gloved finger
}

bool TfrmNewLabelFormSetting::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the mock-up move the outline; every event is still passed on to the base
    // class.
    if (watched == Shape1->parentWidget() && event->type() == QEvent::Resize)
        placeOutline();
    return QDialog::eventFilter(watched, event);
}

// The outline starts 41 below the mock-up's top and is 679 high where the mock-up has the room.
void TfrmNewLabelFormSetting::placeOutline()
{
    QWidget *mock = Shape1->parentWidget();
    // For example, a mock-up 600 high gives an outline 559 high, and one 800 high is capped at
    // 679.
    Shape1->setGeometry(0, 41, mock->width(), qMin(679, mock->height() - 41));
    // Keeps the outline beneath its sibling widgets, so it is painted behind the grid.
    Shape1->lower();
}

void TfrmNewLabelFormSetting::showEvent(QShowEvent *e)
{
    // The base class runs first, then the configuration is reloaded on each showing, not just the
    // first.
    QDialog::showEvent(e);
    FormShow();
}

void TfrmNewLabelFormSetting::FormShow()
{
    placeOutline();
    LoadLabelConfig();
}

// pos selects which TLabelPos of LabelInfo is edited. The copy in x and y is written back only
// when EditPositionInBox returns true; otherwise LabelInfo is unchanged. Once written, the new
// position stays in LabelInfo even when saving fails, and the failure is reported with the file
// path and reason.
void TfrmNewLabelFormSetting::editPosition(const QString &title, TLabelPos IPMInfo::*pos)
{
    TInputBoxForm *box = InputBoxForm;
    if (!box) {
        // Created once and parented to this dialog, then reused for every later edit.
        if (!m_ownBox)
            m_ownBox = new TInputBoxForm(this);
        box = m_ownBox;
    }
    int x = (LabelInfo.*pos).X, y = (LabelInfo.*pos).Y;
    if (!EditPositionInBox(box, title, x, y))
        return;
    LabelInfo.*pos = TLabelPos{x, y};
    if (QString why; !SaveLabelConfig(&why))
        ShowMsg(QStringLiteral("CONFIG.INI에 저장하지 못했습니다!"), Qt::red, ConfigIniPath() + QStringLiteral(": ") + why,
                Qt::black);
}

void TfrmNewLabelFormSetting::edtPumNmClick() { editPosition(QStringLiteral("제품명위치"), &IPMInfo::ProductName); }
void TfrmNewLabelFormSetting::edtItemNmClick() { editPosition(QStringLiteral("부위및 등급위치"), &IPMInfo::PartGrade); }
void TfrmNewLabelFormSetting::edtBaseWtClick() { editPosition(QStringLiteral("내용량위치"), &IPMInfo::NetWeight); }
void TfrmNewLabelFormSetting::Panel6Click() { editPosition(QStringLiteral("원산지위치"), &IPMInfo::Origin); }
void TfrmNewLabelFormSetting::edtMpDtClick() { editPosition(QStringLiteral("제조일위치"), &IPMInfo::MakeDate); }
void TfrmNewLabelFormSetting::DistributionClick() { editPosition(QStringLiteral("유통기한위치"), &IPMInfo::Storage); }
void TfrmNewLabelFormSetting::edtIndividualClick() { editPosition(QStringLiteral("식별번호위치"), &IPMInfo::IdentNo); }
void TfrmNewLabelFormSetting::edtClass_cdClick() { editPosition(QStringLiteral("식별번호바코드위치"), &IPMInfo::TraceBarcode); }
void TfrmNewLabelFormSetting::edtLabelNoClick() { editPosition(QStringLiteral("번호위치"), &IPMInfo::LabelNo); }
void TfrmNewLabelFormSetting::Panel14Click() { editPosition(QStringLiteral("도축장명위치"), &IPMInfo::TraceNames); }
void TfrmNewLabelFormSetting::Panel13Click() { editPosition(QStringLiteral("사업자번호위치"), &IPMInfo::BizNo); }
void TfrmNewLabelFormSetting::Barcode_LeftClick() { editPosition(QStringLiteral("바코드LEFT위치"), &IPMInfo::BarcodeSide); }
void TfrmNewLabelFormSetting::Barcode_UpClick() { editPosition(QStringLiteral("바코드UP위치"), &IPMInfo::BarcodeTop); }
void TfrmNewLabelFormSetting::TotalMoveClick() { editPosition(QStringLiteral("전체이동위치"), &IPMInfo::TotalMove); }
void TfrmNewLabelFormSetting::btnCloseClick() { close(); }
