#pragma once
// The data module: the one database connection, Kalvor.ini start-up keys and the program-wide state.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <array>

// Login state
inline QString UserId;
inline QString UserName;
inline QString Coop;
inline QString LoginCoop;
inline bool LoginOk = false;

// Kalvor.ini [DATABASE]
inline QString DbName;
inline QString DbAlias;
inline QString DbUser;
inline QString DbPass;  // never logged or shown

// Station settings read at start-up
inline QString WorkLine;
inline QString TestMode;
inline QString TraceUse;
inline QString ProdOrderUse;
inline QString ConnectMethod;
inline QString ExcelDir;
inline QString RfidUse;
inline QString RfidLevel;
inline QString LabelFont;
inline QString LabelExtra;
inline int LabelGapX = 0;
inline int LabelGapY = 0;
inline QString BizNo;
inline QString LotMidGrade;
inline QString GradeUpper;
inline QString IndivBarcode;
inline QString IndivCust;
inline QString IndivDelete;
inline QString ImportWork;

// Screens
inline bool LayoutReady = false;
inline bool RfidRxBusy = false;
inline QString RfidRxBuffer;
inline int PinnedRow = 0;
inline std::array<int, 17> GridWidths{};
inline int ScreenMode = 0;
inline int PopupCaller = 0;

class TMPDM : public QObject {
    Q_OBJECT
public:
    explicit TMPDM(QObject *owner = nullptr);
    ~TMPDM() override;

    // The program's connection (opened again on demand when it is closed).
    QSqlDatabase Database() const;

    void DataModuleCreate(QObject *sender = nullptr);
    void DataModuleDestroy(QObject *sender = nullptr);
    // Reads the start-up keys of Kalvor.ini in the current working directory.
    void IniRead();
};

inline TMPDM *MPDM = nullptr;

// Sets every program-wide variable back to its start value (tests).
void ResetSharedState();
