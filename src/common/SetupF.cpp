/*
 * Edits the station's settings: the serial settings of the scale and the RFID reader, the database
 * connection values and the two imported-carton barcode layouts, all kept in the ini file at
 * ProgramIniPath(), plus two rows of five work switches in the plnttopitem table. The constructor
 * only builds the widgets. The values arrive later: showEvent reads the carton layouts, and each
 * activation reads the ports, the database values and the switches. If the table is empty,
 * activation first inserts its default rows. Saving writes the ini file and then the table,
 * reports each failure on its own, and shows the save notice only when both succeed. OpenSetupF
 * runs the dialog modally and keeps frmSetupF pointing at it while it lives.
 */
#include "common/SetupF.h"
#include "common/CalcF.h"
#include "common/Dialogs.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "common/ScreenFit.h"
#include "common/TouchWidgets.h"
#include "platform/Database.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>

namespace {
// Section names in the ini file; the save writes its values under the same names that the reads
// use.
const QString kWeightPort = QStringLiteral("Weight ComPort");
const QString kRfidPort = QStringLiteral("RFID ComPort");
const QString kDatabase = QStringLiteral("DATABASE");
const QString kAustralia = QStringLiteral("수입육-호주");
const QString kNewZealand = QStringLiteral("수입육-뉴질랜드");
// The key order is the order of each port group's five combo boxes (port, speed, data bits,
// parity, stop bits); reads and writes pair them by index.
const QStringList kPortKeys = {QStringLiteral("Port"), QStringLiteral("Speed"), QStringLiteral("Data Bit"),
                               QStringLiteral("Parity Bit"), QStringLiteral("Stop Bit")};
const QStringList kDbKeys = {QStringLiteral("DB NAME"), QStringLiteral("ALIAS"), QStringLiteral("USER"),
                             QStringLiteral("PASS")};
// The index order is the order of the A_ and N_ spin boxes, so index 3 (weg_div) pairs with
// A_Weg_Div_In and N_Weg_Div_In.
const QStringList kCartonKeys = {QStringLiteral("Nation"), QStringLiteral("item_cd"), QStringLiteral("weg_item"),
                                 QStringLiteral("weg_div"), QStringLiteral("butcher_nm")};
// Caption i labels the check box whose state is stored in column sub_item(i+1).
const QStringList kSwitchCaptions = {QStringLiteral("특 정 육"), QStringLiteral("군    납"), QStringLiteral("갈    비"),
                                     QStringLiteral("   뼈 "), QStringLiteral("부 산 물")};

// The notice after a save: the system's own box "저장 확인" with a question icon, Yes and No.
class TSaveNoticeBox : public QMessageBox, public ScriptableDialog {
public:
    explicit TSaveNoticeBox(QWidget *owner)
        : QMessageBox(QMessageBox::Question, QStringLiteral("저장 확인"), QStringLiteral("자료를 저장하였습니다."),
                      QMessageBox::Yes | QMessageBox::No, owner)
    {
        setObjectName(QStringLiteral("MessageBox"));
        ScreenFit::touchMessageBox(this);
    }
    // Reports the box to the dialog script; the answer is "Yes" only when the box ended with
    // QMessageBox::Yes.
    ShownDialog describe() const override
    {
        ShownDialog d;
        d.kind = objectName();
        d.title = windowTitle();
        d.lines = {text()};
        d.mode = QStringLiteral("question");
        d.answer = result() == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
        return d;
    }
    // The answer "No" and the script's close-box answer both end the box with No; any other text
    // ends it with Yes.
    void applyScriptedAnswer(const QString &answer) override
    {
        done(answer == QLatin1String("No") || answer == DialogScript::CloseBox ? QMessageBox::No : QMessageBox::Yes);
    }
    QString defaultScriptedAnswer() const override { return QStringLiteral("Yes"); }
};

// Editable with NoInsert, so a value that is not in the list is shown and saved through
// currentText() but is never added to the choices.
QComboBox *portCombo(const char *name, const QStringList &choices, QWidget *owner)
{
    auto *cb = new QComboBox(owner);
    cb->setObjectName(QLatin1String(name));
    cb->setEditable(true);  // any typed text is taken besides the choices
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->addItems(choices);
    return cb;
}

// The field has no arrow buttons, so touchSize gives it the plain spin style rather than the
// minus-and-plus one; values are entered on the keypad.
QSpinBox *cartonField(const char *name, QWidget *owner)
{
    auto *sb = new QSpinBox(owner);
    sb->setObjectName(QLatin1String(name));
    sb->setRange(-999999, 999999);
    sb->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return sb;
}

// The text stored in the plnttopitem sub_item columns for a switch that is on or off.
QString yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
}

