/*
 * Declares the label-stock dialog. Its widget pointers are public and are set in the constructor.
 * Each Click slot edits one TLabelPos of IPMInfo through the private editPosition.
 */
#pragma once
// "라벨지 설정": a mock-up of the label stock; touching a field edits its position in the input box and
// rewrites CONFIG.INI at once.
#include "common/LabelConfig.h"

#include <QDialog>

class QFrame;
class QPushButton;
class TouchPanel;
class TInputBoxForm;

class TfrmNewLabelFormSetting : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewLabelFormSetting(QWidget *owner = nullptr);

    QFrame *Shape1;
    TouchPanel *edtPumNm;
    TouchPanel *Panel9;
    TouchPanel *edtItemNm;
    TouchPanel *edtBaseWt;
    TouchPanel *Panel6;
    TouchPanel *edtMpDt;
    TouchPanel *Distribution;
    TouchPanel *edtIndividual;
    TouchPanel *edtClass_cd;
    TouchPanel *edtLabelNo;
    TouchPanel *Panel14;
    TouchPanel *Panel13;
    TouchPanel *Barcode_Left;
    TouchPanel *Barcode_Up;
    TouchPanel *TotalMove;
    QPushButton *btnClose;

public Q_SLOTS:
    void FormShow();
    void edtPumNmClick();
    void edtItemNmClick();
    void edtBaseWtClick();
    void Panel6Click();
    void edtMpDtClick();
    void DistributionClick();
    void edtIndividualClick();
    void edtClass_cdClick();
    void edtLabelNoClick();
    void Panel14Click();
    void Panel13Click();
    void Barcode_LeftClick();
    void Barcode_UpClick();
    void TotalMoveClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOutline();
    void editPosition(const QString &title, TLabelPos IPMInfo::*pos);
    // Null until the first edit made while InputBoxForm is null; after that it is owned by the
    // dialog as a child.
    TInputBoxForm *m_ownBox = nullptr;
};

// Null until it is assigned elsewhere. Being inline, it is one variable shared by every file that
// includes this header.
inline TfrmNewLabelFormSetting *frmNewLabelFormSetting = nullptr;
