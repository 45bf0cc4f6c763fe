#pragma once
// The download dialog "자료받기": master data and the work orders of a chosen date from the central server
// into the plant tables. Opened modally by the main menu (command "DOWNLOAD") through TfrmCommDown::Execute.
#include "exchange/TransferDialog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include <QHash>

class QCheckBox;
class QLabel;
class QProgressBar;

class TfrmCommDown : public CommTransferDialog {
    Q_OBJECT
public:
    explicit TfrmCommDown(QWidget *owner = nullptr);
    ~TfrmCommDown() override;

    // Creates the dialog, shows it modally and frees it when it closes.
    static void Execute(QWidget *owner = nullptr);

    QCheckBox *Comm_Chk;
    QCheckBox *Item_Chk;
    QCheckBox *Meat_Chk;
    QCheckBox *Cust_Chk;
    QCheckBox *Dae_Chk;
    QCheckBox *Brand_Chk;
    QCheckBox *MeatIn_Chk;
    QLabel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7;
    QProgressBar *Gauge1, *Gauge2, *Gauge3, *Gauge4, *Gauge5, *Gauge6, *Gauge7;

public Q_SLOTS:
    void FormCreate() override;
    void DataDownLoadClick() override;

private:
    // One reply row written into its table; false with the engine's text.
    using RowWriter = std::function<bool(int occurrence, QString *error)>;

    void ReceiveCommonCodes();
    void ReceiveItems();
    void ReceiveWorkOrders();
    void ReceiveCustomers();
    void ReceiveItemGroups();
    void ReceiveBrands();
    void ReceiveCarcassPurchases();

    // Buffer, empty buffer, start test; false (message shown) when the kind cannot go on.
    bool prepareBuffer();
    // The service call. False after a failure the server answered; a broken call (no answer, time-out,
    // connection lost) ends the whole run with its error text.
    bool callService(const QString &service);
    // Shows the server's message of a failed call, or that there is nothing to receive.
    void showCallFailure();
    // The single-request kinds: buffer, the puts, the call (a failure the server answered is shown), then the
    // reply's rows written as writeRows does; the buffer freed.
    void receive(const QList<QPair<QString, QVariant>> &puts, const QString &service, QProgressBar *gauge,
                 const QString &rowField, const QString &errorMessage, const RowWriter &write,
                 const std::function<bool(QString *error)> &finish = {});
    // Steps after a successful call: rows counted by rowField, written in one transaction. False after a
    // database error (rolled back, buffer freed, message shown).
    bool writeRows(QProgressBar *gauge, const QString &rowField, const QString &errorMessage,
                   const RowWriter &write, const std::function<bool(QString *error)> &finish = {});
    // Set when a chosen kind (or a group of it) was not received whole during the run.
    bool m_missed = false;
};

// The text columns the download writes, as "table.column", with their size in characters (the server database's
// varchar(n)). A value longer than its column is refused on both engines, naming the row and the column.
QHash<QString, int> DownloadTextSizes();

// The number columns the download writes, as "table.column", with their type as the server database declares it:
// {0, 0} for integer (32 bits), {precision, scale} for numeric(precision, scale). A number that does not fit (past
// the range, more decimals than the scale) is refused on both engines, naming the row and the column.
QHash<QString, QPair<int, int>> DownloadNumberTypes();