// ---- plnttopitem ----

TopItemRow TopItems::defaultRow(const QString &daeItem)
{
    const QString Y = QStringLiteral("Y"), N = QStringLiteral("N");
    // Kind "1" (general work) gets Y N Y Y Y; every other kind, which in practice is "2" (military
    // supply), gets N Y Y N Y.
    if (daeItem == QLatin1String("1"))
        return {daeItem, {Y, N, Y, Y, Y}};
    return {daeItem, {N, Y, Y, N, Y}};
}

bool TopItems::read(QList<TopItemRow> &rows, QString *error)
{
    // The list is emptied first, so a failed query leaves it empty rather than half filled.
    rows.clear();
    QSqlQuery q(Db::connection());
    if (!Db::exec(q, QStringLiteral("SELECT dae_item, sub_item1, sub_item2, sub_item3, sub_item4, sub_item5 "
                               "FROM plnttopitem ORDER BY dae_item"))) {
        if (error)
            *error = Db::failureText(q.lastError());
        return false;
    }
    while (q.next()) {
        TopItemRow r;
        r.daeItem = q.value(0).toString();
        for (int i = 0; i < 5; ++i)
            r.subItem[size_t(i)] = q.value(i + 1).toString();
        rows << r;
    }
    return true;
}

bool TopItems::insertDefaults(QString *error)
{
    // Both defaults, or neither.
    DbTransaction tx;
    if (!tx.begin(error))
        return false;
    for (const QString &kind : {QStringLiteral("1"), QStringLiteral("2")}) {
        const TopItemRow r = defaultRow(kind);
        QSqlQuery q(Db::connection());
        q.prepare(QStringLiteral("INSERT INTO plnttopitem (dae_item, sub_item1, sub_item2, sub_item3, sub_item4, "
                                 "sub_item5) VALUES (:dae_item, :s1, :s2, :s3, :s4, :s5)"));
        Db::bind(q, QStringLiteral(":dae_item"), r.daeItem);
        for (int i = 0; i < 5; ++i)
            Db::bind(q, QStringLiteral(":s%1").arg(i + 1), r.subItem[size_t(i)]);
        // The early return skips commit(), so the first row's insert is not kept on its own, just
        // as in save().
        if (!Db::exec(q)) {
            if (error)
                *error = Db::failureText(q.lastError());
            return false;
        }
    }
    return tx.commit(error);
}

// This only updates rows that already exist. An UPDATE that matches no dae_item changes nothing
// and still succeeds, because the rows are created by insertDefaults when the screen finds the
// table empty.
bool TopItems::save(const std::array<bool, 5> &general, const std::array<bool, 5> &soldier, QString *error)
{
    DbTransaction tx;
    if (!tx.begin(error))
        return false;
    // Kind "1" takes the general switches and kind "2" the military-supply ones, the same pairing
    // that showTopItems uses when it reads them back.
    const std::pair<QString, const std::array<bool, 5> *> rows[] = {{QStringLiteral("1"), &general},
                                                                    {QStringLiteral("2"), &soldier}};
    for (const auto &[kind, switches] : rows) {
        QSqlQuery q(tx.db());
        q.prepare(QStringLiteral("UPDATE plnttopitem SET sub_item1 = :s1, sub_item2 = :s2, sub_item3 = :s3, "
                                 "sub_item4 = :s4, sub_item5 = :s5 WHERE dae_item = :dae_item"));
        for (int i = 0; i < 5; ++i)
            Db::bind(q, QStringLiteral(":s%1").arg(i + 1), yn((*switches)[size_t(i)]));
        Db::bind(q, QStringLiteral(":dae_item"), kind);
        if (!Db::exec(q)) {
            if (error)
                *error = Db::failureText(q.lastError());
            return false;  // rolled back
        }
    }
    return tx.commit(error);
}

// ---- the screen ----

