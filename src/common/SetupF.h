#pragma once
// Settings screen "환경설정": scale and tag-reader ports, database settings and the carton layouts of imported
// meat in Kalvor.ini beside the program, and the category-button switches of the deboning stations.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// One row of plnttopitem: station kind ('1' general deboning, '2' military deboning) and its five switches
// (특정육, 군납, 갈비, 뼈, 부산물), 'Y' shows the button.
struct TopItemRow {
    QString daeItem;
    std::array<QString, 5> subItem;
    bool shows(int n) const { return subItem.at(size_t(n)) == QLatin1String("Y"); }  // n = 0..4
};

namespace TopItems {
// The rows written when the table is empty.
TopItemRow defaultRow(const QString &daeItem);
// Every row, ordered by dae_item. False on a database failure (*error gets the engine's text).
bool read(QList<TopItemRow> &rows, QString *error = nullptr);
// Inserts the default rows '1' and then '2', each a statement of its own; stops at the first failure.
bool insertDefaults(QString *error = nullptr);
// Sets rows '1' and '2' from the two groups of switches, in one transaction.
bool save(const std::array<bool, 5> &general, const std::array<bool, 5> &soldier, QString *error = nullptr);
}

class TfrmSetupF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetupF(QWidget *owner = nullptr);
    ~TfrmSetupF() override;

    // "저울"
    QComboBox *cb_port_wt, *cb_speed_wt, *cb_data_bit_wt, *cb_parity_bit_wt, *cb_stop_bit_wt;
    // "RFID"
    QComboBox *cb_port_pt, *cb_speed_pt, *cb_data_bit_pt, *cb_parity_bit_pt, *cb_stop_bit_pt;
    // "DB 정보"
    QLineEdit *edtDbNm, *edtDbAliasNm, *edtDbUser, *edtDbPass;
    // "일반작업설정", "군납작업설정"
    std::array<QCheckBox *, 5> General{};
    std::array<QCheckBox *, 5> Soldier{};
    // "수입육 바코드읽기": "호 주" and "뉴질랜드"
    QSpinBox *A_Nation_In, *A_Item_Cd_In, *A_Weg_Item_In, *A_Weg_Div_In, *A_Butcher_Nm_In;
    QSpinBox *N_Nation_In, *N_Item_Cd_In, *N_Weg_Item_In, *N_Weg_Div_In, *N_Butcher_Nm_In;
    QPushButton *btnSave, *btnClose;

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void IniRead();
    void btnSaveClick();
    void btnCloseClick();
    // A carton-layout field's entry from the touch keypad: a whole number in its range, else refused.
    void CartonFieldEntry(QSpinBox *field, const QString &entry);

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void FormClose();
    void showTopItems(const QList<TopItemRow> &rows);
};

inline TfrmSetupF *frmSetupF = nullptr;

// Opens the settings screen modally (menu item 환경설정, screen name "SetupF"); it is freed when it closes.
int OpenSetupF(QWidget *owner = nullptr);
