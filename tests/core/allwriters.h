#pragma once
// Every writer's declaration, each once. The rights and busy-file tables of
// the writers' tests are checked against this list (each listed writer has
// its rows there, each row's writer is listed), and a scan of the sources
// checks that every `WriterDecl` defined under src/ is listed: a new writer
// left off the list, or listed and left out of a table, fails a test.
#include "assets/assetwriter.h"
#include "balances/openingbalances.h"
#include "budget/bookclosing.h"
#include "budget/budgetdelete.h"
#include "budget/budgetexchange.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "budget/tempreports.h"
#include "catalogs/catalogwrite.h"
#include "core/writeresult.h"
#include "datafiles/importdata.h"
#include "datafiles/replace.h"
#include "mainwindow/lockbooks.h"
#include "materials/materials.h"
#include "startup/unitinfo.h"
#include "vouchers/voucherwriter.h"
#include "yearend/accountingcheck.h"
#include "yearend/assetcheck.h"
#include "yearend/carryforward.h"
#include "yearend/restorebalances.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>

namespace writerlist {

struct Listed {
    const char* name; // as the sources spell it: "namespace::kName"
    const WriterDecl& decl;
};

#define WRITERLIST_ENTRY(d) Listed{#d, d}
inline const Listed kAll[] = {
    WRITERLIST_ENTRY(vouchers::kVoucherWriter),
    WRITERLIST_ENTRY(balances::kBalanceWriter),
    WRITERLIST_ENTRY(balances::kBalanceSave),
    WRITERLIST_ENTRY(materials::kOpeningStockWriter),
    WRITERLIST_ENTRY(materials::kLedgerWriter),
    WRITERLIST_ENTRY(restorebalances::kSwapWriter),
    WRITERLIST_ENTRY(assets::kAssetWriter),
    WRITERLIST_ENTRY(budget::kBudgetSaveWriter),
    WRITERLIST_ENTRY(budget::kReportImportWriter),
    WRITERLIST_ENTRY(budget::kBudgetDeleteWriter),
    WRITERLIST_ENTRY(budget::kClosingWriter),
    WRITERLIST_ENTRY(budget::kTempReportsWriter),
    WRITERLIST_ENTRY(budget::kS84ClosingWriter),
    WRITERLIST_ENTRY(lockbooks::kLockDateWriter),
    WRITERLIST_ENTRY(datafiles::kReplaceWriter),
    WRITERLIST_ENTRY(datafiles::kReferenceImportWriter),
    WRITERLIST_ENTRY(datafiles::kAssetsImportWriter),
    WRITERLIST_ENTRY(datafiles::kAccountingImportWriter),
    WRITERLIST_ENTRY(datafiles::kReportsImportWriter),
    WRITERLIST_ENTRY(carryforward::kBalanceCarryWriter),
    WRITERLIST_ENTRY(carryforward::kStockCarryWriter),
    WRITERLIST_ENTRY(catalogwrite::kCatalogWriter),
    WRITERLIST_ENTRY(catalogwrite::kUserListWriter),
    WRITERLIST_ENTRY(unitinfo::kUnitInfoWriter),
    WRITERLIST_ENTRY(accountingcheck::kAccountingCheckWriter),
    WRITERLIST_ENTRY(assetcheck::kAssetCheckWriter),
};
#undef WRITERLIST_ENTRY

inline const Listed* find(const WriterDecl& decl)
{
    for (const Listed& l : kAll)
        if (&l.decl == &decl)
            return &l;
    return nullptr;
}

// What a table of the writers' tests lacks or has in excess: the listed
// writers none of its rows names, and its rows' writers that are not listed
// (by the row's own name). Empty when the table covers the list exactly.
struct Coverage {
    QStringList missing;
    QStringList unlisted;
};

template <class Rows, class DeclOf, class NameOf>
Coverage coverage(const Rows& rows, DeclOf declOf, NameOf nameOf)
{
    Coverage c;
    for (const Listed& l : kAll) {
        bool named = false;
        for (const auto& r : rows)
            named = named || &declOf(r) == &l.decl;
        if (!named)
            c.missing << QString::fromUtf8(l.name);
    }
    for (const auto& r : rows)
        if (!find(declOf(r)))
            c.unlisted << QString::fromUtf8(nameOf(r));
    return c;
}

} // namespace writerlist