TfrmSetupF::TfrmSetupF(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSetupF"));
    setWindowTitle(QStringLiteral("환경설정"));
    setModal(true);
    // A 17-pixel font for the whole dialog; touchSize later copies the parent's font into each
    // field that has a style sheet.
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);

    const QStringList ports = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                               QStringLiteral("COM4")};
    const QStringList speedsWt = {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                                  QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
                                  QStringLiteral("56000"), QStringLiteral("128000")};
    QStringList speedsPt = speedsWt;
    // 115200 goes in before the last entry, so the RFID list ends 56000, 115200, 128000 while the
    // scale's list lacks it.
    speedsPt.insert(speedsPt.size() - 1, QStringLiteral("115200"));
    const QStringList dataBits = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    const QStringList parity = {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")};
    const QStringList stopBits = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};

    // The labels, the boxes and kPortKeys all share one index order, which IniRead and
    // btnSaveClick rely on.
    auto portGroup = [&](const QString &title, std::array<QComboBox *, 5> boxes) {
        auto *g = new QGroupBox(title, this);
        auto *form = new QFormLayout(g);
        const QStringList labels = {QStringLiteral("Com Port"), QStringLiteral("Baud Rate"), QStringLiteral("Data Bit"),
                                    QStringLiteral("Parity Bit"), QStringLiteral("Stop Bit")};
        for (int i = 0; i < 5; ++i)
            form->addRow(labels[i], boxes[size_t(i)]);
        return g;
    };
    cb_port_wt = portCombo("cb_port_wt", ports, this);
    cb_speed_wt = portCombo("cb_speed_wt", speedsWt, this);
    cb_data_bit_wt = portCombo("cb_data_bit_wt", dataBits, this);
    cb_parity_bit_wt = portCombo("cb_parity_bit_wt", parity, this);
    cb_stop_bit_wt = portCombo("cb_stop_bit_wt", stopBits, this);
    cb_port_pt = portCombo("cb_port_pt", ports, this);
    cb_speed_pt = portCombo("cb_speed_pt", speedsPt, this);
    cb_data_bit_pt = portCombo("cb_data_bit_pt", dataBits, this);
    cb_parity_bit_pt = portCombo("cb_parity_bit_pt", parity, this);
    cb_stop_bit_pt = portCombo("cb_stop_bit_pt", stopBits, this);
    QGroupBox *gWt = portGroup(QStringLiteral("저울"),
                               {cb_port_wt, cb_speed_wt, cb_data_bit_wt, cb_parity_bit_wt, cb_stop_bit_wt});
    QGroupBox *gPt = portGroup(QStringLiteral("RFID"),
                               {cb_port_pt, cb_speed_pt, cb_data_bit_pt, cb_parity_bit_pt, cb_stop_bit_pt});

    auto *gDb = new QGroupBox(QStringLiteral("DB 정보"), this);
    auto *dbForm = new QFormLayout(gDb);
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(gDb);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtDbNm = edit("edtDbNm");
    edtDbAliasNm = edit("edtDbAliasNm");
    edtDbUser = edit("edtDbUser");
    edtDbPass = edit("edtDbPass");
    edtDbPass->setEchoMode(QLineEdit::Password);
    edtDbPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));  // '#'
    dbForm->addRow(QStringLiteral("DB Name"), edtDbNm);
    dbForm->addRow(QStringLiteral("DB Alias"), edtDbAliasNm);
    dbForm->addRow(QStringLiteral("USER 명"), edtDbUser);
    dbForm->addRow(QStringLiteral("PASS"), edtDbPass);

    // Box i of a group is named prefix plus i+1 (General_1 … General_5) and stands for
    // sub_item(i+1) of its kind's row.
    auto switchGroup = [&](const QString &title, const QString &prefix, std::array<QCheckBox *, 5> &boxes) {
        auto *g = new QGroupBox(title, this);
        auto *lay = new QVBoxLayout(g);
        for (int i = 0; i < 5; ++i) {
            boxes[size_t(i)] = new TouchCheckBox(kSwitchCaptions[i], g);
            boxes[size_t(i)]->setObjectName(prefix + QString::number(i + 1));
            lay->addWidget(boxes[size_t(i)]);
        }
        return g;
    };
    QGroupBox *gGeneral = switchGroup(QStringLiteral("일반작업설정"), QStringLiteral("General_"), General);
    QGroupBox *gSoldier = switchGroup(QStringLiteral("군납작업설정"), QStringLiteral("Soldier_"), Soldier);

    // The two carton layouts side by side under their headings, one row per key.
    auto *gCarton = new QGroupBox(QStringLiteral("수입육 바코드읽기"), this);
    auto *cartonLay = new QGridLayout(gCarton);
    auto cartonGroup = [&](const QString &title, std::array<QSpinBox *, 5> fields) {
        // The first call finds fewer than two columns and places Australia in column 1, with the
        // row labels in column 0. After that the grid has two columns, so New Zealand goes to
        // column 2 without labels.
        const int col = cartonLay->columnCount() < 2 ? 1 : cartonLay->columnCount();
        auto *head = new QLabel(title, gCarton);
        head->setAlignment(Qt::AlignCenter);
        cartonLay->addWidget(head, 0, col);
        const QStringList labels = {QStringLiteral("국가"), QStringLiteral("품목"), QStringLiteral("중량"),
                                    QStringLiteral("중량나누기"), QStringLiteral("업체")};
        for (int i = 0; i < 5; ++i) {
            if (col == 1)
                cartonLay->addWidget(new QLabel(labels[i], gCarton), i + 1, 0);
            cartonLay->addWidget(fields[size_t(i)], i + 1, col);
        }
    };
    A_Nation_In = cartonField("A_Nation_In", this);
    A_Item_Cd_In = cartonField("A_Item_Cd_In", this);
    A_Weg_Item_In = cartonField("A_Weg_Item_In", this);
    A_Weg_Div_In = cartonField("A_Weg_Div_In", this);
    A_Butcher_Nm_In = cartonField("A_Butcher_Nm_In", this);
    N_Nation_In = cartonField("N_Nation_In", this);
    N_Item_Cd_In = cartonField("N_Item_Cd_In", this);
    N_Weg_Item_In = cartonField("N_Weg_Item_In", this);
    N_Weg_Div_In = cartonField("N_Weg_Div_In", this);
    N_Butcher_Nm_In = cartonField("N_Butcher_Nm_In", this);
    cartonGroup(QStringLiteral("호 주"), {A_Nation_In, A_Item_Cd_In, A_Weg_Item_In, A_Weg_Div_In, A_Butcher_Nm_In});
    cartonGroup(QStringLiteral("뉴질랜드"), {N_Nation_In, N_Item_Cd_In, N_Weg_Item_In, N_Weg_Div_In, N_Butcher_Nm_In});
    // A touch-only PC fills the numbers on the touch keypad (a touch lands on the field's text part).
    for (QSpinBox *sb : {A_Nation_In, A_Item_Cd_In, A_Weg_Item_In, A_Weg_Div_In, A_Butcher_Nm_In, N_Nation_In,
                         N_Item_Cd_In, N_Weg_Item_In, N_Weg_Div_In, N_Butcher_Nm_In})
        KeypadOnTouch(sb, [this, sb](const QString &entry) { CartonFieldEntry(sb, entry); });

    btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("종료"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnSave, btnClose}) {
        b->setAutoDefault(false);  // an Enter from a field or a scanner never saves or closes
        b->setMinimumSize(120, 56);
    }
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetupF::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSetupF::btnCloseClick);
    // However the dialog ends (close button, Esc or window close), frmSetupF stops pointing at it.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });

    auto *grid = new QGridLayout(this);
    // Ports and switches above, database and carton layouts below: the screen fits 1024x768 at touch size.
    grid->addWidget(gWt, 0, 0);
    grid->addWidget(gPt, 0, 1);
    grid->addWidget(gGeneral, 0, 2);
    grid->addWidget(gSoldier, 0, 3);
    // The buttons under the database settings, beside the carton layouts.
    grid->addWidget(gDb, 1, 0, 1, 2);
    // The carton group spans rows 1 and 2, so the button row placed in row 2 sits beside it, under
    // the database group.
    grid->addWidget(gCarton, 1, 2, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 2, 0, 1, 2, Qt::AlignBottom);
    // Touch-sized check boxes, combo boxes, spin boxes and their arrows.
    ScreenFit::touchSize(this);
}

