/*
 * Opens the program's single database connection at construction and closes it at destruction.
 * DataModuleCreate first loads the Kalvor.ini keys into the program-wide variables, from the given
 * settings or else from the working folder's file, then opens the connection with the [DATABASE]
 * values. ReadWorkLine checks and normalizes the work-line key.
 */
#include "common/DMF.h"
#include "common/Paths.h"
#include "platform/Database.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QRegularExpression>

TMPDM::TMPDM(QObject *owner, const IniFile *settings) : QObject(owner), m_settings(settings)
{
    setObjectName(QStringLiteral("MPDM"));
    DataModuleCreate(this);
    // The given settings are used only during construction; any later DataModuleCreate call reads
    // the working folder's Kalvor.ini instead.
    m_settings = nullptr;
}

TMPDM::~TMPDM() { DataModuleDestroy(this); }

// Returns Db's connection rather than one held by this object.
QSqlDatabase TMPDM::Database() const { return Db::connection(); }

void TMPDM::DataModuleCreate(QObject *)
{
    if (m_settings)
        IniRead(*m_settings);
    else
        IniRead();
    // A failed connection is not reported here: the next statement tries again and reports its own error.
    Db::open(DbSettings{DbName, DbAlias, DbUser, DbPass});
}

void TMPDM::DataModuleDestroy(QObject *) { Db::close(); }

void TMPDM::IniRead()
{
    const QString path = WorkingIniPath();
    // With no file, only WorkLine is cleared; every other variable, including the database keys
    // Db::open then uses, keeps its current value.
    if (!QFileInfo::exists(path)) {
        WorkLine.clear();
        return;
    }
    IniRead(IniFile(path));
}

void TMPDM::IniRead(const IniFile &ini)
{
    // An absent file clears WorkLine and leaves the other variables as they were; an unreadable
    // one still goes on to the reads below.
    if (!ini.exists() && !ini.unreadable()) {
        WorkLine.clear();
        return;
    }
    DbName = ini.readString(QStringLiteral("DATABASE"), QStringLiteral("DB NAME"));
    DbAlias = ini.readString(QStringLiteral("DATABASE"), QStringLiteral("ALIAS"));
    DbUser = ini.readString(QStringLiteral("DATABASE"), QStringLiteral("USER"));
    DbPass = ini.readString(QStringLiteral("DATABASE"), QStringLiteral("PASS"));
    // A line that is no number stops the start before this (it is kept as written for what reads it anyway).
    ReadWorkLine(ini, &WorkLine, nullptr);
    // The third argument of each read is the default passed to the reader, for example "NO" for
    // TestMode; LabelGapX and LabelGapY are read as integers, 350 and 15.
    TestMode = ini.readString(QStringLiteral("작업라인"), QStringLiteral("TEST"), QStringLiteral("NO"));
    TraceUse = ini.readString(QStringLiteral("이력제"), QStringLiteral("사용"), QStringLiteral("N"));
    ProdOrderUse = ini.readString(QStringLiteral("생산순서"), QStringLiteral("사용"), QStringLiteral("N"));
    ConnectMethod = ini.readString(QStringLiteral("TMAX"), QStringLiteral("connect_method"), QStringLiteral("LAN"));
    ExcelDir = ini.readString(QStringLiteral("Excel"), QStringLiteral("Dir"), QStringLiteral("C:\\"));
    RfidUse = ini.readString(QStringLiteral("RFID"), QStringLiteral("Use"), QStringLiteral("N"));
    RfidLevel = ini.readString(QStringLiteral("RFID"), QStringLiteral("감도"), QStringLiteral("10"));
    LabelFont = ini.readString(QStringLiteral("Label"), QStringLiteral("Font"), QStringLiteral("AAAAA.FNT"));
    LabelExtra = ini.readString(QStringLiteral("Label"), QStringLiteral("추가"), QStringLiteral("NO"));
    LabelGapX = ini.readInteger(QStringLiteral("Label"), QStringLiteral("간격X"), 350);
    LabelGapY = ini.readInteger(QStringLiteral("Label"), QStringLiteral("간격Y"), 15);
    BizNo = ini.readString(QStringLiteral("사업자"), QStringLiteral("번호"));
    LotMidGrade = ini.readString(QStringLiteral("LOT_NO"), QStringLiteral("중등육"), QStringLiteral("4"));
    GradeUpper = ini.readString(QStringLiteral("등급"), QStringLiteral("상보육"), QStringLiteral("NO"));
    IndivBarcode = ini.readString(QStringLiteral("개체"), QStringLiteral("바코드"), QStringLiteral("NO"));
    IndivCust = ini.readString(QStringLiteral("개체"), QStringLiteral("거래처"), QStringLiteral("0001859"));
    IndivDelete = ini.readString(QStringLiteral("개체"), QStringLiteral("삭제"), QStringLiteral("N"));
    ImportWork = ini.readString(QStringLiteral("수입"), QStringLiteral("작업"), QStringLiteral("Y"));
}

bool ReadWorkLine(const IniFile &ini, QString *line, QString *error)
{
    *line = ini.readString(QStringLiteral("작업라인"), QStringLiteral("LINE"), QStringLiteral("0"));
    // Static, so the pattern is compiled once; anchored, so only whole values of one or two ASCII
    // digits pass.
    static const QRegularExpression workLine(QStringLiteral("^[0-9]{1,2}$"));
    // For "07" the pattern matches and toInt gives 7, so *line becomes "7"; "100", "-1" or "7a"
    // fail, leave *line as read and return false.
    if (workLine.match(*line).hasMatch()) {
        *line = QString::number(line->toInt());  // the number's own text: "01" is line 1
        return true;
    }
    // The error text is built only when the caller gives a place for it; IniRead gives none and
    // ignores the result, so an unmatched value stays in WorkLine.
    if (error)
        *error = QStringLiteral("%1 [작업라인] LINE=%2: 작업라인은 0..99의 숫자여야 합니다.")
                     .arg(QFileInfo(ini.path()).fileName(), *line);
    return false;
}
