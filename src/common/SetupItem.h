#pragma once
// Item-settings screen "설정": box-weight steps of the three kinds of cutting (plntcomm head '90'), shelf-life
// days (head '91') and over-weight tolerances (head '92').
#include <QDialog>
#include <QLineEdit>
#include <array>

class QPushButton;
class TGradBtn;

// A kilogram field: shown with at least the given decimals (never fewer than the value needs), kept as its
// general decimal text ("10", "10.5"). Typed on a keyboard or on the touch keypad; touch-sized.
class TKgEdit : public QLineEdit {
    Q_OBJECT
public:
    TKgEdit(int decimals, QWidget *owner = nullptr);
    // A text that is not a number gives 0.
    void setValueText(const QString &text);
    QString valueText() const;
    // A keypad entry that the field takes as typed (up to 6 digits, 3 decimals); false leaves the field as it was.
    bool takeEntry(const QString &entry);

private:
    void reformat();
    int m_decimals;
};

// A whole number of days from -99999 to 99999, typed on a keyboard or on the touch keypad; touch-sized.
class TDaysEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDaysEdit(QWidget *owner = nullptr);
    // Kept within the range.
    void setDays(int days);
    // A text that is not a number gives 0.
    int days() const;
    // A keypad entry that is a whole number in the range; false leaves the field as it was.
    bool takeEntry(const QString &entry);

private:
    void reformat();
};

// Code heads and codes of the rows this screen keeps.
namespace SetupCodes {
inline const QString BoxSteps = QStringLiteral("90");     // '01' beef, '04' imported meat, '05' rib cutting
inline const QString ShelfDays = QStringLiteral("91");    // '01' chilled, '02' frozen
inline const QString OverWeight = QStringLiteral("92");   // '01' beef cutting, '02' rib cutting
}

// Writes one plntcomm row: updates the names and remarks of the rows with this head and code, or inserts it
// (applicable, stamped with the server time and UserId). A failure shows the [0003] message; false then.
bool SaveCommCode(const QString &ds_head, const QString &cd_head, const QString &nm_head_s,
                  const QString &nm_head_l, const QString &nm_head_e, const QString &remark1,
                  const QString &remark2, const QString &remark3, const QString &remark4);

class TfrmSetupItem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetupItem(QWidget *owner = nullptr);
    ~TfrmSetupItem() override;

    // "한우-세절순서", "수입육-세절순서", "갈비": steps 1 to 4
    std::array<TKgEdit *, 4> Cow01{}, Cow04{}, Cow05{};
    TDaysEdit *btnCold, *btnFreeze; // shelf-life days
    TKgEdit *edtWt, *edtWt1;        // over-weight tolerances
    TGradBtn *btnSavePrint;
    QPushButton *btnClose;

public Q_SLOTS:
    void FormShow();
    void DispSetupItem();
    void btnSavePrintClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormClose();
};

inline TfrmSetupItem *frmSetupItem = nullptr;

// Opens the item-settings screen modally (menu item 설정, screen name "SetupItem"); freed when it closes.
int OpenSetupItem(QWidget *owner = nullptr);
