#pragma once
// The rows of the landscape books built from the subordinate units' portrait
// reports, without a window. The summary books S83 (estimates) and S84
// (settlements) get one row per input report, named by the unit and coded by
// its kind (grassroots unions of six kinds, units directly under the office,
// district, province and top-level agencies); an agency's report also gets
// level rows ("CĐCS-", "CĐTCS-", "CĐTN-", "ĐVSN-") carrying the figures it
// holds for its grassroots unions, district and province agencies and
// public-service units. B12 and B19 take one row per B09 or B17 report, B21
// one row per line of a B20 asset report.
//
// Reads the chosen reports from the finance file and writes rows into the
// consolidation's work table in the work database; the regrouping then merges
// the rows of one unit of the summary books and keys them by the unit list
// (reference file). The row building is done in memory (rowsOfReport,
// regroupRows), so that the rules can be tested without files.
#include "budget/reportkind.h"
#include "core/writecontext.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVarLengthArray>

#include <utility>

namespace budget {

// The kind word of a unit type for the summary books ("dvtt", "cqkvr",
// "cqtn", "cqqh", "cosocty", "cosovdt", "cosodnk", "cosond", "cosohctw",
// "cosohcdp"), "" when the type fits none.
QString kindWordOfUnitType(const QString& loaidonvi);

// A line's amounts by lower-case column name: a few at most, kept in the
// line itself (a consolidation makes a line for every input line).
class LineAmounts {
public:
    using Entry = std::pair<QString, double>;
    class const_iterator {
    public:
        explicit const_iterator(const Entry* e) : e_(e) {}
        const QString& key() const { return e_->first; }
        double value() const { return e_->second; }
        const double& operator*() const { return e_->second; }
        const_iterator& operator++()
        {
            ++e_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return e_ == o.e_; }
        bool operator!=(const const_iterator& o) const { return e_ != o.e_; }

    private:
        const Entry* e_;
    };
    using iterator = const_iterator;

    // A name already there takes the new amount.
    void insert(const QString& key, double v)
    {
        for (Entry& e : entries_)
            if (e.first == key) {
                e.second = v;
                return;
            }
        entries_.append(Entry(key, v));
    }
    const_iterator find(QLatin1String key) const
    {
        for (const Entry& e : entries_)
            if (e.first == key)
                return const_iterator(&e);
        return end();
    }
    // The amount of a column named in any letter case, 0 when absent.
    double valueNoCase(QStringView column) const
    {
        for (const Entry& e : entries_)
            if (e.first.size() == column.size() && QStringView(e.first).compare(column, Qt::CaseInsensitive) == 0)
                return e.second;
        return 0;
    }
    const_iterator begin() const { return const_iterator(entries_.constData()); }
    const_iterator end() const { return const_iterator(entries_.constData() + entries_.size()); }
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    QVarLengthArray<Entry, 6> entries_;
};

// One line of an input report: codes as stored, the twelve amounts by
// lower-case column name (stored scale); a Null amount is absent.
struct ReportLine {
    QString masomuc, masotieumuc;
    LineAmounts amounts;
    double amount(const QString& column) const { return amounts.valueNoCase(column); }
    bool holds(const QString& column) const { return amount(column) != 0; }
};

// One input report: the header's fields, its lines in id order, and whether
// it is its unit's opening or closing pick for the kind.
struct InputReport {
    qint64 id = 0;
    QString loaibaocao, loaidonvi, madonvi, tendonvi, khoidonvi, cap2, cap3;
    qint64 idphongban = 0;
    bool opening = false; // starts earliest of the unit's chosen reports of the kind
    bool closing = false; // ends latest
    QList<ReportLine> lines;
};

// A row of a landscape work table as built.
struct LandscapeRow {
    QString tendonvi, tendonvibc, tinhnganh, quanhuyen;
    int ploaibc = 0;
    // Figure columns by lower-case name (stored scale); text columns of the
    // asset rows the same way.
    QHash<QString, double> figures;
    QHash<QString, QString> texts;
    // Level rows: kept only when a figure has gone in.
    bool marked = false;
    void add(const QString& column, double v) { figures[column.toLower()] += v; }
    void set(const QString& column, double v) { figures[column.toLower()] = v; }
    double figure(const QString& column) const { return figures.value(column.toLower(), 0); }
};

// The rows one input report gives for the input kind `kind` (S83 or S84 for
// the summary books, else the B09, B17 or B20 input kind), in the order they
// are stored: the report's row, then the level
// rows that received a figure; a B20 report a row per line. A report without
// lines gives none. `ownName` is the own unit's name.
QList<LandscapeRow> rowsOfReport(KindCode kind, const InputReport& report, const QString& ownName);

// The items a consolidation takes whole from a grassroots report (22, 23, 25,
// 27 and 37) or a public-service unit's (25, 27 and 37), whatever sub-items
// the unit typed them in: where the report holds such an item's total line
// and its sub-items, each figure counts once.
QStringList wholeItems(bool grassroots);

// A unit of the unit list, as the regrouping keys rows by it.
struct ListedUnit {
    QString name, code, block, sortKey;
};

// The 54 figure columns the regrouping sums, in their order.
const QStringList& regroupedColumns();

// The summary books' rows merged: the temporary mark "(T)- " spread over the
// bare-named rows of a marked unit, every row named after a listed unit
// (bare, behind "CĐCS-", "CĐTCS-", "CĐTN-" or "(T)- ", case ignored; a name
// listed twice takes the lowest sort key) keyed by its code, block and sort
// key, rows agreeing on group code, block, code, name and sort key summed,
// in the order group code, block, sort key (first appearance at a tie).
// Only the regrouped columns are carried.
QList<LandscapeRow> regroupRows(const QList<LandscapeRow>& rows, const QList<ListedUnit>& units);

// What LapSoTongHopTheoDonVi takes of the consolidation.
struct UnitRowsInput {
    KindTitle title;      // the input title and kind (see rowsOfReport)
    QString workTable;    // the work table in the work database
    QList<qint64> chosen; // the chosen input reports
    QList<qint64> opening, closing; // per unit and kind, the first and the last pick
    QString ownName;
};

// Rows of every chosen report of the input kinds of the title appended to
// the work table, reports in id order. "" when done, else the failure (the
// table as it was: one transaction, a savepoint inside the caller's).
QString LapSoTongHopTheoDonVi(const WriteContext& ctx, const UnitRowsInput& in);

// The work table's rows replaced by regroupRows over the unit list of the
// reference file. All or nothing: "" when done, else the failure.
QString GopDongTongHop(const WriteContext& ctx, const QString& workTable);

// LapSoTongHopTheoDonVi followed by GopDongTongHop on an empty work table,
// the rows merged before they are written: the table is written once and
// never read back. All or nothing: "" when done, else the failure.
QString buildRegroupedRows(const WriteContext& ctx, const UnitRowsInput& in);

} // namespace budget
