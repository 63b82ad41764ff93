#pragma once
// The shared part of most books: the counterparty and unit filters of the
// dialog's frame, and the common extract that copies the period's posting
// lines into soquytienmat, one row per line and side.
#include "books/bookbuilder.h"

namespace books {

// A condition with its bound values (" AND ... ?").
struct Condition {
    QString sql;
    db::Params params;
};

// What the frame makes of the "Đối tượng" and "Đơn vị" boxes.
struct FrameFilters {
    QString tenDoiTuongLoc; // the typed name, " " for grouping without a filter, "" unticked
    QString tenPhongBanLoc;
    QString cotNhom;        // ",tendoituong" and/or ",tenphongban"
    Condition locDoiTuongNo, locDoiTuongCo, locPhongBanNo, locPhongBanCo;
    bool groupCounterparty = false, groupDepartment = false;
};
FrameFilters frameFilters(const BookRequest& r);

// What a kind adds to the extract: column expressions of its own (program
// text over the lines table L and the voucher table H, each ending with
// " AS column, ") and conditions with bound values.
struct ExtractSlots {
    QString cotSoHieuNo, cotSoHieuCo, cotThemNo, cotThemCo;
    Condition locTaiKhoanNo, locTaiKhoanCo, locNganHangNo, locNganHangCo, locNguonKinhPhi;
    // The account test narrows the lines through the account index: the
    // lines are walked first, each finding its voucher by id (else the
    // engine may walk every voucher of the period by date).
    bool linesFirst = false;
    // ... and, where the account's lines are a large share of all, every
    // line is read in the table's order instead (no index), each finding
    // its voucher by id.
    bool scanLines = false;
    // The lines' table: the posting lines, or a voucher's summary lines.
    QString lines = QStringLiteral("chitietct");
};

// The account's own `test` behind " AND column >= ? AND column < ?": the
// range of the account index that holds every code beginning with `prefix`
// under the columns' case folding, so that the engine can read the lines
// from the index.
Condition accountRange(const QString& column, const QString& prefix, const Condition& test = {});

// Whether the lines of the accounts starting with `prefix` (either side) are
// fewer than the period's lines (its vouchers times the year's lines per
// voucher): then walking the account indexes reads fewer lines than walking
// the period's vouchers. Counted in the indexes alone.
bool accountNarrowsMore(const BookContext& ctx, const QString& linesTable, const QString& prefix, const BookRequest& r);

// Whether reaching the lines of the accounts starting with `prefix` (either
// side) through the account indexes costs less than reading every line in
// the table's order: a line found through an index is a lookup of its own.
// Counted in the indexes alone.
bool accountIndexPays(const BookContext& ctx, const QString& linesTable, const QString& prefix);

// Whether the period holds so large a share of the year's vouchers that
// reading every line in the table's order, each finding its voucher by id,
// costs less than reaching the period's lines through the vouchers' date
// index (a lookup of its own for each line, scattered over the table).
// Counted in the date index alone.
bool periodSpansMostLines(const BookContext& ctx, const BookRequest& r);

// One half of the extract (the debit or the credit side of the lines): the
// columns of soquytienmat it fills, the expression filling each (over the
// lines L and the vouchers H), and its FROM and WHERE with their values.
struct ExtractHalf {
    QStringList columns, values;
    QString from;
    db::Params params;
    // The tests of the half's lines after the period's (each " AND ..."),
    // with their values: what tells the half's lines from the other's.
    QString conditions;
    db::Params conditionParams;
    bool scanLines = false;
    // Adds a test of the half's lines.
    void add(const QString& condition, const db::Params& values = {});
};
ExtractHalf extractHalf(const BookContext& ctx, const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame,
                        bool debit);

// A statement piece with its bound values.
struct Statement {
    QString sql;
    db::Params params;
};
// Both halves of the extract as the rows of one statement, each half's row
// its values in one column order ("expression AS name"): where the kind reads
// every line in the table's order, one pass over the lines with a row per
// side a line stands on, each value its side's (reading the table twice, or
// both account indexes, costs more when the account is a large share of the
// lines); otherwise each half by itself, one after the other.
Statement bothHalves(const ExtractHalf& debit, const ExtractHalf& credit, const QStringList& debitRow,
                     const QStringList& creditRow);

// A column of a work-file table (soquytienmat unless named) as the engine
// stores into it: its name, its affinity ('t' text, 'r' real, 'o' any other)
// and its default as written.
struct BookColumn {
    QString name;
    char affinity = 'o';
    QString dflt;
};
// `schema` names another file's table (the work database's by default).
QList<BookColumn> bookColumns(const BookContext& ctx, const QString& table = QStringLiteral("soquytienmat"),
                              const QString& schema = {});
// An expression whose value is what storing `expr` into the column keeps
// (for values of the kinds the vouchers hold: numbers in numeric columns).
QString storedAs(const BookColumn& c, const QString& expr);
// The row a half of the extract would append, without writing it: every
// column of soquytienmat in its order, named as the table names it, each as
// the table would keep it (its default where the half names nothing), the
// `shown` amounts divided into shown units; `id` gives the id column.
QString extractedRow(const QList<BookColumn>& cols, const ExtractHalf& h, const QStringList& shown, const QString& id);
// The same, value by value ("expression AS name").
QStringList extractedValues(const QList<BookColumn>& cols, const ExtractHalf& h, const QStringList& shown, const QString& id);

// Empties soquytienmat and appends the period's lines, debit half then credit
// half; amounts stay in the stored scale. False when a statement failed.
bool commonExtract(const BookContext& ctx, const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame);


} // namespace books
