#pragma once
// The pick list with Hangul initial buttons: customers, items, grades or the suppliers of a purchase date.
// The choice goes to the form that PopupCaller names (PopupTarget.h).
#include "common/PickListDialog.h"

#include <QList>

// A name range of the initial buttons, in code-point order. Each Hangul button lists the names from its
// syllable up to the next button's syllable; "기타" (outside) lists every name that does not begin with a
// Hangul syllable.
struct InitialRange {
    QString from;  // inclusive
    QString to;    // exclusive
    bool outside = false;
};

namespace WorkPopupRanges {
// Button 1 ("가") to 15 ("기타"); 0 is the range when the list opens (every Hangul name).
InitialRange forButton(int button);
QString caption(int button);
}

// The rows of the list for its kind ("CUST", "ITEM", "GRADE", "외부매입거래처"); the range applies to customers
// and items. False when the statement failed or the kind is unknown (rows holds what was read before).
bool ReadWorkList(const QString &kind, const QString &param, const InitialRange &range, QList<PickRow> &rows);

class TfrmWorkPopup : public PickListDialog {
    Q_OBJECT
public:
    explicit TfrmWorkPopup(QWidget *owner = nullptr);
    ~TfrmWorkPopup() override;

    // Set by the caller before the list is shown.
    QString PopupKind;   // "CUST", "ITEM", "GRADE" or "외부매입거래처"
    QString PopupParam;  // CUST: customer kind (empty: all); ITEM: first character of the codes (empty: all);
                         // 외부매입거래처: purchase date YYYYMMDD. After a pick by caller 8: the item's category.

    QList<QPushButton *> initialButtons;  // btn1 .. btn15

    static constexpr int CodeColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int CategoryColumn = 2;

    void DispWorkList();
    InitialRange range() const { return m_range; }

    // Scripted answer: the code to pick; DialogScript::Cancel presses 종료; DialogScript::CloseBox closes.
    void applyScriptedAnswer(const QString &answer) override;

public Q_SLOTS:
    void FormShow() override;
    void btn1Click();
    void btnOkClick() override;
    void RGrdDblClick();
    void btnCloseClick() override;

protected:
    QString describedMode() const override;

private:
    bool knownKind() const;
    InitialRange m_range;
};

inline TfrmWorkPopup *frmWorkPopup = nullptr;