TfrmSetupF::~TfrmSetupF()
{
    // Cleared only when it still points at this dialog, so a pointer to a newer instance is left
    // alone.
    if (frmSetupF == this)
        frmSetupF = nullptr;
}

void TfrmSetupF::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs only for shows the program itself makes, not for shows sent by the window system (such
    // as restoring from minimised), so the carton layouts are read when the dialog opens.
    if (!e->spontaneous())
        FormShow();
}

void TfrmSetupF::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Runs on every activation, not only the first. Port and database values that were typed but
    // not saved are replaced from the ini file whenever the dialog becomes active again, for
    // example after the save notice closes.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmSetupF::FormShow()
{
    // The carton layout is read from the same file the save writes it to.
    IniFile ini(ProgramIniPath());
    const std::array<QSpinBox *, 5> a = {A_Nation_In, A_Item_Cd_In, A_Weg_Item_In, A_Weg_Div_In, A_Butcher_Nm_In};
    const std::array<QSpinBox *, 5> n = {N_Nation_In, N_Item_Cd_In, N_Weg_Item_In, N_Weg_Div_In, N_Butcher_Nm_In};
    // These values are used when a key is missing from the file; the two layouts differ only in
    // weg_div, 10 for Australia and 100 for New Zealand.
    const int aDefaults[] = {4, 11, 21, 10, 29};
    const int nDefaults[] = {4, 11, 21, 100, 29};
    for (int i = 0; i < 5; ++i) {
        a[size_t(i)]->setValue(ini.readInteger(kAustralia, kCartonKeys[i], aDefaults[i]));
        n[size_t(i)]->setValue(ini.readInteger(kNewZealand, kCartonKeys[i], nDefaults[i]));
    }
}

