#pragma once
// Writing the counterparty catalogue (doituong of the reference file) without
// its window: the abbreviation rules, saving a row together with the rename it
// carries into the year's voucher lines and opening balances, deleting, and
// rebuilding the counterparty ids of the voucher lines from the catalogue.
#include "catalogs/catalogwrite.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

struct WriteContext;

namespace counterparties {

// The entry row as typed.
struct Row {
    QString tenphongban;
    QString tendoituong;
    QString loaidoituong;
    QString chutat;
    QVariant idphongban;     // the unit's catalogue id (written 0 when the unit is empty)
    QVariant idloaidoituong; // the kind's catalogue id
};

// The stored name and unit of a row whose rename is carried into the data.
struct Rename {
    QString oldName;
    QString oldUnit;
};

// Rules of the abbreviation box (its text already cleaned): one word, and not
// the end of the counterparty's name. The lines of the rules broken, "" when
// it passes.
QString abbreviationError(const QString& chutat, const QString& tendoituong);

// The row as the writer writes it (id 0: a new one), its texts cleaned, with
// the rule that an abbreviation names one counterparty only (letter case
// ignored).
catalogwrite::RowSave rowOf(qint64 id, const Row& v);

// Writes the row (id 0 adds one), its sort key and the reference file's change
// stamp; with `carry`, the rename goes into the opening balances and voucher
// lines of the working year and the finance file is stamped too. All of it is
// one transaction. `id`: the row's.
catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry);

// Deletes a row and stamps the reference file, in one transaction.
WriteResult remove(const WriteContext& ctx, qint64 id);

// Text of the stored query qrdoituongTK of the finance file (the catalogue of
// the year as statements on the finance file see it).
QString yearQuerySql();
// Creates or rewrites qrdoituongTK when it is missing or its text is not the
// one this run builds.
void ensureYearQuery(const WriteContext& ctx);
// Every voucher line's counterparty ids from the catalogue, by name; 0 for a
// name the catalogue lacks. One transaction.
WriteResult relinkVoucherLines(const WriteContext& ctx);

} // namespace counterparties
