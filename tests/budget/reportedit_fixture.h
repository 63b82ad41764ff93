#pragma once
// The edited report that the kill and power-cut tests of the budget save
// rewrite: a B07 of Hoà Bình for Quý I, saved with every line's figure 1
// (thousands), then saved again from the scratch lines with another figure.
#include "budget/budgetcrash_fixture.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "core/writecontext.h"
#include "support/seed.h"

namespace budgettest::crash {

inline const QString kEditTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
inline const QString kEditUnit = QStringLiteral("Công đoàn cơ sở Hoà Bình");

// The saved report with `lines` lines of 1 in the finance file attached to
// `s`, its lines in one transaction; *id its id.
inline void saveFirstVersion(db::Session& s, int lines, qint64* id)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.baocaoNSCD (loaibaocao, kybaocao, Tendonvi) VALUES (?, ?, ?)"),
                       {kEditTitle, QStringLiteral("Quý I"), kEditUnit}));
    *id = s.lastInsertId();
    db::WriteTransaction tx(s, {db::schema::Finance});
    for (int i = 1; i <= lines; ++i)
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, STT, masomuc, "
                                          "masotieumuc, Soquyettoan, StrSoquyettoan) VALUES (?, ?, ?, ?, '00', 1000,"
                                          " '1')"),
                           {*id, kEditUnit, i, QString::number(i)}));
    ASSERT_TRUE(tx.commit());
}

// The edit's scratch lines, every figure `figure`.
inline void writeEditLines(db::Session& s, int lines, int figure)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
    db::WriteTransaction tx(s, {db::schema::Work});
    for (int i = 1; i <= lines; ++i)
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.chitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, "
                                          "StrSoquyettoan) VALUES ('1', ?, ?, '00', ?)"),
                           {i, QString::number(i), QString::number(figure)}));
    ASSERT_TRUE(tx.commit());
}

// The report `id` saved again over the scratch lines, its header as the
// window holds it (`note` its remark when given).
inline budget::BudgetSaveResult saveEdit(const WriteContext& ctx, qint64 id, const QString& note = QString())
{
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.edit = true;
    r.id = id;
    r.title = kEditTitle;
    r.unitName = kEditUnit;
    r.header = {{QStringLiteral("Loaibaocao"), kEditTitle},
                {QStringLiteral("Kybaocao"), QStringLiteral("Quý I")},
                {QStringLiteral("Tendonvi"), kEditUnit}};
    if (!note.isNull())
        r.header.insert(QStringLiteral("Nhanxet"), note);
    return budget::saveReport(ctx, r);
}

} // namespace budgettest::crash
