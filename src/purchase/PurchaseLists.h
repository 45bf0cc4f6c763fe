#pragma once
// The purchase lists without a window: the domestic purchase lines and the imported cartons of a date under the
// lists' filters, their counts, and the deletes of lines not yet received. Every routine runs on the program's
// connection with the login plant `Coop`.
#include "common/Weight.h"

#include <QList>
#include <QString>
#include <optional>

namespace PurchaseLists {

// The domestic list's state filter.
enum class LineState { Received, NotReceived, Unregistered };

// The filters both lists share.
struct ListFilter {
    QString ymd;
    bool byWorkNo = false;  // "작업번호보기"
    int workNo = 0;
    bool sent = false;      // "전송완료": uploaded rows, else the unsent ones
};

struct LineFilter : ListFilter {
    LineState state = LineState::NotReceived;
};

// One plnt105 line as the domestic list shows it.
struct ListedLine {
    QString barcode;
    QString classCd;
    QString rmk;       // 'Y' registered, 'N' not
    int buySeq = 0;
    QString custNm;    // list-'1' name, else ReadCustName
    QString pumNm;
    QString itemNm;
    QString itemCd;
    QString grade1;
    QString grade2;
    QString sex;
    Weight weight;
    QString butcherYmd;
    QString iceCd;
    QString limitYmd;
    QString wonsan;
    QString buyYmd;
    int buyNo = 0;
    QString workYn;
    QString transYn;
    int workNo = 0;
    QString custCd;
};

bool ReadLines(const LineFilter &filter, QList<ListedLine> &lines, QString *error = nullptr);
// Distinct identification numbers among the date's valid lines in that state (work number and sent state apart).
std::optional<int> CountAnimals(const QString &ymd, LineState state, QString *error = nullptr);

struct DeleteResult {
    enum Kind {
        Deleted,
        NotDeletable,  // received (or uploaded) meanwhile: nothing deleted
        Failed,        // a statement or the transaction failed: nothing deleted
    } kind = Failed;
    int lines = 0;
    QString engineText;
};
// Deletes one line that is not yet received: one transaction.
DeleteResult DeleteLine(const ListedLine &line);
// Deletes the listed lines that are still valid, not received and in the sent state they were listed in, each
// by its key: one transaction. Lines the list does not show are never touched.
DeleteResult DeleteListedLines(const QList<ListedLine> &listed);

// --- Imported cartons ------------------------------------------------------------------------------------
using ImportFilter = ListFilter;

struct ListedCarton {
    QString barcode;
    QString classCd;   // distribution number
    QString nation;    // "93" Australia, "94" New Zealand
    int buyNo = 0;
    QString itemCd;
    Weight weight;
    QString buyYmd;
    QString tagNo;
    int workNo = 0;
    QString transYn;
};

bool ReadCartons(const ImportFilter &filter, QList<ListedCarton> &cartons, QString *error = nullptr);
// Distinct distribution numbers among every valid carton of the date.
std::optional<int> CountDistributionNos(const QString &ymd, QString *error = nullptr);
// Deletes one valid carton without a TAG: one transaction.
DeleteResult DeleteCarton(const ListedCarton &carton);
// The date's largest carton work number plus one (every row counted), 1 when none.
std::optional<int> NextImportWorkNo(const QString &ymd, QString *error = nullptr);

// "호주" / "뉴질랜드" / "" by country code.
QString NationName(const QString &nation);
}
