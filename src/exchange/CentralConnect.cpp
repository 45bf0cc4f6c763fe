/*
 * Connects to the central server and readies a request buffer. ConnectCentral points the TTMAX at
 * tmax.env, pings the chosen entry, else a fallback picked by connect method, then connects.
 * PrepareRequestBuffer allocates, clears and starts the buffer, showing a message when a step
 * fails.
 */
#include "exchange/CentralConnect.h"
#include "common/DMF.h"
#include "common/MPLIB.h"
#include "common/Paths.h"
#include "exchange/so_tmax.h"

#include <QDir>

CentralConnectResult ConnectCentral(TTMAX *tmax)
{
    tmax->SetFileName(QDir(ProgramDir()).filePath(QStringLiteral("tmax.env")));
    if (!tmax->Ping()) {
        // Only an exact "VPN" picks the VPN entry; any other method falls back to the direct one.
        tmax->SetServer(ConnectMethod == QLatin1String("VPN") ? QStringLiteral("VPN-DIZIZIZ2")
                                                               : QStringLiteral("DIZIZIZ2"));
        if (!tmax->Ping())
            return CentralConnectResult::NotFound;
    }
    tmax->Connect();
    // NotConnected means a ping succeeded but Connect left the link inactive.
    return tmax->IsActive() ? CentralConnectResult::Connected : CentralConnectResult::NotConnected;
}

bool PrepareRequestBuffer(TTMAX *tmax, int size)
{
    if (!tmax->AllocBuf(size)) {
        ShowMsg(QStringLiteral("TMAX 메모리 할당에 실패 하였습니다."), Qt::black, QString(), Qt::black);
        return false;
    }
    tmax->InitBuf();
    if (!tmax->TestStart()) {
        ShowMsg(QStringLiteral("TMAX 시작에 실패 하였습니다."), Qt::black, QString(), Qt::black);
        return false;
    }
    return true;
}
