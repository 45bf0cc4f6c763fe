#pragma once
// The one road a scan takes into a screen: the barcode scanner types the code into the focused field and ends it
// with Enter. A scanning screen attaches a ScanEntry to its barcode field and handles scanned(); replay files and
// tests type their codes into the same field with ScanEntry::type(), so every scan passes the same handler.
// The field keeps no undo history: it is dropped at the end of every scan and whenever the field is emptied, and
// the undo and redo keys do nothing in it.
#include <QObject>
#include <QString>

class QLineEdit;

class ScanEntry : public QObject {
    Q_OBJECT
public:
    // Watches the field for Enter (Return or the keypad's Enter); owned by the field.
    explicit ScanEntry(QLineEdit *field);
    ~ScanEntry() override;

    QLineEdit *field() const { return m_field; }

    // Types the code into the field key by key and presses Enter, as a scanner does. The field need not have the
    // focus. Characters of any script are typed as text keys.
    static void type(QLineEdit *field, const QString &code);
    void type(const QString &code) { type(m_field, code); }
    // Puts the whole code into the field and presses Enter: a replay file's line, which needs no key-by-key typing
    // to take the scan's road.
    static void enter(QLineEdit *field, const QString &code);
    // Presses Enter in the field (a keypad that only filled the field starts its scan this way).
    static void pressEnter(QLineEdit *field);

    // Empties the field and gives it the focus: the end of every scan.
    void reset();

    // True while a dialog opening now stands over a scanning screen: a scan is being handled, or the keyboard
    // focus is in a screen that holds a visible scan field. Such a dialog takes no scan (ExecModal).
    static bool scanScreenInFront();
    // The scan that was typed into such a dialog: refused with the error sound and a message once the dialog has
    // closed, so the operator scans it again.
    static void refuseTypedScan();

Q_SIGNALS:
    // Enter in the field: its text as typed (the screen trims and cuts it as its own rules say). The field is
    // left as it is; the handler ends with reset() when its screen empties the field after a scan.
    void scanned(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropHistory();

    QLineEdit *m_field;
};
