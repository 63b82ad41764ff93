#pragma once
// The windowless consolidation tests' fixture: the consolidation data over
// the catalogue fixture with its chart laid in, the input of a consolidation
// as the command gives it, and a kind's empty lines as "&Nhập mới" loads them.
#include "budget/consolidate_fixture.h"

#include "budget/budgetregister.h"
#include "budget/budgettemplates.h"
#include "budget/consolidate.h"
#include "catalogs/catalogs_fixture.h"

namespace constest {

class CoreFixture : public Data<catalogstest::Fixture> {
protected:
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        chart();
    }
    budget::ConsolidationInput input(const QString& title, const QString& period = QStringLiteral("Cả năm"),
                                     const QString& header = kOwn, const QString& block = QString()) const
    {
        budget::ConsolidationInput in;
        in.title = title;
        in.period = period;
        in.block = block;
        in.headerUnit = header;
        in.ownName = kOwn;
        in.mode = WindowMode::New;
        return in;
    }
    // The kind's empty lines (or rows), as "&Nhập mới" loads them.
    void load(const QString& title)
    {
        budget::LineLoad l;
        l.title = title;
        l.mode = WindowMode::New;
        l.book = budget::Book::Summary;
        const budget::LoadedLines r = budget::NapDongBaoCao(ctx(), l);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
};

} // namespace constest
