#pragma once
// The record lists a station opens over itself (its deboned parts, its cut pieces): filters and the weight total
// above the list, stepping buttons and 취소 / 라벨지 / 종료 below it. A screen builds its filters, then the list.
#include "common/FirstShow.h"
#include <QDialog>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QLabel;
class QPushButton;
class QTableWidget;

// The answer of a record cancel: cancelled, refused (nothing kept) or a database error, with the message lines.
struct RecordCancelOutcome {
    enum Status { Cancelled, Refused, DbError } status = DbError;
    QString line1, line2;
    // "자료등록 오류입니다! 확인하세요 -- [0031]" over the engine's text.
    static RecordCancelOutcome failed(const QString &engineText);
    static RecordCancelOutcome refused(const QString &line1, const QString &line2);
};

class RecordListDialog : public QDialog {
    Q_OBJECT
public:
    QTableWidget *Rgrd = nullptr;
    QLabel *edtGrdSum = nullptr;
    QPushButton *btnCancel = nullptr, *btnPrintList = nullptr, *btnClose = nullptr;
    QPushButton *btnFirst = nullptr, *btnPre = nullptr, *btnNext = nullptr, *btnLast = nullptr;

public Q_SLOTS:
    virtual void FormShow() = 0;
    virtual void RgrdClick() = 0;
    virtual void btnCancelClick() = 0;
    virtual void btnPrintListClick() = 0;
    void RgrdColumnWidthChange();

protected:
    RecordListDialog(QWidget *owner, const char *name, const QString &title);
    // The filters, the total, the list with these column titles and the buttons, connected.
    void buildList(std::initializer_list<QWidget *> filters, const QStringList &titles);
    // The list kind's stored column widths (0..lastStored); from here on a resize stores them.
    void keepWidths(int kind, int lastStored);
    void showEvent(QShowEvent *e) override;

    // The records listed (grid rows 0..listedRows()-1), and whether a row holds one with an item.
    virtual int listedRows() const = 0;
    virtual bool holdsItem(int row) const = 0;
    // Reads the list again.
    virtual void reload() = 0;

    // The current row when "취소" may act on it, else -1.
    int rowToCancel() const;
    // The current row when it holds an item, else -1 after asking for one.
    int rowToPrint() const;
    // The list read again after a cancel, the selection kept near row.
    void relistAt(int row);
    void moveSelection(int delta);

private:
    int m_kind = 0, m_lastStored = 0;
    FirstShow m_firstShow{[this] { FormShow(); }};
    bool m_layoutReady = false;
};
