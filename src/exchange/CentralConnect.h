#pragma once
// The connect sequence shared by the download and upload dialogs, and the request buffer each kind starts with.
class TTMAX;

enum class CentralConnectResult {
    Connected,     // the entry is loaded; calls may follow
    NotFound,      // neither probe reached the entry's host and port (TTMAX::Server() names the entry tried)
    NotConnected,  // the host answered but the environment could not be loaded
};

// tmax.env beside the program; a probe of the entry chosen before, else of "VPN-DIZIZIZ2" (connect method
// exactly "VPN") or "DIZIZIZ2"; then Connect. The caller shows its own messages.
CentralConnectResult ConnectCentral(TTMAX *tmax);

// AllocBuf(size), InitBuf, TestStart. False after showing "TMAX 메모리 할당에 실패 하였습니다." or
// "TMAX 시작에 실패 하였습니다.".
bool PrepareRequestBuffer(TTMAX *tmax, int size);
