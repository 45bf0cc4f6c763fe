#pragma once
// The MDI main form. Its creation runs the login; without a login the program ends.
#include <QMainWindow>

class QMdiArea;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *owner = nullptr);

    QMdiArea *mdiArea;

    // Runs the login while the form is created.
    void FormCreate();
    // Without a login the form closes as soon as it is shown.
    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;
};

inline TfrmMain *frmMain = nullptr;
