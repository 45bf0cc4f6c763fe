#pragma once
// Client calls to the central server: environment entry, typed buffers, synchronous service calls.
// Spoken over TCP with the framing and field encoding of docs/exchange-protocol.md.
//
// The connection is opened by the first tpcall after tmaxreadenv and kept until tpend (or an error). A reply is
// taken only when it repeats its request's id; bytes waiting on the kept connection before a call close it.
// Every call is bounded: connect by TMAX_CONNECT_TIMEOUT (seconds, default 3), the whole call by
// TMAX_CALL_TIMEOUT (seconds, default 30), both read from the entry's section of the environment file; a reply
// larger than TMAX_MAX_REPLY (MiB, default 16) is refused before it is read.
#include "exchange/Fml.h"

inline constexpr long TPNOTRAN = 8;

// Error numbers (gettperrno).
enum TpError {
    TPENONE = 0,
    TPEBADDESC = 2,   // not a buffer of this library
    TPEINVAL = 4,     // bad argument (buffer type, size, service name)
    TPENOENT = 6,     // the server has no such service
    TPEOS = 7,        // out of memory
    TPEPROTO = 9,     // the server's answer could not be read
    TPESVCFAIL = 10,  // the service failed; its reply (message in STR200) is in the reply buffer
    TPESYSTEM = 12,   // the server reported an error of its own
    TPETIME = 13,     // no answer within the call's time-out
    TPENOREADY = 16,  // no environment loaded, or the server could not be reached
    TPECLOSE = 17,    // the server closed the connection
    TPENOENV = 18,    // environment file or entry not found
    TPELIMIT = 19,    // the reply is larger than TMAX_MAX_REPLY (MiB, default 16) allows; nothing of it is kept
};

// Loads the entry (a section of the file, name compared without case for ASCII letters). 0 or -1.
int tmaxreadenv(const char *file, const char *label);

// Buffers: type "FIELD" (field buffer of the given size) or "TPSTART" (plain block). nullptr on failure.
char *tpalloc(const char *type, const char *subtype, long size);
// Gives the buffer a new size, keeping its content; nullptr (buffer unchanged) when the content does not fit.
char *tprealloc(char *ptr, long size);
void tpfree(char *ptr);

// Sends the field buffer ibuf as the request of service svc and waits for the reply, which replaces the
// buffer *obuf (grown when the reply needs more room). Returns 0, or -1 with gettperrno() set; after a failed
// service (TPESVCFAIL, TPENOENT, TPESYSTEM) *obuf holds the server's reply.
int tpcall(const char *svc, char *ibuf, long ilen, char **obuf, long *olen, long flags);
// Ends the connection (harmless without one). 0.
int tpend();

int gettperrno();
// Text of an error number; for the last error it names what failed (service, address, time-out).
char *tpstrerror(int err);
