#pragma once
// "수정작업": the office changes the item and the weight of one cut piece, or adds a further piece to the same
// cutting order, without a scale and without input stock. Opened by the cut-record list for one piece.
#include "common/FirstShow.h"
#include "common/PopupTarget.h"
#include "common/Weight.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class QSqlQuery;

// Grade letter of an added piece from its item name.
QString CutGradeLetter(const QString &itemName);
// The piece's barcode with another item and weight: characters 1-14 kept, item, whole kg "000", tenths.
// Empty when the weight has four or more digits of kilograms.
QString CorrectedBarcode(const QString &barcode, const QString &itemCd, Weight w);

class TfrmInsertEdit : public QDialog, public PopupTarget {
    Q_OBJECT
    // What the cut-record list sets before showing the screen.
    Q_PROPERTY(QString ChopCoop MEMBER ChopCoop)
    Q_PROPERTY(QString ChopYmd MEMBER ChopYmd)
    Q_PROPERTY(int ChopNo MEMBER ChopNo)
    Q_PROPERTY(int ChopSeq MEMBER ChopSeq)
    Q_PROPERTY(int ChopSeq1 MEMBER ChopSeq1)
    Q_PROPERTY(int ChopLine MEMBER ChopLine)
    Q_PROPERTY(QString StepPumCd MEMBER StepPumCd)
    Q_PROPERTY(QString ItemCd READ itemCd WRITE setItemCd)
    Q_PROPERTY(QString ItemNm READ itemNm WRITE setItemNm)
    Q_PROPERTY(QString WetText READ wetText WRITE setWetText)
public:
    explicit TfrmInsertEdit(QWidget *owner = nullptr);
    ~TfrmInsertEdit() override;

    QString ChopCoop, ChopYmd;
    int ChopNo = 0, ChopSeq = 0, ChopSeq1 = 0, ChopLine = 0;
    QString StepPumCd;

    QRadioButton *RadioButton1, *RadioButton2;
    QLabel *Panel3, *Panel5, *ItemCd_Panel, *Wet_Panel, *WorkLine_Panel;
    QPushButton *btnSave, *btnClose;

    QString itemCd() const;
    void setItemCd(const QString &code);
    QString itemNm() const;
    void setItemNm(const QString &name);
    QString wetText() const;
    void setWetText(const QString &text);

public Q_SLOTS:
    void FormShow();
    void Panel3Click();
    void Panel5Click();
    void btnSaveClick();
    void btnCloseClick();

public:
    // Next piece number of the plant, date and the piece's line (every row counts); -1 when it could not be read.
    int GetNextChopSeq(const QString &coop, const QString &ymd, QString *error = nullptr);
    // Box number, place and grade letter of an added piece.
    void GetWorkPosition(int &box, int &place, QString &grade);

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The piece being corrected (ChopCoop .. ChopLine) as :coop, :ymd, :no, :seq, :seq1, :line.
    void bindPieceKey(QSqlQuery &q) const;
    FirstShow m_firstShow{[this] { FormShow(); }};
};

inline TfrmInsertEdit *frmInsertEdit = nullptr;
