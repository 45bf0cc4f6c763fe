#pragma once
// What the .xls helper (kalvor-xlsread) writes on its standard output, read back by SheetReader. Plain C++: the
// helper links libgsf and nothing of Qt. Numbers are in the byte order of the machine (both ends run on it).
//
//   "KXL3"                                    once, first
//   'I' u32 sheets, u32 rows, u32 columns     the workbook's sheet count and the first sheet's used range
//   'T' u32 row, u16 col, u32 n, n bytes      a text cell (UTF-8), row and col 1-based
//   'W' u8 date1904                           the workbook's date system (1: days from 1904), before any number
//   'K' u16 format, u32 n, n bytes            a number format's code (UTF-8) the workbook gives, each once,
//                                             before any number
//   'N' u32 row, u16 col, f64 value,          a number cell, with its cell's number format (its code given by
//       u16 format                            'K', else the built-in format of the id)
//   'R' (as 'N')                              a formula's number result
//   'Z' u32 row, u16 col                      a formula whose saved result is an empty text
//   'V'                                       the workbook's writer was not seen to compute: no 'Z' result is one
//                                             it computed (after the cells)
//   'L' u32 row, u16 col                      a number cell of 16 digits or more (also one shown as a date)
//   'E'                                       the end: every cell was written
//   'F' i32 code                              the file could not be read (a code below)
//   'U' u32 row, u16 col                      the result of this formula cell cannot be read: the file is refused
//   'M' u32 row, u16 col                      this formula was saved without its result: the file is refused
//   'C' u32 row, u16 col                      this formula was saved to be computed when the file is opened, with
//                                             the result 0 or none: the file is refused
//   'B' u32 row, u16 col, u16 code page       this text has a byte its code page does not have (or a character
//                                             cut at its end): the file is refused
//   'X' u32 row, u32 col                      a cell beyond the last column of a sheet: the file is refused
//   'H' u32 row, u16 col                      this text is cut by a record inside a character of two bytes: the
//                                             file is refused
#include <cstdint>

namespace XlsPipe {
inline constexpr char Magic[4] = {'K', 'X', 'L', '3'};
inline constexpr char Info = 'I', Text = 'T', DateSystem = 'W', FormulaNumber = 'R', Number = 'N', End = 'E', Failed = 'F',
                      FormulaUnread = 'U', FormulaEmpty = 'Z', LongNumber = 'L', FormulaMissing = 'M',
                      FormatCode = 'K', FormulaUncomputed = 'C', TextUnreadable = 'B', CellBeyond = 'X', TextCut = 'H',
                      EmptyResultsUncomputed = 'V';
// Failure codes.
inline constexpr int32_t CannotOpen = -1;        // the file cannot be opened
inline constexpr int32_t OutOfMemory = -4;       // beyond the memory the station gives the helper
inline constexpr int32_t NotAWorkbook = -17;     // a compound file without a workbook (another program's document)
inline constexpr int32_t Password = 1001;        // the workbook is protected by a password
inline constexpr int32_t BadUsage = 1002;        // no file named
inline constexpr int32_t NoWorkbook = 1003;      // the workbook stream cannot be read
inline constexpr int32_t CodePageUnknown = 1004; // the texts are in a code page this system cannot read
inline constexpr int32_t FormatUnreadable = 1005; // a number format has a byte its code page does not have
inline constexpr int32_t StringCut = 1006;       // a shared string is cut by a record inside a character
inline constexpr int32_t FormatCut = 1007;       // a number format's code is cut by a record inside a character
}