void TfrmSetupF::FormActivate()
{
    IniRead();
    QList<TopItemRow> rows;
    // Database failures here are not reported: the switches keep what they show.
    if (!TopItems::read(rows))
        return;
    // An empty table gets both default rows; the check boxes then show those defaults without
    // reading the table a second time.
    if (rows.isEmpty()) {
        if (!TopItems::insertDefaults())
            return;
        // Shown only after insertDefaults has committed both rows, so the boxes match what the
        // table now holds.
        rows = {TopItems::defaultRow(QStringLiteral("1")), TopItems::defaultRow(QStringLiteral("2"))};
    }
    showTopItems(rows);
}

void TfrmSetupF::showTopItems(const QList<TopItemRow> &rows)
{
    for (const TopItemRow &r : rows) {
        // Rows with a dae_item other than "1" or "2" are skipped and change no check box.
        std::array<QCheckBox *, 5> *boxes = r.daeItem == QLatin1String("1")   ? &General
                                            : r.daeItem == QLatin1String("2") ? &Soldier
                                                                              : nullptr;
        if (!boxes)
            continue;
        for (int i = 0; i < 5; ++i)
            (*boxes)[size_t(i)]->setChecked(r.shows(i));
    }
}

void TfrmSetupF::IniRead()
{
    const std::array<QComboBox *, 5> wt = {cb_port_wt, cb_speed_wt, cb_data_bit_wt, cb_parity_bit_wt, cb_stop_bit_wt};
    const std::array<QComboBox *, 5> pt = {cb_port_pt, cb_speed_pt, cb_data_bit_pt, cb_parity_bit_pt, cb_stop_bit_pt};
    const std::array<QLineEdit *, 4> db = {edtDbNm, edtDbAliasNm, edtDbUser, edtDbPass};
    IniFile ini(ProgramIniPath());
    // Without the ini file, both port groups show COM1, 9600, 8, NONE, 1 and the database fields
    // are emptied; the file itself is not created here.
    if (!ini.exists()) {
        const QStringList defaults = {QStringLiteral("COM1"), QStringLiteral("9600"), QStringLiteral("8"),
                                      QStringLiteral("NONE"), QStringLiteral("1")};
        for (int i = 0; i < 5; ++i) {
            wt[size_t(i)]->setCurrentText(defaults[i]);
            pt[size_t(i)]->setCurrentText(defaults[i]);
        }
        for (QLineEdit *e : db)
            e->clear();
        return;
    }
    for (int i = 0; i < 5; ++i) {
        // On an editable combo box, setCurrentText shows the stored text even when it is not one
        // of the choices, such as COM7.
        wt[size_t(i)]->setCurrentText(ini.readString(kWeightPort, kPortKeys[i]));
        pt[size_t(i)]->setCurrentText(ini.readString(kRfidPort, kPortKeys[i]));
    }
    for (int i = 0; i < 4; ++i)
        db[size_t(i)]->setText(ini.readString(kDatabase, kDbKeys[i]));
}

