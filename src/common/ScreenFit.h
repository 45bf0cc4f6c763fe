#pragma once
// Windows fit the station's screen: 1024x768 touch screens, often without a window manager.
#include <QRect>

class QDateTimeEdit;
class QWidget;

namespace ScreenFit {
// The part of the window's screen that windows may use (the whole screen where no window manager reserves a panel).
QRect availableArea(const QWidget *w);
// Shrinks a top-level window that does not fit its screen's available area (frame included) and moves it inside.
void fitWindow(QWidget *w);
// Shows the main window maximised. Where no window manager maximises it (a virtual display, a kiosk session), it
// takes the available area itself.
void showMaximized(QWidget *w);
// From now on every dialog and window of the program is fitted as it is shown (popups and the main window excepted).
void install();
// A system message box (or a small dialog) with a readable text and finger-sized buttons.
void touchMessageBox(QWidget *box);
// The property the keypad hookup (KeypadOnTouch) sets on a field that opens the touch keypad.
inline constexpr char KeypadProperty[] = "opensKeypad";
// A field meant for numbers: a spin box of integers or decimals, or an editable line edit whose validator (or input
// hint) takes digits and refuses letters.
bool isNumberField(const QWidget *w);
// A number field that a gloved finger cannot fill: it opens no touch keypad.
bool lacksKeypad(const QWidget *w);
// The drop-down calendar of a date field, touch-sized: day cells, month arrows, the month and year, the items of the
// month list and the year's - and + a finger's size, its text readable. touchSize does it for every date field with
// a calendar.
void touchCalendar(QDateTimeEdit *field);
// Touch-sized fields for a gloved finger: check boxes and radio buttons, combo boxes, date fields and spin boxes
// with large indicators and arrows. Call it once the screen has built its fields.
void touchSize(QWidget *root);
}
