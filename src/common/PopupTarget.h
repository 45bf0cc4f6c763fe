#pragma once
// Results of the pick lists. A screen that opens a pick list inherits PopupTarget and registers itself under
// its caller number of that list; the list writes the chosen code and name into the form that PopupCaller names.
#include <QString>

class PopupTarget {
public:
    virtual ~PopupTarget();
    QString PopupCode;
    QString PopupName;
};

namespace PopupTargets {
// The two lists number their callers apart (6 names a different screen in each).
enum class List { ItemList, WorkPopup };

// ItemList: 1 TfrmSoldier_Piece, 3 TfrmOutBuyForm, 4 TfrmSoldier_WholeSale, 5 TfrmGeneral_WholeSale,
//           6 TfrmSoldier_Rib_Piece, 11 TfrmSoldier_Piece_Import.
// WorkPopup: 3 TfrmOutBuyForm, 4 TfrmSoldier_WholeSale, 5 TfrmGeneral_WholeSale, 6 TfrmDataTransform,
//            7 TfrmInsertEdit, 8 TfrmNewDataTrans.
// A screen registers itself when created; nullptr removes the entry. A target is removed from every entry
// when it is destroyed.
void set(List list, int caller, PopupTarget *target);
// The registered form of that caller number, or nullptr when none is open.
PopupTarget *find(List list, int caller);
void remove(PopupTarget *target);
void clear();
}

class QPushButton;
class QTableWidget;
class QWidget;

// Shared by the two pick lists: one row of a list and the paging buttons.
struct PickRow {
    QString code;
    QString name;
    QString category;  // items of the initial-filtered list: the item's category
};

namespace PickListPaging {
// "UP" / "DOWN": scroll by rows (negative up) and keep the selection at its place among the visible rows.
void scrollBy(QTableWidget *grid, int rows);
// "이전": one row up.
void previous(QTableWidget *grid);
// "다음": one row down, never onto the empty last row.
void next(QTableWidget *grid);
// Selects a row (whole-row selection) without scrolling it out of view.
void selectRow(QTableWidget *grid, int row);
// A button of a pick list: 50 high, never the default button.
QPushButton *button(QWidget *owner, const QString &name, const QString &caption);
// "UP", "이전", "다음", "DOWN" as btnFirst, btnPre, btnNext, btnLast.
void makePagingButtons(QWidget *owner, QPushButton *&first, QPushButton *&pre, QPushButton *&next, QPushButton *&last);
// The list grid's rows: no row header, 50 high, whole-row single selection, not editable, scrolled by rows.
void setUpRows(QTableWidget *grid);
}

// The pattern of a LIKE ... ESCAPE '\' that finds the text anywhere: its wildcards are taken literally.
QString LikeContains(const QString &text);
