#pragma once
// Every writer's declaration, each once, and every place that writes under
// one. The rights and busy-file tables of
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

// Every place in src/ that writes through `Write<>`, one row each: the file,
// the function holding it and the declaration as spelt there (whatever it is
// named), and the listed declarations it writes under (several where it is
// chosen at run time). `WriterList.EveryWriteSiteIsARowOfTheTable` scans the
// sources for each `Write<...> w(ctx, decl)` and fails for one without its
// row, or a row whose site is gone.
struct Site {
    const char* file;
    const char* function;
    const char* spelt;
    std::initializer_list<const WriterDecl*> decls;
};

inline const Site kSites[] = {
    {"assets/assetwriter.cpp", "deleteAsset", "kAssetWriter", {&assets::kAssetWriter}},
    {"assets/assetwriter.cpp", "deleteDepreciation", "kAssetWriter", {&assets::kAssetWriter}},
    {"assets/assetwriter.cpp", "saveAsset", "kAssetWriter", {&assets::kAssetWriter}},
    {"assets/assetwriter.cpp", "saveDepreciation", "kAssetWriter", {&assets::kAssetWriter}},
    {"balances/openingbalances.cpp", "addEmptyRow", "kBalanceWriter", {&balances::kBalanceWriter}},
    {"balances/openingbalances.cpp", "deleteRow", "kBalanceWriter", {&balances::kBalanceWriter}},
    {"balances/openingbalances.cpp", "restoreBackup", "kBalanceWriter", {&balances::kBalanceWriter}},
    {"balances/openingbalances.cpp", "saveRow", "kBalanceSave", {&balances::kBalanceSave}},
    {"budget/bookclosing.cpp", "makeS84ClosingVouchers", "kS84ClosingWriter", {&budget::kS84ClosingWriter}},
    {"budget/budgetdelete.cpp", "deleteReport", "kBudgetDeleteWriter", {&budget::kBudgetDeleteWriter}},
    {"budget/budgetexchange.cpp", "importReport", "kReportImportWriter", {&budget::kReportImportWriter}},
    {"budget/budgetsave.cpp", "saveReport", "kBudgetSaveWriter", {&budget::kBudgetSaveWriter}},
    {"budget/closingvoucher.cpp", "replaceClosingVouchers", "kClosingWriter", {&budget::kClosingWriter}},
    {"budget/tempreports.cpp", "deleteTemporaryReports", "kTempReportsWriter", {&budget::kTempReportsWriter}},
    {"catalogs/accounts.cpp", "applyWearRates", "catalogwrite::kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"catalogs/accounts.cpp", "save", "catalogwrite::kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"catalogs/budgetcodes.cpp", "save", "catalogwrite::kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"catalogs/catalogwrite.cpp", "deleteRow", "writerOf(file, table)",
     {&catalogwrite::kCatalogWriter, &catalogwrite::kUserListWriter}},
    {"catalogs/catalogwrite.cpp", "runOnFinance", "kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"catalogs/catalogwrite.cpp", "saveRow", "writerOf(row.file, row.table)",
     {&catalogwrite::kCatalogWriter, &catalogwrite::kUserListWriter}},
    {"catalogs/counterparties.cpp", "save", "catalogwrite::kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"catalogs/units.cpp", "save", "catalogwrite::kCatalogWriter", {&catalogwrite::kCatalogWriter}},
    {"datafiles/importdata.cpp", "NhapBangThamKhao", "kReferenceImportWriter", {&datafiles::kReferenceImportWriter}},
    {"datafiles/importdata.cpp", "NhapDuLieuKeToan", "kAccountingImportWriter", {&datafiles::kAccountingImportWriter}},
    {"datafiles/importdata.cpp", "NhapDuLieuKeToan", "kReportsImportWriter", {&datafiles::kReportsImportWriter}},
    {"datafiles/importdata.cpp", "NhapDuLieuTaiSan", "kAssetsImportWriter", {&datafiles::kAssetsImportWriter}},
    {"datafiles/importdata.cpp", "lookupFailed", "decl",
     {&datafiles::kAccountingImportWriter, &datafiles::kReportsImportWriter, &datafiles::kAssetsImportWriter}},
    {"datafiles/importdata.cpp", "runPart", "decl",
     {&datafiles::kAccountingImportWriter, &datafiles::kReportsImportWriter, &datafiles::kAssetsImportWriter,
      &datafiles::kReferenceImportWriter}},
    {"datafiles/replace.cpp", "replaceValue", "kReplaceWriter", {&datafiles::kReplaceWriter}},
    {"mainwindow/lockbooks.cpp", "writeLockDate", "kLockDateWriter", {&lockbooks::kLockDateWriter}},
    {"materials/materials.cpp", "TinhLaiBangVatTu", "kLedgerWriter", {&materials::kLedgerWriter}},
    {"materials/materials.cpp", "saveOpeningStock", "kOpeningStockWriter", {&materials::kOpeningStockWriter}},
    {"startup/unitinfo.cpp", "ensureRow", "kUnitInfoWriter", {&unitinfo::kUnitInfoWriter}},
    {"startup/unitinfo.cpp", "save", "kUnitInfoWriter", {&unitinfo::kUnitInfoWriter}},
    {"vouchers/voucherwriter.cpp", "deleteVoucher", "kVoucherWriter", {&vouchers::kVoucherWriter}},
    {"vouchers/voucherwriter.cpp", "rebuildSummary", "kVoucherWriter", {&vouchers::kVoucherWriter}},
    {"vouchers/voucherwriter.cpp", "releasePaymentLines", "kVoucherWriter", {&vouchers::kVoucherWriter}},
    {"vouchers/voucherwriter.cpp", "saveSummaryEdit", "kVoucherWriter", {&vouchers::kVoucherWriter}},
    {"vouchers/voucherwriter.cpp", "saveVoucher", "kVoucherWriter", {&vouchers::kVoucherWriter}},
    {"yearend/accountingcheck.cpp", "run", "kAccountingCheckWriter", {&accountingcheck::kAccountingCheckWriter}},
    {"yearend/assetcheck.cpp", "run", "kAssetCheckWriter", {&assetcheck::kAssetCheckWriter}},
    {"yearend/carryforward.cpp", "carryBalances", "kBalanceCarryWriter", {&carryforward::kBalanceCarryWriter}},
    {"yearend/carryforward.cpp", "carryStock", "kStockCarryWriter", {&carryforward::kStockCarryWriter}},
    {"yearend/restorebalances.cpp", "swap", "kSwapWriter", {&restorebalances::kSwapWriter}},
};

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
