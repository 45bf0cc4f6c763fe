#pragma once
// Typed field buffers ("FIELD"): named fields, each with any number of occurrences numbered from 0, kept in
// the order they were put. A buffer's size is real: a put that does not fit fails and changes nothing.
//
// Field names carry their type: STRnnn text (UTF-8), INTnnn 32-bit integer, DBLnnn 64-bit floating point.
// Storage cost of one occurrence: 8 bytes + the value (text: its bytes + 1, rounded up to 4; INT 4; DBL 8).
#include <QByteArray>

struct FBUF;  // a field buffer, as returned (as char *) by tpalloc("FIELD", ...)
using FLDID = int;

inline constexpr FLDID BADFLDID = -1;

enum FieldType { FLD_STRING = 1, FLD_INT = 2, FLD_DOUBLE = 3 };

// Error numbers of the field functions (fberrno).
enum FbError { FBENONE = 0, FBEBADBUF = 1, FBEBADFLD = 2, FBENOSPACE = 3, FBENOENT = 4, FBEINVAL = 5 };

// Field key of a name ("STR101", "INT050", "DBL108"); BADFLDID for a name that is no field.
FLDID Fldid(const char *name);
// Name and type of a key; an empty name / 0 for a bad key.
QByteArray Fname(FLDID key);
int Fldtype(FLDID key);

// Empties the buffer and sets its size; -1 when the buffer is bad or the size is below what it needs to exist.
int fbinit(FBUF *buf, long size);
// Adds one occurrence. Text: value is zero-terminated when len is 0, else len bytes; INT: value points to an
// int; DBL: value points to a double. 0 when added, -1 (fberrno set) when not.
int fbput(FBUF *buf, FLDID key, const char *value, int len);
// An occurrence as zero-terminated text (numbers as decimal text); nullptr when there is none. The text stays
// valid until the buffer is changed or freed.
char *fbgetvals(FBUF *buf, FLDID key, int occurrence);
// Number of occurrences of a field; -1 for a bad buffer.
int fbkeyoccur(FBUF *buf, FLDID key);
// The buffer's size; -1 for a bad buffer.
long fbget_fbsize(FBUF *buf);
// Bytes the buffer's occurrences take; -1 for a bad buffer.
long fbget_fbused(FBUF *buf);

int getfberrno();
