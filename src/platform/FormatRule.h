#pragma once
// What one number format shows numbers as, its code read once: each section's kind and condition, so that the
// section the office program takes for a value is picked without reading the code again (a code shared by many
// styles, or sent with every .xls cell, costs its length once). The one rule of .xlsx and .xls numbers.
#include "platform/SheetReader.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

class FormatRule {
public:
    // General: every number as a number.
    FormatRule() = default;

    // By the format's code where the workbook gives one, else by its built-in id.
    static FormatRule of(int formatId, const QString &code);

    // The kind of the section that shows this value: with conditions ([<0], [<=100], [=1]), the first section
    // whose condition holds, else the next, else General; without them, positive;negative;zero. A code the office
    // program cannot take (an unterminated [ other than a colour, NatNum, DBNum or elapsed part that starts the
    // last section, a section of two conditions, a condition in the third section or in the second without one in
    // the first) shows every number as General. A format that shows one text for every value but 0 and another
    // for 0 ("TRUE";"TRUE";"FALSE", as LibreOffice saves a computed TRUE or FALSE, in any language) shows a
    // boolean.
    SheetReader::Kind kindFor(double value) const;

    // What the section for this value shows in place of the value, where it shows no value: its text alone, or
    // nothing (an empty section, or one of a condition alone in a code of two or more sections). None where the
    // value itself is shown, or a boolean format's TRUE or FALSE.
    std::optional<QString> wordFor(double value) const;

    // How the section for this value shows its sign, as the office programs show it. A date or time section that
    // takes the negatives, by position (the second, without conditions) or by a condition of its own against 0
    // ([<0]yyyy-mm-dd;0, [>0]0;[<0]yyyy-mm-dd), shows the value without it (Dropped), and with a - of its own before
    // the value where it writes one (Written: -h:mm, "-"yyyy-mm-dd, -[h]:mm). Any other shows the number as it is.
    enum class Sign { AsIs, Dropped, Written };
    Sign signFor(double value) const;

private:
    // The kind of value a section shows: a plain number, a date (with or without a time), a time of day, or an
    // elapsed time whose hours run past 24 ([h]:mm:ss).
    enum class NumKind : quint8 { Number, Date, Time, Elapsed };
    enum class Op : quint8 { None, Eq, Ne, Lt, Le, Gt, Ge, Any };
    struct Condition {
        Op op = Op::None;
        double limit = 0;
        bool holds(double v) const;
    };
    struct Section {
        NumKind kind = NumKind::Number;
        Condition condition;
        std::optional<QString> word;  // a section without the value: the text it shows ("-", "없음", nothing)
        bool minus = false;           // writes a - of its own before the value
    };
    Section m_sections[3];
    int m_numeric = 1;  // sections for numbers (a text section, the fourth or one holding @, is not one)
    bool m_boolean = false;

    // The section that takes the value; General where none does (conditions that do not hold for it).
    static constexpr int General = -1;
    int section(double v) const;
    std::pair<Condition, Condition> conditions() const;
    static NumKind builtinKind(int id);
    static SheetReader::Kind cellKind(NumKind k);
    static bool condition(QStringView inner, Condition &c);
    void read(QStringView code);
};
