#pragma once
// The data module: the one database connection, Kalvor.ini start-up keys and the program-wide state.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <array>

class IniFile;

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
    // `settings`: Kalvor.ini of the working folder as already read at start-up (read here when not given).
    explicit TMPDM(QObject *owner = nullptr, const IniFile *settings = nullptr);
    ~TMPDM() override;

    // The program's connection (opened again on demand when it is closed).
    QSqlDatabase Database() const;

    void DataModuleCreate(QObject *sender = nullptr);
    void DataModuleDestroy(QObject *sender = nullptr);
    // Reads the start-up keys of Kalvor.ini in the current working directory.
    void IniRead();
    void IniRead(const IniFile &ini);

private:
    const IniFile *m_settings = nullptr;
};

// Kalvor.ini [작업라인] LINE: one or two digits (0..99, printed as two digits on the barcodes), "0" when absent;
// *line is the number's own text ("01" gives "1"), which every comparison of WorkLine takes. Anything else
// ("37 ; packing line") is refused: false, with *error naming the file, the key and the value (*line as written).
bool ReadWorkLine(const IniFile &ini, QString *line, QString *error);

inline TMPDM *MPDM = nullptr;

// Sets every program-wide variable back to its start value (tests).
void ResetSharedState();