void TfrmSetupF::btnSaveClick()
{
    const std::array<QComboBox *, 5> wt = {cb_port_wt, cb_speed_wt, cb_data_bit_wt, cb_parity_bit_wt, cb_stop_bit_wt};
    const std::array<QComboBox *, 5> pt = {cb_port_pt, cb_speed_pt, cb_data_bit_pt, cb_parity_bit_pt, cb_stop_bit_pt};
    const std::array<QLineEdit *, 4> db = {edtDbNm, edtDbAliasNm, edtDbUser, edtDbPass};
    const std::array<QSpinBox *, 5> a = {A_Nation_In, A_Item_Cd_In, A_Weg_Item_In, A_Weg_Div_In, A_Butcher_Nm_In};
    const std::array<QSpinBox *, 5> n = {N_Nation_In, N_Item_Cd_In, N_Weg_Item_In, N_Weg_Div_In, N_Butcher_Nm_In};

    // Kalvor.ini beside the program, created when missing. The database settings written here are taken
    // at the next start: DbName and its companions keep naming the connection that is open until then.
    IniFile ini(ProgramIniPath());
    for (int i = 0; i < 5; ++i) {
        // Texts are trimmed before they are written, so " COM2 " is stored as COM2.
        ini.writeString(kWeightPort, kPortKeys[i], wt[size_t(i)]->currentText().trimmed());
        ini.writeString(kRfidPort, kPortKeys[i], pt[size_t(i)]->currentText().trimmed());
    }
    for (int i = 0; i < 4; ++i)
        ini.writeString(kDatabase, kDbKeys[i], db[size_t(i)]->text().trimmed());
    for (int i = 0; i < 5; ++i) {
        // interpretText turns text typed into the field but not yet taken into its value, so
        // value() returns what the field shows.
        a[size_t(i)]->interpretText();
        n[size_t(i)]->interpretText();
        ini.writeInteger(kAustralia, kCartonKeys[i], a[size_t(i)]->value());
        ini.writeInteger(kNewZealand, kCartonKeys[i], n[size_t(i)]->value());
    }
    // The file is written once, after all its values are set; a failure here does not stop the
    // switches from being saved.
    const bool iniSaved = ini.save();

    std::array<bool, 5> general{}, soldier{};
    for (int i = 0; i < 5; ++i) {
        general[size_t(i)] = General[size_t(i)]->isChecked();
        soldier[size_t(i)] = Soldier[size_t(i)]->isChecked();
    }
    QString dbError;
    const bool dbSaved = TopItems::save(general, soldier, &dbError);

    // Each failure gets its own message, so an ini failure and a database failure can both be
    // shown in one save.
    if (!iniSaved)
        ShowIniSaveRefused(ini.path(), ini.saveError());
    if (!dbSaved)
        ShowDbError(QStringLiteral("0007"), dbError);
    // The notice appears only when the file and the table were both saved.
    if (iniSaved && dbSaved) {
        TSaveNoticeBox box(this);
        ExecModal(&box);
    }
}

void TfrmSetupF::btnCloseClick() { close(); }

void TfrmSetupF::CartonFieldEntry(QSpinBox *field, const QString &entry)
{
    bool ok = false;
    const int v = entry.toInt(&ok);
    // For example "12.5" or "abc" fails toInt, and 1000000 exceeds the 999999 maximum; the field
    // keeps its value and the message shows the refused entry.
    if (!ok || v < field->minimum() || v > field->maximum()) {
        ShowMsg(QStringLiteral("자리 값은 정수로 입력하세요."), Qt::red, entry, Qt::black);
        return;
    }
    field->setValue(v);
}

void TfrmSetupF::FormClose()
{
    if (frmSetupF == this)
        frmSetupF = nullptr;
}

// The dialog is destroyed when this returns, and its destructor clears frmSetupF. The pointer is
// set before the modal run so that other code can reach the open dialog. The answer is ExecModal's
// result for the dialog.
int OpenSetupF(QWidget *owner)
{
    auto form = std::make_unique<TfrmSetupF>(owner);
    frmSetupF = form.get();
    return ExecModal(form.get());
}
