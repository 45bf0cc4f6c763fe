#pragma once
// The item/customer pick list "품리스트": the items mapped to an order's item or the customers of one kind,
// optionally narrowed by a search text. The choice goes to the form that PopupCaller names (PopupTarget.h).
#include "common/PickListDialog.h"

#include <QList>

class QLineEdit;

// The rows of the list for a caller: items (callers 1, 6, 11) or customers (3, 4, 5); other callers list
// nothing. A non-blank search text narrows the names to those containing it as typed. False when the
// statement failed (rows holds what was read before).
bool ReadItemList(int caller, const QString &filterKey, const QString &search, QList<PickRow> &rows);

class TfrmItemList : public PickListDialog {
    Q_OBJECT
public:
    explicit TfrmItemList(QWidget *owner = nullptr);
    ~TfrmItemList() override;

    // Set by the caller before the list is shown.
    QString FilterKey;    // items: the ordered item code (plntdaecd.dae_cd); customers: the customer kind
    QString FilterGubun;  // every caller sets it empty

    QLineEdit *Edit1;

    static constexpr int CodeColumn = 1;
    static constexpr int NameColumn = 2;

    // Fills the grid from the database: the rows, then one empty row; the selection on the first row.
    void DispItemList();

    // Scripted answer: the code to pick; DialogScript::Cancel presses 종료; DialogScript::CloseBox closes.
    void applyScriptedAnswer(const QString &answer) override;

public Q_SLOTS:
    void FormShow() override;
    void Edit1KeyPress();
    void btnOkClick() override;
    void btnCloseClick() override;

protected:
    QString describedMode() const override;

private:
    void setRows(const QList<PickRow> &rows);
};

inline TfrmItemList *frmItemList = nullptr;
