#pragma once
// Books built without a window over the files of 2015 (the voucher tables
// named, a report folder to put layouts in), and the row of a book kind the
// catalogue does not have: a running book of the bank deposits in đồng.
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"
#include "core/computations_fixture.h"

#include <QtCore/QDir>

namespace bookstest {

// The number the added kind takes: none of the catalogue's own.
constexpr int kNewKind = 103;

class NewKindFixture : public computationstest::Fixture {
protected:
    void SetUp() override
    {
        computationstest::Fixture::SetUp();
        G().gBangChungTu = QStringLiteral("chungtu");
        G().gBangChiTietCT = QStringLiteral("chitietct");
        QDir(pf.path()).mkpath(QStringLiteral("report"));
    }
};

// The running book of account 1121 and its sub-accounts, the cash book's
// way over another account, under the layout and title given.
inline books::BookKind depositsRunningKind(const QString& layout, const QString& title)
{
    return {.kind = kNewKind,
            .builder = books::BookBuilder::Running,
            .bookAccount = QStringLiteral("1121"),
            .traits = books::ManyLines | books::PeriodPieces,
            .layouts = {layout},
            .titles = {title},
            .heading = QStringLiteral("Tài khoản : 1121 "),
            .summaryAccount = QStringLiteral("1121"),
            .summaryGroup = QStringLiteral("matk"),
            .pieceHead = QStringLiteral("112"),
            .debitColumns = QStringLiteral("L.matkco AS strtygia, "),
            .creditColumns = QStringLiteral("L.matkno AS strtygia, ")};
}

} // namespace bookstest
