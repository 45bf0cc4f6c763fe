#pragma once
// Pieces shared by the station list screens: row grid, kept column widths, stepping buttons, total panels and the
// first show of a list screen.
#include "common/Weight.h"

#include <QList>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

class ExcelExport;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace ListGrid {
// The name a code stands for in a table of codes and names (UTF-8); empty for any other code.
QString nameOf(const QString &code, std::initializer_list<std::pair<const char *, const char *>> names);
// An order line's state: "Y" -> "완료", "N" -> "미작업", "P" -> "작업중", anything else empty.
QString orderStateName(const QString &workYn);
// "1" -> "냉장", "2" -> "냉동", anything else empty.
QString iceName(const QString &ice);
// The trade of a part: "1" -> "일반", "2" -> "군납", "3" -> "외부매입", anything else empty.
QString gubunName(const QString &gubun);
// How a part's label went out: "1" -> "바코드", "2" -> "TAG", anything else empty.
QString outputName(const QString &saveGubun);
// Whole-row single selection, no editing, no row header; rows rowHeight pixels high (0: the style's height).
void setupRows(QTableWidget *grid, int rowHeight = 40);
// A list grid named name with these column titles, set up as setupRows does.
QTableWidget *grid(QWidget *owner, const char *name, const QStringList &titles, int rowHeight = 40);
// Hides the columns from first to the last one.
void hideFrom(QTableWidget *grid, int first);
void hideColumns(QTableWidget *grid, std::initializer_list<int> columns);
// The right-aligned "0.00" total panel named edtGrdSum.
QLabel *sumLabel(QWidget *owner);
// A value panel: sunken, white, at least minimum in size.
QLabel *valuePanel(QWidget *owner, const char *name, const QString &text, Qt::Alignment align, QSize minimum);
// A caption panel: raised, centred, on the stations' green.
QLabel *captionPanel(QWidget *owner, const QString &text);
// A date picker with a calendar, shown as "yyyy-MM-dd"; a null date keeps the picker's own default.
QDateEdit *dateEdit(QWidget *owner, const char *name, int height, const QDate &date);
// Touch radio buttons and check boxes found by their names.
QRadioButton *radio(QWidget *owner, const char *name, const QString &caption);
QCheckBox *check(QWidget *owner, const char *name, const QString &caption);
// The stepping buttons on the left, the action buttons on the right.
QHBoxLayout *buttonBar(std::initializer_list<QPushButton *> steps, std::initializer_list<QPushButton *> actions);

// The carcass columns of the deboning order lists: 지육번호, 작업여부, 등급, 구분, 수량, 중량, 작업중량; and their
// texts for one order line.
QStringList carcassTitles();
QStringList carcassCells(int meatNo, const QString &state, const QString &gradeName, const QString &iceCd,
                         int count, Weight weight, Weight worked);
// Fills a grid row with texts (one a column), or with empty cells.
void setRow(QTableWidget *grid, int row, const QStringList &texts);
void emptyRow(QTableWidget *grid, int row);

// The captions of the four stepping buttons.
enum class Steps { UpDown, Pages, Ends };  // UP..DOWN, 이전 Page..다음 Page, 처음..끝
using StepButtons = std::array<QPushButton *, 4>;
// btnFirst, btnPre, btnNext, btnLast (names followed by suffix), touch buttons at least minimum in size, each also
// put where into points.
StepButtons stepButtons(QWidget *owner, Steps captions, QSize minimum, const std::array<QPushButton **, 4> &into,
                        const char *suffix = "");
// Each button moves the selection by -10, -1, 1 and 10 rows.
void connectSteps(const StepButtons &steps, QWidget *receiver, const std::function<void(int)> &moveBy);
// The stepping buttons to the first, previous, next and last of the grid's rows (rows() of them).
void connectEndSteps(const StepButtons &steps, QTableWidget *grid, const std::function<int()> &rows,
                     const std::function<void(int)> &select);

// Column widths of a list kind, key i for column i (0..lastColumn), or key i for columns[i]: the GridLayout
// routines, loading with GridWidths cleared first and hidden columns left as they are.
void loadWidths(QTableWidget *grid, int kind, int lastColumn);
void loadWidths(QTableWidget *grid, int kind, const QList<int> &columns);
void saveWidths(QTableWidget *grid, int kind, int lastColumn);
void saveWidths(QTableWidget *grid, int kind, const QList<int> &columns);
// Calls changed when one of the columns 0..lastColumn is resized.
void onWidthChange(QTableWidget *grid, int lastColumn, QWidget *receiver, const std::function<void()> &changed);

// Moves the current row by delta, kept within the first rows rows; nothing when there are none.
void moveSelection(QTableWidget *grid, int rows, int delta);
// The same, but the first row is chosen when there are none.
void stepTo(QTableWidget *grid, int rows, int delta);
// Selects row, kept within the first rows rows (the first row when there are none).
void selectRow(QTableWidget *grid, int rows, int row);

// The grid's titles (columns 0..lastColumn) and its first rows rows into the sheet; the sheet row of the totals
// below them.
int toSheet(ExcelExport &x, const QTableWidget *grid, int lastColumn, int rows);
}
