#!/usr/bin/env python3
"""Plants known faults in a scratch copy of the program, one at a time, and
runs the model-based test of the window each one shows in (--by model, the
default: scripts/modelcheck.sh on the model test the row names) or the key
fuzzer on its window (--by keyfuzz): a fault not reported within the time
given is one the test is too weak to find.

    scripts/mutations.py [--by model|keyfuzz] [--seconds 120] [--seed N] [--scratch DIR] [NAME ...]
    scripts/mutations.py --in-place build [NAME ...]   # planted in this checkout, built in build/

Every mutation of the table below (or those named) is applied to a copy of
the sources in DIR/src (default build-mutants/ beside this script's repo),
built there in DIR/src/build (the release build; with --sanitize the
sanitizer build in DIR/src/build-asan; configured once, later runs rebuild only
what a mutation touched) and fuzzed with scripts/keyfuzz.sh on
its window from a fixed seed, or its model test from the test's own fixed
seed on (112). "baseline" runs the unchanged copy on a window or model test
(--baseline WINDOW): a failure there is the test's or the program's, not a
mutation's. A row whose model test is GeneratedYears runs the year generator
(scripts/genyears.sh, every unit kind, in one process) for the time given
instead. The results are written to scripts/mutations-results.md (the
file is rewritten for the mutations run, the others' rows kept).
"""
import argparse
import datetime
import filecmp
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = os.path.join(REPO, "scripts", "mutations-results.md")


# name, file, text replaced (must occur once), replacement, key fuzzer's window,
# what it breaks, the model test that must report it (None: no model yet)
MUTATIONS = [
    ("grid-editor-fix", "src/platform/forms/datagrid.cpp",
     "        if (busy_ > 0) {\n            released_.append(editor);",
     "        if (false && busy_ > 0) {\n            released_.append(editor);",
     "nap",
     "the grid deletes an editor let go during its own commit (no longer held while busy)", "VoucherLinesModel"),
    ("voucher-drops-last-line", "src/vouchers/frmnap_save.cpp",
     "    req.voucher.lines = std::move(lines);\n",
     "    req.voucher.lines = std::move(lines);\n    req.voucher.lines.removeLast();\n",
     "nap-two",
     "the voucher window's save leaves out the voucher's last line", "VoucherModel"),
    ("voucher-writer-drops-last-line", "src/vouchers/voucherwriter.cpp",
     "    const QStringList lCols = s.columns(ctx.finance.schemaName(), k.lineTable);\n",
     "    const QStringList lCols = s.columns(ctx.finance.schemaName(), k.lineTable);\n    lines.removeLast();\n",
     "nap-line",
     "the voucher writer leaves out the voucher's last line (a one-line voucher stored without lines)", "VoucherModel"),
    ("voucher-drops-header-code", "src/vouchers/frmnap_save.cpp",
     "    for (QLineEdit* b : {Txtsoct, txtSohieuct, Txtngayct,",
     "    for (QLineEdit* b : {Txtsoct, Txtngayct,",
     "nap-two",
     "the voucher window's save leaves out the header's code box", "VoucherModel"),
    ("voucher-drops-header-person", "src/vouchers/frmnap_save.cpp",
     "Txtngaynhap, Txtnguoigiaodich, Txtdiachidienthoai,",
     "Txtngaynhap, Txtdiachidienthoai,",
     "nap-line",
     "the voucher window's save leaves out the header's person box", "VoucherModel"),
    ("voucher-delete-leaves-line", "src/vouchers/voucherwriter.cpp",
     '    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id});',
     '    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ? AND id <> (SELECT max(id) FROM %1 WHERE idct = ?1)")'
     '.arg(lTable), {id});',
     "nap-line",
     "a voucher's delete leaves its last line behind", "VoucherModel"),
    ("budget-cell-not-saved", "src/budget/budgetsave.cpp",
     '                from << QStringLiteral("?1");\n            else\n                from << db::quoteIdent(c);',
     '                from << QStringLiteral("?1");\n            else if (c == amountColumns().value(0))\n'
     '                from << QStringLiteral("NULL");\n            else\n                from << db::quoteIdent(c);',
     "nscd-sua",
     "the budget report's save leaves out the first amount column of its lines", "BudgetModel"),
    # Faults of the kind the key fuzzer does not reach: hidden numbers, an
    # edit after the first save, a third line, decimals, large amounts, a
    # cancel that writes, a delete that takes two rows.
    ("voucher-hidden-amounts", "src/vouchers/voucherwriter.cpp",
     '        amounts.storeInto(lines[i]);\n',
     '        LineAmounts hidden = amounts;\n        for (LineAmount f : kLineAmounts)\n'
     '            hidden[f] = Amount::fromThousandths(hidden[f].thousandths() / 10);\n        hidden.storeInto(lines[i]);\n',
     "nap-two",
     "the voucher writer stores the lines' hidden numbers as the shown value x 100", "VoucherModel"),
    ("voucher-amount-32bit", "src/vouchers/voucherwriter.cpp",
     '        amounts.storeInto(lines[i]);\n',
     '        LineAmounts hidden = amounts;\n        for (LineAmount f : kLineAmounts)\n'
     '            hidden[f] = Amount::fromThousandths(qint32(hidden[f].thousandths()));\n        hidden.storeInto(lines[i]);\n',
     "nap-two",
     "the voucher writer passes the lines' hidden numbers through a 32-bit integer", "VoucherModel"),
    ("voucher-decimals-lost", "src/vouchers/voucherwriter.cpp",
     '        amounts.storeInto(lines[i]);\n',
     '        LineAmounts hidden = amounts;\n        for (LineAmount f : kLineAmounts)\n'
     '            hidden[f] = Amount::fromThousandths(hidden[f].thousandths() / 1000 * 1000);\n        hidden.storeInto(lines[i]);\n',
     "nap-two",
     "the voucher writer drops the decimals of the lines' hidden numbers", "VoucherModel"),
    ("voucher-edit-lines-lost", "src/vouchers/voucherwriter.cpp",
     '        oldLines = readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});\n',
     '        oldLines = readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});\n'
     '        lines = oldLines;\n        typed.clear();\n        for (const Row& l : lines)\n            typed << AssetLine::of(l);\n',
     "nap-two",
     "a voucher saved again after an edit keeps the lines of its first save", "VoucherModel"),
    ("voucher-third-line-amount", "src/vouchers/frmnap_save.cpp",
     "    QList<Row> lines = mDraft.lines;\n",
     "    QList<Row> lines = mDraft.lines;\n    if (lines.size() >= 3) {\n"
     '        lines[2].set(QStringLiteral("StrSotienvnd"), lines[2].text(QStringLiteral("StrSotienvnd")) + QStringLiteral("0"));\n'
     '        lines[2].set(QStringLiteral("Sotienvnd"), lines[2].number(QStringLiteral("Sotienvnd")) * 10);\n    }\n',
     "nap-two",
     "the voucher window's save writes the third line's amount ten times over", "VoucherModel"),
    ("voucher-sort-key", "src/vouchers/voucherwriter.cpp",
     '    h.set(QStringLiteral("ngayctchuan"), NgayChuan(date));',
     '    h.set(QStringLiteral("ngayctchuan"), NgayChuan(date).left(6) + QStringLiteral("01"));',
     "nap-line",
     "the voucher's date sort key takes the first of the month", "VoucherModel"),
    ("voucher-cancel-writes", "src/vouchers/frmnap_save.cpp",
     "        cancelEdit();\n    else\n        beginVoucherEdit();",
     "        cmdUpdate_Click();\n    else\n        beginVoucherEdit();",
     "nap-two",
     "\"Huỷ sửa\" saves the edit instead of giving it up", "VoucherModel"),
    ("voucher-delete-takes-two", "src/vouchers/voucherwriter.cpp",
     '    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(ctx.finance.qualify(headerTable(kind))), {id});',
     '    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ? OR id = (SELECT max(id) FROM %1 WHERE id < ?1)")'
     '.arg(ctx.finance.qualify(headerTable(kind))), {id});',
     "nap-line",
     "a voucher's delete takes the voucher before it too", "VoucherModel"),
    ("voucher-line-delete-ignored", "src/vouchers/frmnap_lines.cpp",
     "    Datachitietct.deleteCurrent();\n",
     "",
     "nap-two",
     "a line deleted while a voucher is typed or edited stays", "VoucherModel"),
    ("voucher-party-dropped", "src/vouchers/voucherwriter.cpp",
     "    for (Row& l : lines) {\n        if (closing)",
     '    for (Row& l : lines) {\n        l.set(QStringLiteral("Tendoituongco"), QString());\n        if (closing)',
     "nap-two",
     "the voucher writer drops the credit side's counterparty", "VoucherModel"),
    ("voucher-currency-rate", "src/vouchers/frmnap_lines.cpp",
     "            grid->setColumnText(TyGia, DinhDangSo(tygia / 1000.0, 2));",
     "            grid->setColumnText(TyGia, DinhDangSo(tygia / 10000.0, 2));",
     "nap-two",
     "a currency picked by its abbreviation puts a tenth of its rate in the rate cell", "VoucherModel"),
    ("balances-hidden-number", "src/balances/openingbalances.cpp",
     "    return std::round(DocSo(text, 1000));",
     "    return std::round(DocSo(text, 100));",
     "sodudaunam-nap",
     "the opening balances store their hidden numbers as the shown value x 100", "BalancesModel"),
    ("balances-amount-32bit", "src/balances/openingbalances.cpp",
     "    return std::round(DocSo(text, 1000));",
     "    return double(qint32(std::round(DocSo(text, 1000))));",
     "sodudaunam-nap",
     "the opening balances pass their hidden numbers through a 32-bit integer", "BalancesModel"),
    ("balances-sides-swapped", "src/balances/openingdraft.cpp",
     "        f.insert(QLatin1String(opening::column(opening::Col(i)).twin), storedAmount(c[i]));",
     "        f.insert(QLatin1String(opening::column(opening::Col(i ^ 1)).twin), storedAmount(c[i]));",
     "sodudaunam-nap",
     "the opening balances' save stores a debit's hidden number as a credit and the other way", "BalancesModel"),
    ("balances-cancel-writes", "src/balances/frmsodudaunam.cpp",
     "    const balances::RestoreResult r = balances::restoreBackup(mRun.get(), draft_.carriedAtBackup);",
     "    balances::RestoreResult r;\n    r.ok = true;\n    r.restored = true;",
     "sodudaunam-nap",
     "\"Huỷ\" in the opening balances keeps what was typed", "BalancesModel"),
    ("balances-delete-takes-two", "src/balances/openingbalances.cpp",
     '    if (!w.begin({c.finance}) || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(c.finance)), {id}))\n'
     '        return w.fail(QStringLiteral("deleteRow"));\n    if (s.changes() != 1)',
     '    if (!w.begin({c.finance}) || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ? OR id = (SELECT min(id) FROM %1)")'
     '.arg(table(c.finance)), {id}))\n        return w.fail(QStringLiteral("deleteRow"));\n    if (s.changes() < 1)',
     "sodudaunam-nap",
     "an opening balance's delete takes the first row too", "BalancesModel"),
    ("balances-carry-not-told", "src/balances/openingbalances.cpp",
     "    w.result.staleCarry = staleCarry(c);\n    return w.commit({c.finance});\n}\n\nQStringList kindCaptions()",
     "    return w.commit({c.finance});\n}\n\nQStringList kindCaptions()",
     "sodudaunam-nap",
     "an opening balance saved in a year carried already does not say the carry is out of date", "BalancesModel"),
    ("stock-hidden-numbers", "src/materials/materials.cpp",
     "        const auto figure = [&](int c) { return DocSo(rs.valueAt(r, c).toString(), 1000); };",
     "        const auto figure = [&](int c) { return DocSo(rs.valueAt(r, c).toString(), 100); };",
     "vattudaunam-nap",
     "the opening stock's save stores its hidden numbers as the shown value x 100", "StockModel"),
    ("stock-value-not-derived", "src/materials/frmvattu.cpp",
     '        if (v != QLatin1String("S"))\n            grid->setColumnText(GiaTri, v);',
     '        if (v != QLatin1String("S") && col == DonGia)\n            grid->setColumnText(GiaTri, v);',
     "vattudaunam-nap",
     "a quantity typed in the opening stock leaves the row's value as it was", "StockModel"),
    ("stock-cancel-writes", "src/materials/frmvattu_edit.cpp",
     "    if (mMode == WindowMode::Edit) {\n        const int pos = Data1.absolutePosition();",
     "    if (mMode == WindowMode::Edit) {\n        cmdUpdate_Click();\n        return;\n    }\n"
     "    if (false) {\n        const int pos = Data1.absolutePosition();",
     "vattudaunam-nap",
     "\"Huỷ sửa\" in the opening stock saves the edit", "StockModel"),
    ("stock-delete-takes-two", "src/materials/frmvattu_edit.cpp",
     "    Data1.deleteCurrent();\n    if (Data1.eof() && Data1.recordCount() > 0)\n        Data1.moveLast();",
     # The view stands past the rows after a delete: the row that was next
     # is sought again by its place (a second delete on the view's own
     # standing never ran, and the fault was none).
     "    const int deletedAt = Data1.absolutePosition();\n    Data1.deleteCurrent();\n"
     "    if (deletedAt >= 0 && deletedAt < Data1.recordCount()) {\n        Data1.setAbsolutePosition(deletedAt);\n"
     "        Data1.deleteCurrent();\n    }\n"
     "    if (Data1.eof() && Data1.recordCount() > 0)\n        Data1.moveLast();",
     "vattudaunam-nap",
     "a row deleted from the opening stock takes the row after it too", "StockModel"),
    ("stock-ledger-quantity", "src/materials/materials.cpp",
     ' soluongton, strsoluongton, sotienvndton, strsotienvndton FROM %2 ORDER BY id")',
     ' sotienvndton, strsoluongton, sotienvndton, strsotienvndton FROM %2 ORDER BY id")',
     "vattudaunam-nap",
     "the ledger's opening rows, and the stock summary, take the value for the quantity", "StockModel"),
    ("stock-carry-not-told", "src/materials/materials.cpp",
     "    w.result.staleCarry = carrymark::stockOnly(carrymark::read(ctx.finance, ctx.year));\n",
     "",
     "vattudaunam-nap",
     "the opening stock saved in a year carried already does not say the carry is out of date", "StockModel"),
    ("budget-amount-32bit", "src/budget/budgetamounts.cpp",
     "    return std::round(DocSo(text, 1000));",
     "    return double(qint32(std::round(DocSo(text, 1000))));",
     "nscd-sua",
     "the budget report's hidden numbers pass through a 32-bit integer", "BudgetModel"),
    ("budget-total-not-summed", "src/budget/budgetlines.cpp",
     '        if (all || (cmp(m, "24") == 0 && notBefore00(t)))',
     "        if (all)",
     "nscd-sua",
     "a sub-item typed in a settlement leaves its item's total line as it was", "BudgetModel"),
    ("budget-cumulative-not-added", "src/budget/budgetrules.cpp",
     '            o.derived.insert(5, row[4].trimmed().isEmpty() ? row[7] : sumCells({row[4], row[7]}, QStringLiteral("+")));',
     "            o.derived.insert(5, row[4].trimmed().isEmpty() ? row[7] : row[4]);",
     "nscd-sua",
     "a settlement's figure becomes the cumulative figure without the figure before it", "BudgetModel"),
    ("budget-cancel-writes", "src/budget/frmNSCD_entry.cpp",
     "    if (cmdsua->text() == kCancelEdit) {\n        // Nothing typed reaches the report.\n",
     "    if (cmdsua->text() == kCancelEdit) {\n        cmdUpdate_Click();\n        return;\n    }\n    if (false) {\n",
     "nscd-sua",
     "\"Huỷ sửa\" in the budget report saves the edit", "BudgetModel"),
    ("asset-hidden-numbers", "src/assets/assetwriter.cpp",
     '        h.set(QLatin1String(f), DocSo(h.text(QStringLiteral("Str") + QLatin1String(f)), 1000));',
     '        h.set(QLatin1String(f), DocSo(h.text(QStringLiteral("Str") + QLatin1String(f)), 100));',
     "tscd-nap",
     "the asset writer stores an asset's hidden numbers (quantity, cost, depreciation, rate) as the shown value x 100",
     "AssetModel"),
    ("asset-edit-lost", "src/assets/assetwriter.cpp",
     '        if (!vouchers::writeRow(s, tscd, cols, h, QStringLiteral("ID")) || s.changes() != 1)',
     '        if (false)',
     "tscd-nap",
     "an asset saved again after an edit keeps the boxes of its first save", "AssetModel"),
    ("asset-delete-takes-two", "src/assets/assetwriter.cpp",
     '    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))), {id}))',
     '    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ? OR ID = (SELECT min(ID) FROM %1)")'
     '.arg(ctx.assets.qualify(QStringLiteral("TSCD"))), {id}))',
     "tscd-nap",
     "an asset's delete takes the first asset of the register too", "AssetModel"),
    # The voucher window's quick-entry style: a kind's frame made one line.
    ("quick-address-not-in-text", "src/vouchers/quickentry.cpp",
     '        desc += QStringLiteral(" - ") + f.address.text.trimmed();\n',
     "        desc += QString();\n",
     "nap-quick",
     "a quick entry's line leaves the address out of its description", "QuickModel"),
    ("quick-header-address", "src/vouchers/quickentry.cpp",
     '{QStringLiteral("Diachidienthoai"), f.address.text},',
     '{QStringLiteral("Diachidienthoai"), f.party.text},',
     "nap-quick",
     "a quick entry's header stores the person in the address", "QuickModel"),
    ("quick-default-item-lost", "src/vouchers/quickentry.cpp",
     'bool needsDefaultItem(const QString& code) { return is(code, "-NKPTM-NKPTG-',
     'bool needsDefaultItem(const QString& code) { return is(code, "-NKPTG-',
     "nap-quick",
     "funds from above typed in their frame get no budget item of their kind", "QuickModel"),
    ("quick-edit-keeps-old-line", "src/vouchers/quickentry.cpp",
     '    bool ok = tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + table) &&',
     '    bool ok = tx.ok() && s.exec(QStringLiteral("SELECT 1")) &&',
     "nap-quick",
     "a quick entry saved again after an edit keeps its old line beside the new one", "QuickModel"),
    # The voucher window beyond cash receipts: stock lines and their
    # postings, payments (VoucherLinesModel).
    ("voucher-stock-quantity-from-price", "src/vouchers/voucherwriter.cpp",
     '        amounts.storeInto(lines[i]);\n',
     '        amounts.storeInto(lines[i]);\n'
     '        if (!lines[i].text(QStringLiteral("strdongia")).isEmpty()) {\n'
     '            lines[i].set(QStringLiteral("strsoluong"), lines[i].text(QStringLiteral("strdongia")));\n'
     '            lines[i].set(QStringLiteral("soluong"), amounts[LineAmount::Price].stored());\n'
     '        }\n',
     "nap-line",
     "the voucher writer stores a stock line's quantity from its price box", "VoucherLinesModel"),
    ("voucher-edit-stock-rows-kept", "src/vouchers/voucherwriter.cpp",
     "    if ((oldStock || newStock) && !materials::deleteStockRows(ctx, id))",
     "    if (newStock && !req.edit && !materials::deleteStockRows(ctx, id))",
     "nap-line",
     "an edited voucher's stock ledger rows of its first save are left beside the new ones", "VoucherLinesModel"),
    ("stock-summary-stale-after-edit", "src/materials/stockpostings.cpp",
     "{&moved, also ? alsoRecompute : nullptr}",
     "{&moved, nullptr}",
     "nap-line",
     "the stock summary keeps a material an edit took out of the voucher (its rows not refreshed)", "VoucherLinesModel"),
    ("stock-issue-warehouse", "src/materials/stockpostings.cpp",
     '''{"tenkho", "ifnull(l.tendoituongno,'')", "ifnull(l.tendoituongco,'')"},''',
     '''{"tenkho", "ifnull(l.tendoituongno,'')", "ifnull(l.tendoituongno,'')"},''',
     "nap-line",
     "a stock issue's ledger row takes its warehouse from the debit side", "VoucherLinesModel"),
    ("stock-issue-as-receipt", "src/materials/stockpostings.cpp",
     '    {"soluongxuat", nullptr, "l.soluong"},',
     '    {"soluongnhap", nullptr, "l.soluong"},\n    {"soluongxuat", nullptr, "0"},',
     "nap-line",
     "a stock issue's quantity is written into the ledger's receipt column", "VoucherLinesModel"),
    ("voucher-payment-sides-swapped", "src/vouchers/vouchersummary.cpp",
     '        const QVariant no = l.value(QStringLiteral("matkno")), co = l.value(QStringLiteral("matkco"));',
     '        QVariant no = l.value(QStringLiteral("matkno")), co = l.value(QStringLiteral("matkco"));\n'
     '        if (co.toString() == QStringLiteral("1111"))\n            std::swap(no, co);',
     "nap-line",
     "a payment's summary lines take the till as their debit", "VoucherLinesModel"),
    # The voucher window's asset lines and their postings in the assets
    # file (VoucherAssetsModel).
    ("asset-type-pick-lost", "src/vouchers/frmnap_lines.cpp",
     "        DBGridchitietct->setColumnText(LoaiButToanTS, ListloaibuttoanTS->currentItem()->text());",
     "        DBGridchitietct->setColumnText(LoaiButToanTS, QString());",
     "nap-line",
     "a posting type picked from its list with F5 is lost from the line", "VoucherAssetsModel"),
    ("asset-delete-keeps-adjustment-row", "src/vouchers/voucherwriter.cpp",
     '                ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(nghm), {mov.first().value(QStringLiteral("ID"))}) &&',
     "                ok =",
     "nap-line",
     "a deleted voucher's cost adjustment leaves its movement row in the assets file", "VoucherAssetsModel"),
    ("asset-edit-keeps-dropped-rows", "src/vouchers/voucherwriter.cpp",
     "        if (link.isEmpty() || kept.contains(link))",
     "        if (!link.isEmpty() || kept.contains(link))",
     "nap-line",
     "an edit that takes an asset line away leaves its earlier movement row", "VoucherAssetsModel"),
    ("asset-adjustment-sign", "src/vouchers/assetpostings.cpp",
     '        const QString f = assetSide(no) ? QStringLiteral("nguyengiatang") : QStringLiteral("nguyengiagiam");',
     '        const QString f = assetSide(no) ? QStringLiteral("nguyengiagiam") : QStringLiteral("nguyengiatang");',
     "nap-line",
     "a cost adjustment on the asset's debit is posted as a cost decrease", "VoucherAssetsModel"),
    ("asset-receipt-cost-side", "src/vouchers/assetpostings.cpp",
     '        const QString f = assetSide(no) ? QStringLiteral("nguyengiatang") : QStringLiteral("nguyengiagiam");',
     '        const QString f = assetSide(no) || assetSide(co) ? QStringLiteral("nguyengiatang") : QStringLiteral("nguyengiagiam");',
     "nap-line",
     "a cost adjustment on the asset's credit side (a receipt's) is posted as a cost increase", "VoucherAssetsModel"),
    ("asset-wear-side", "src/vouchers/assetpostings.cpp",
     '        if (like(no, QStringLiteral("214*")))\n            setAmount(mov, QStringLiteral("sohaomongiam"), amount, amountText);',
     '        if (like(co, QStringLiteral("214*")))\n            setAmount(mov, QStringLiteral("sohaomongiam"), amount, amountText);',
     "nap-line",
     "a depreciation posting takes its side from the credit account (214 credited taken down)", "VoucherAssetsModel"),
    ("asset-wear-names-kind", "src/vouchers/assetpostings.cpp",
     '    if (!wear)\n        mov.set(QStringLiteral("LoaichitietNGHM"), type);',
     '    mov.set(QStringLiteral("LoaichitietNGHM"), type);',
     "nap-line",
     "a depreciation posting writes its type over the movement row's kind", "VoucherAssetsModel"),
    ("quick-bank-account-dropped", "src/vouchers/quickentry.cpp",
     '        l.set(QStringLiteral("SHtaikhoannganhangco"), f.ownAccount.text);',
     '        l.set(QStringLiteral("SHtaikhoannganhangco"), QString());',
     "nap-quick",
     "a quick payment from the bank leaves the unit's own account out of its line", "QuickPaymentModel"),
    ("quick-advance-party-side", "src/vouchers/quickentry.cpp",
     '        l.set(QStringLiteral("Tendoituongno"), vntext::equalNoCase(code, u"TUTM") ? f.party.text : f.name.text);',
     '        l.set(QStringLiteral("Tendoituongco"), vntext::equalNoCase(code, u"TUTM") ? f.party.text : f.name.text);',
     "nap-quick",
     "a quick cash advance puts its counterparty on the credit side", "QuickPaymentModel"),
    ("quick-payment-item-lost", "src/vouchers/quickentry.cpp",
     '        budget(is(code, "-GTTM-GTTG-"));',
     '        (void)budget;',
     "nap-quick",
     "a quick payment of a budget expense stores no budget item", "QuickPaymentModel"),
    # The catalogue windows: the banks' list.
    ("bank-abbreviation-lost", "src/catalogs/banks.cpp",
     "    catalogrow::put(row, v, fieldName);\n",
     "    catalogrow::put(row, v, fieldName);\n    row.values[Abbreviation] = QString();\n",
     "nganhang",
     "a bank saved loses its abbreviation", "BankModel"),
    ("bank-layout-lost", "src/catalogs/banks.cpp",
     "    catalogrow::put(row, v, fieldName);\n",
     "    catalogrow::put(row, v, fieldName);\n    row.values[Layout] = QString();\n",
     "nganhang",
     "a bank saved loses its payment-order layout", "BankModel"),
    ("bank-edit-unchanged", "src/catalogs/catalogframe_ui.cpp",
     "    for (const CatalogColumn& c : columns_)\n        if (!vntext::equalNoCase(",
     "    for (const CatalogColumn& c : columns_.mid(0, 1))\n        if (!vntext::equalNoCase(",
     "nganhang",
     "a bank's edit that keeps its name is taken for no change and not saved", "BankModel"),
    ("catalog-delete-takes-two", "src/catalogs/catalogwrite.cpp",
     'DELETE FROM %1 WHERE id = ?").arg(t), {id})',
     'DELETE FROM %1 WHERE id = ? OR id = (SELECT max(id) FROM %1 WHERE id < ?1)").arg(t), {id})',
     "nganhang",
     "a catalogue row's delete takes the row before it too", "BankModel"),
    # The catalogue windows: units and departments.
    ("unit-treasury-lost", "src/catalogs/units.cpp",
     "    catalogrow::put(row, v, fieldName);\n",
     "    catalogrow::put(row, v, fieldName);\n    row.values[Treasury] = QString();\n",
     "phongban",
     "a unit saved loses its treasury code", "UnitModel"),
    ("unit-sector-abbreviation", "src/catalogs/frmphongban.cpp",
     "    if (box == Mloaidonvi || box == Mkhoidonvi) {\n        replaceAbbreviation(",
     "    if (box == Mloaidonvi) {\n        replaceAbbreviation(",
     "phongban",
     "a unit's sector typed by its abbreviation is stored as typed", "UnitModel"),
    # The catalogue windows: the chart of accounts and the material kinds.
    ("account-group-level-unchecked", "src/catalogs/accounts.cpp",
     'const QString groupLevel = levels.contains(level, Qt::CaseInsensitive) ? level : QStringLiteral("3");',
     'const QString groupLevel = level;',
     "taikhoan",
     "an account's edit gives its group a level outside 4 to 7 as typed, not \"3\"", "AccountModel"),
    ("account-group-wider", "src/catalogs/accounts.cpp",
     "const QString prefix = group->code.trimmed().left(3);",
     "const QString prefix = group->code.trimmed().left(2);",
     "taikhoan",
     "an account's edit writes its settings to every account of its first two characters", "AccountModel"),
    ("account-new-flags-lost", "src/catalogs/frmtaikhoan.cpp",
     "        if (adding) {\n",
     "        if (false) {\n",
     "taikhoan",
     "a new account is stored without the detail flags ticked for it", "AccountModel"),
    ("kind-edit-name-lost", "src/catalogs/frmtaikhoan.cpp",
     "    const QString name = Mtentaikhoan->text();",
     "    const QString name = adding ? Mtentaikhoan->text() : Data1->text(QStringLiteral(\"Tentaikhoan\"));",
     "loaivattu",
     "an edit of a code list's row keeps the name it had", "MaterialKindModel"),
    ("kind-unit-lost", "src/catalogs/frmtaikhoan.cpp",
     "        values << Mdonvitinh->text();",
     "        values << QString();",
     "loaivattu",
     "a material kind is stored without its unit", "MaterialKindModel"),
    # The catalogue windows: the counterparties.
    ("counterparty-unit-id-lost", "src/catalogs/counterparties.cpp",
     "unit.isEmpty() ? QVariant(qlonglong(0)) : idOf(v.idphongban),",
     "QVariant(qlonglong(0)),",
     "doituong",
     "a counterparty is stored without the id of its unit", "CounterpartyModel"),
    ("counterparty-edit-abbreviation-lost", "src/catalogs/frmdoituong.cpp",
     '            same(chutat, Data1->text(QStringLiteral("chutat")))) {',
     "            true) {",
     "doituong",
     "a counterparty's edit that changes only its abbreviation is taken for no change and not saved", "CounterpartyModel"),
    ("counterparty-kind-abbreviation", "src/catalogs/frmdoituong.cpp",
     "    } else if (box == Mphongban || box == Mloaidoituong) {",
     "    } else if (box == Mphongban) {",
     "doituong",
     "a counterparty's kind typed by its abbreviation is stored as typed", "CounterpartyModel"),
    ("counterparty-abbreviation-ends-name", "src/catalogs/counterparties.cpp",
     "    if (!chutat.isEmpty() && vntext::fold(LamSachChuoi(tendoituong)).endsWith(vntext::fold(chutat)))",
     "    if (false)",
     "doituong",
     "a counterparty's abbreviation with which its name ends is taken", "CounterpartyModel"),
    # The catalogue windows: the currencies.
    ("currency-rate-number-lost", "src/catalogs/frmloaitien.cpp",
     "    const double value = DocSo(rate, 1000);",
     "    const double value = 0;",
     "loaitien",
     "a currency is stored with its rate's text but a rate of 0", "CurrencyModel"),
    ("currency-place-kept", "src/catalogs/frmloaitien.cpp",
     "    row.place = place;",
     "    row.place = QString();",
     "loaitien",
     "a currency saved keeps the place typed: the list is not renumbered", "CurrencyModel"),
    # The small code lists: the unit blocks (numbered) and the counterparty
    # kinds (alphabetical).
    ("unit-block-place-unchecked", "src/mainwindow/frmkhoidonvi.cpp",
     "    if (!positionValid())\n        return;\n",
     "",
     "khoidonvi",
     "a unit block's place that is no positive number is saved, not refused", "UnitBlockModel"),
    ("unit-block-empty-place-before-last", "src/mainwindow/frmkhoidonvi.cpp",
     "const QString place = Mmatt->text().trimmed().isEmpty() ? QString::number(rowCount() + 1)",
     "const QString place = Mmatt->text().trimmed().isEmpty() ? QString::number(rowCount())",
     "khoidonvi",
     "a unit block saved with no place goes before the last row, not after it", "UnitBlockModel"),
    ("counterparty-kind-edit-abbreviation-lost", "src/mainwindow/frmloaidoituong.cpp",
     "    if (writeAbbr) {\n",
     "    if (writeAbbr && adding) {\n",
     "loaidoituong",
     "a counterparty kind's edit stores its name but not the abbreviation typed", "CounterpartyKindModel"),
    ("catalog-cancel-writes", "src/catalogs/catalogframe_ui.cpp",
     "        QWidget* w = cancelFocus();\n        backToView();\n",
     "        QWidget* w = cancelFocus();\n        save();\n        backToView();\n",
     "loaidoituong",
     "\"Huỷ\" in a catalogue window saves what was typed", "CounterpartyKindModel"),
    # The asset kinds of the code editor and the state budget codes.
    ("asset-kind-rate-thousandths-lost", "src/catalogs/frmtaikhoan.cpp",
     "values << Msonhom->text().trimmed() << DocSo(Msonhom->text(), 1000);",
     "values << Msonhom->text().trimmed() << DocSo(Msonhom->text(), 1);",
     "loaits",
     "an asset kind's rate is stored as its text and the number itself, not times 1000", "AssetKindModel"),
    ("asset-kind-edit-rate-lost", "src/catalogs/frmtaikhoan.cpp",
     "        if (isAssetKindList()) {\n            cols << QStringLiteral(\"strtylehaomon\")",
     "        if (isAssetKindList() && adding) {\n            cols << QStringLiteral(\"strtylehaomon\")",
     "loaits",
     "an asset kind's edit keeps the rate it had, not the rate typed", "AssetKindModel"),
    ("asset-kind-code-digit-unchecked", "src/catalogs/accounts.cpp",
     "return !c.isEmpty() && c.at(0) >= u'1' && c.at(0) <= u'9';",
     "return !c.isEmpty();",
     "loaits",
     "an asset kind's code that does not begin with a digit 1 to 9 is taken", "AssetKindModel"),
    ("budget-code-delete-unasked", "src/catalogs/frmMLNSNN.cpp",
     "    if (!lookup::KiemTraDaDung(run(), baseStatement1(), v1, baseStatement2(), v2).isEmpty()) {",
     "    if (false) {",
     "mlnsnn",
     "a budget code pair the accounts use is deleted without the question", "BudgetCodeModel"),
    ("budget-code-edit-name-unchanged", "src/catalogs/frmMLNSNN.cpp",
     "same = !pairChanged && vntext::equalNoCase(Mchitieu->text(), storedName) && !abbrChanged &&",
     "same = !pairChanged && !abbrChanged &&",
     "mlnsnn",
     "a budget code's edit that changes only its name is taken for no change and not saved", "BudgetCodeModel"),
    # The year-end carry to the next year: no window of its own (the main
    # window's menus); the window named is the one the carried rows show in.
    ("carry-credit-balances-lost", "src/yearend/carryforward.cpp",
     '" SELECT max(v, 0), max(-v, 0), max(f, 0), max(-f, 0), "',
     '" SELECT max(v, 0), max(v, 0), max(f, 0), max(-f, 0), "',
     "sodudaunam",
     "the carry of the balances writes a credit balance as nothing on either side", "CarryModel"),
    ("carry-digits-ignored", "src/yearend/carryforward.cpp",
     "                a.digits = std::max(3, it->carriedBalance.toInt());",
     "                a.digits = 3;",
     "sodudaunam",
     "the carry of the balances takes every account under its first three figures, whatever the chart's carry count", "CarryModel"),
    ("carry-stock-added-to", "src/yearend/carryforward.cpp",
     '    if (!s.exec(QStringLiteral("DELETE FROM ") + stock) ||',
     "    if (false ||",
     "vattudaunam",
     "the carry of the stock adds to the next year's opening stock instead of replacing it", "CarryModel"),
    ("carry-replaced-balances-not-kept", "src/yearend/carryforward.cpp",
     "    if (before.toLongLong() > 0) {",
     "    if (before.toLongLong() > 1) {",
     "sodudaunam",
     "the carry of the balances keeps no copy of a next year's single balance it replaces", "CarryModel"),
    # The user list and what its rights let a user write after logging in.
    ("user-edit-password-not-saved", "src/catalogs/frmloaitien.cpp",
     "    const bool newPassword = adding || passwordTyped_;",
     "    const bool newPassword = adding;",
     "nguoidung",
     "a password changed under \"Sửa\" is not saved: the user logs in with the old one only", "UserModel"),
    ("user-assets-view-box-gives-entry", "src/catalogs/frmloaitien.cpp",
     '    area("T", viewAssets, enterAssets);',
     '    area("T", viewAssets, enterAssets || viewAssets);',
     "nguoidung",
     "the box \"Xem tài sản\" gives the right to enter assets", "UserModel"),
    ("rights-view-only-writes", "src/core/rights.cpp",
     "    if (one ? holds(rightsText, a + u's') : holds(rightsText, QStringLiteral(\"s\")))",
     "    if (one ? holds(rightsText, a + u's') || holds(rightsText, a + u'x') : holds(rightsText, QStringLiteral(\"s\")))",
     "nguoidung",
     "a user who may only view an area writes in it", "UserModel"),
    # The generated years of every unit kind (GeneratedYears: the normal
    # suite's seeds of each kind): period ends, closing vouchers, the
    # consolidation of the units below, the asset report by kind.
    ("half-year-ends-29-06", "src/core/dates.cpp",
     '        {u"6 tháng đầu năm", u"01/01", u"30/06"},',
     '        {u"6 tháng đầu năm", u"01/01", u"29/06"},',
     "nscd-sua",
     "the first half-year ends on 29/06: the postings of 30/06 are left out of its forms", "GeneratedYears"),
    ("closing-debits-wrong-fund", "src/budget/budgetsave.cpp",
     'v.lines << ClosingLine{v.groups.at(0), QStringLiteral("461"),',
     'v.lines << ClosingLine{v.groups.at(0), QStringLiteral("466"),',
     "nscd-sua",
     "the closing voucher of an own settlement debits the spending to the assets' fund (466), not 461", "GeneratedYears"),
    ("consolidation-skips-last-unit", "src/budget/consolidate.cpp",
     "    for (const auto& [key, candidates] : groups) {\n",
     "    for (const auto& [key, candidates] : groups) {\n        if (&key == &groups.rbegin()->first)\n            continue;\n",
     "nscd-sua",
     "the consolidation leaves out the reports of the last unit it gathers", "GeneratedYears"),
    ("asset-report-sums-sibling-kinds", "src/budget/budgetfill.cpp",
     "        run(sums, {code, layout.valueAt(r, 1), vntext::jetPatternToLike(QString(code + u'*'))});",
     "        run(sums, {code, layout.valueAt(r, 1), vntext::jetPatternToLike(QString(code.left(std::max<int>(1, int(code.size()) - 1)) + u'*'))});",
     "nscd-sua",
     "the asset report's line of a kind sums the assets of the kinds beside it (its code less its last digit)", "GeneratedYears"),
    # Faults chosen from the program's code alone (not from the tests), one
    # or more of each kind the generated data most easily passes by: month
    # ends, a voucher's seventh line, decimals, half-year and cumulative
    # columns, sub-items at the carry, assets after a movement, renames.
    # Those of windows without a model test of their own name the year
    # generator (GeneratedYears) when it fills, closes or carries them.
    ("date-month-last-day-refused", "src/core/dates.cpp",
     "    if (month < 1 || month > 12 || day < 1 || day > lastDayOfMonth(month, p.year.toInt()))",
     "    if (month < 1 || month > 12 || day < 1 || day >= lastDayOfMonth(month, p.year.toInt()))",
     "nap-line",
     "a date on the last day of its month is refused as no date", "VoucherModel"),
    ("date-leap-day-refused", "src/core/dates.cpp",
     "    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;",
     "    return y % 400 == 0;",
     "nap-line",
     "29 February of a leap year is refused as no date", "VoucherModel"),
    ("period-fourth-quarter-ends-dec-30", "src/core/dates.cpp",
     '{u"Quý IV", u"01/10", u"31/12"}',
     '{u"Quý IV", u"01/10", u"30/12"}',
     "nscd-sua",
     "the fourth quarter's report leaves out what was posted on 31 December", "GeneratedYears"),
    ("carry-balances-end-dec-30", "src/yearend/carryforward.cpp",
     'year + QStringLiteral("1231")',
     'year + QStringLiteral("1230")',
     "nap-line",
     "the year-end carry of balances leaves out what was posted on 31 December", "GeneratedYears"),
    ("voucher-edit-loads-six-lines", "src/vouchers/voucherwriter.cpp",
     '                                      QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid, id")',
     '                                      QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid, id LIMIT 6")',
     "nap-two",
     "a saved voucher opened for an edit shows its first six lines only (the rest lost at the save)", "VoucherModel"),
    ("voucher-seventh-line-amount-unstored", "src/vouchers/voucherwriter.cpp",
     "    for (int i = 0; i < lines.size(); ++i) {\n        const LineAmounts& amounts = typed[i].amounts;",
     "    for (int i = 0; i < qMin<qsizetype>(lines.size(), 6); ++i) {\n        const LineAmounts& amounts = typed[i].amounts;",
     "nap-two",
     "the voucher writer stores the amounts of the first six lines only, and totals those", "VoucherModel"),
    ("stock-opening-typed-decimals-cut", "src/materials/frmvattu.cpp",
     "        grid->setColumnText(col, ChenDauCham(t));",
     "        grid->setColumnText(col, ChenDauCham(t.section(u',', 0, 0)));",
     "vattudaunam-nap",
     "a price, quantity or value typed with decimals in the opening stock loses them", "StockModel"),
    ("stock-opening-stored-whole", "src/materials/materials.cpp",
     "        const auto figure = [&](int c) { return DocSo(rs.valueAt(r, c).toString(), 1000); };",
     "        const auto figure = [&](int c) { return double(qint64(DocSo(rs.valueAt(r, c).toString(), 1))) * 1000; };",
     "vattudaunam-nap",
     "the opening stock's save stores its price and quantity without their decimals", "StockModel"),
    ("voucher-foreign-amount-whole", "src/vouchers/voucherlines.cpp",
     "                            : shownText(quotientToHundredths(amount(a), amount(b)), 2);",
     "                            : shownText(quotientToHundredths(amount(a), amount(b)), 0);",
     "nap-two",
     "a foreign amount worked out from the amount and the rate is rounded to whole units", "VoucherModel"),
    ("period-second-half-from-june", "src/core/dates.cpp",
     '{u"6 tháng cuối năm", u"01/07", u"31/12"}',
     '{u"6 tháng cuối năm", u"01/06", u"31/12"}',
     "nscd-sua",
     "the second half-year's report takes June in too", "GeneratedYears"),
    ("cumulative-shortest-report-first", "src/budget/reportcover.cpp",
     "    if (a.end != b.end)\n        return a.end > b.end;",
     "    if (a.end != b.end)\n        return a.end < b.end;",
     "nscd-sua",
     "the cumulative column sums the shortest earlier report of a start day, leaving out the months after it",
     "GeneratedYears"),
    ("cumulative-takes-period-itself", "src/budget/budgetprefill.cpp",
     "        cutoff_ = d.firstMmdd();",
     "        cutoff_ = d.lastMmdd();",
     "nscd-sua",
     "the cumulative column counts earlier reports that end within the period itself", "GeneratedYears"),
    ("carry-budget-subitems-merged", "src/yearend/carryforward.cpp",
     '        {"MLNSNN", "mucNSNN, tieumucNSNN"},',
     '        {"MLNSNN", "mucNSNN"},',
     "sodudaunam-nap",
     "the year-end carry of an account kept by budget item merges the item's sub-items", "GeneratedYears"),
    ("carry-budget-item-subitem-swapped", "src/yearend/carryforward.cpp",
     '" SHtaikhoannganhang, mucNSNN, tieumucNSNN)"',
     '" SHtaikhoannganhang, tieumucNSNN, mucNSNN)"',
     "sodudaunam-nap",
     "the year-end carry writes a balance's budget sub-item as its item and the other way", "GeneratedYears"),
    ("asset-wear-decrease-ignored", "src/core/assetcalc.cpp",
     "        const double accumDepr = depreciation + deprIn - deprOut;",
     "        const double accumDepr = depreciation + deprIn;",
     "nap-two",
     "an asset's accumulated wear keeps what a decrease took off", "VoucherAssetsModel"),
    ("asset-residual-from-row-wear", "src/core/assetcalc.cpp",
     "        r.setNumber(k.residual, costEnd - accumDepr);",
     "        r.setNumber(k.residual, costEnd - deprIn);",
     "tscd-nap",
     "an asset's residual value takes off only the wear of its last movement", "AssetModel"),
    ("asset-cost-of-last-movement", "src/core/assetcalc.cpp",
     "    asset.setNumber(t.cost, c.num(k.costEnd.num));",
     "    asset.setNumber(t.cost, c.num(k.costIn.num));",
     "tscd-nap",
     "an asset's year-end cost is its last movement's cost instead of the cost held", "VoucherAssetsModel"),
    ("unit-rename-credit-side-kept", "src/catalogs/units.cpp",
     '            nameOnly(File::Finance, "chitietct", "tenphongbanco"),\n',
     "",
     "phongban",
     "a unit renamed keeps its old name on the credit side of the voucher lines", "UnitModel"),
    ("counterparty-rename-balances-kept", "src/catalogs/counterparties.cpp",
     '    t << withUnit("sodudaunam", "tendoituong", "tenphongban") << nameOnly("sodudaunam", "tendoituong")\n      << ',
     "    t << ",
     "doituong",
     "a counterparty renamed keeps its old name in the opening balances", "CounterpartyModel"),
    ("bank-rename-balances-kept", "src/catalogs/banks.cpp",
     'rename.targets = {pair("sodudaunam", QString()), pair(',
     "rename.targets = {pair(",
     "nganhang",
     "a bank account renamed keeps its old name and number in the opening balances", "BankModel"),
    ("budget-code-rename-name-kept", "src/catalogs/budgetcodes.cpp",
     '                                     {QStringLiteral("chitieu") + sfx, kn}};',
     "};",
     "mlnsnn",
     "a budget code pair carried into the accounts leaves their budget item's old name", "BudgetCodeModel"),
    ("material-replace-opening-stock-kept", "src/datafiles/replace.cpp",
     '        r.set(\'F\', F, QStringLiteral("VattuHHdaunam"), QStringLiteral("tenVTTS"), o, n);\n',
     "",
     "loaivattu",
     "a material replaced throughout the data keeps its old name in the opening stock", "MaterialModel"),
    ("replace-matches-untrimmed", "src/datafiles/replace.cpp",
     'QStringLiteral(" = ? WHERE trim(") +\n                       field + QStringLiteral(") = ?")',
     'QStringLiteral(" = ? WHERE (") +\n                       field + QStringLiteral(") = ?")',
     "loaivattu",
     "a value replaced throughout the data is not found where it is stored with blanks around it", "MaterialModel"),
    ("replace-catalogue-twinned", "src/datafiles/replace.cpp",
     "            twin = r.s.scalar(sql, p).toLongLong() > 0;",
     "            twin = r.s.scalar(sql, p).toLongLong() > 1;",
     "loaivattu",
     "a catalogue row replaced by a value another row holds stays beside it, a twin", "MaterialModel"),
    ("material-replace-catalogue-kept", "src/datafiles/replace.cpp",
     '        renameCatalogue(r, R, QStringLiteral("loaivattu"), QStringLiteral("trim(tenVT)"), QStringLiteral("tenVT = ?"), {n}, o, n);\n',
     "",
     "loaivattu",
     "a material replaced throughout the data keeps its old name in the material kinds' list", "MaterialModel"),
    ("closing-credit-unit-on-debit", "src/budget/closingvoucher.cpp",
     '            l.set(QStringLiteral("Tenphongbanco"), d.partyCredit);',
     '            l.set(QStringLiteral("Tenphongbanno"), d.partyCredit);',
     "nscd-sua",
     "a closing voucher's line puts its credit side's unit on the debit side", "GeneratedYears"),
    ("fill-b07-items-above-24-lost", "src/budget/budgetfill.cpp",
     "QStringLiteral(\"mucNSCD <> '22' AND mucNSCD <> '24'\")",
     "QStringLiteral(\"mucNSCD <> '22' AND mucNSCD < '24'\")",
     "nscd-sua",
     "the grassroots settlement filled from the accounts leaves out the items after 24", "GeneratedYears"),
    ("rights-any-write-letter", "src/core/rights.cpp",
     "    if (one ? holds(rightsText, a + u's') : holds(rightsText, QStringLiteral(\"s\")))",
     "    if (holds(rightsText, QStringLiteral(\"s\")))",
     "nap-line",
     "a user with the right to write one area (accounts, assets, budget) may write every other", "UserModel"),
    ("consolidation-item-21-left-out", "src/budget/consolidate.cpp",
     "\" FROM %3 g WHERE %4 AND g.masomuc >= '01' AND g.masomuc <= '21'\"",
     "\" FROM %3 g WHERE %4 AND g.masomuc >= '01' AND g.masomuc < '21'\"",
     "nscd-sua",
     "the consolidated report's per-unit items leave out item 21", "GeneratedYears"),
    ("register-kind-filter-prefix", "src/budget/budgetregister.cpp",
     "        l.params << likeLiteral(filter.reportKind.left(5), false, true);",
     "        l.params << likeLiteral(filter.reportKind.left(3), false, true);",
     "nscd-sua",
     "the register's filter by report kind lists the kinds that share its first three letters too", "BudgetRegisterModel"),
    # Chosen from the register's and the periods' code: the list's filter,
    # the report the list comes back to, the earlier reports a cumulative
    # figure adds, the periods that carry the balance at the start.
    ("register-period-filter-prefix", "src/budget/budgetregister.cpp",
     '        where << QStringLiteral("(kybaocao = ?)");\n        l.params << filter.period;',
     '        where << QStringLiteral("(kybaocao LIKE ? ESCAPE \'\\\\\')");\n'
     '        l.params << likeLiteral(filter.period, false, true);',
     "nscd-sua",
     "the register's filter by period lists the periods whose names begin with it too (\"Quý I\" with \"Quý II\")",
     "BudgetRegisterModel"),
    ("register-unit-name-from-start", "src/budget/budgetregister.cpp",
     "        l.params << likeLiteral(filter.unitName, true, true);",
     "        l.params << likeLiteral(filter.unitName, false, true);",
     "nscd-sua",
     "the register's filter by unit name finds the text only at the start of the name", "BudgetRegisterModel"),
    ("register-filter-forgets-report", "src/budget/frmNSCD_filter.cpp",
     "    if (Data1.recordCount() > 0 && mIdBaoCaoSoNhap > 0)\n        findReport(mIdBaoCaoSoNhap);",
     "    if (false)\n        findReport(mIdBaoCaoSoNhap);",
     "nscd-sua",
     "the register's list reopened by its filter stands on its first report, not on the one it was left on",
     "BudgetRegisterModel"),
    ("register-unsettled-lists-all", "src/budget/budgetregister.cpp",
     '        where << QStringLiteral("(IDphongban > 0)");',
     '        where << QStringLiteral("(IDphongban >= 0)");',
     "nscd-sua",
     "the register's filter of the units that have not settled lists the settled reports too",
     "BudgetRegisterModel"),
    ("cumulative-year-end-takes-no-earlier", "src/budget/budgetprefill.cpp",
     '    const bool fromJan1 = d.firstMmdd() == QLatin1String("0101");',
     '    const bool fromJan1 = d.firstMmdd() == QLatin1String("0101") || d.lastMmdd() == QLatin1String("1231");',
     "nscd-sua",
     "the cumulative figure of a period ending on 31 December takes none of the year's earlier reports",
     "BudgetModel"),
    ("opening-carried-any-period", "src/budget/budgetrules.cpp",
     "    } else if (col == 4 && periodStartsInJanuary(c.period)) {",
     "    } else if (col == 4 && (periodStartsInJanuary(c.period) || !c.period.isEmpty())) {",
     "nscd-sua",
     "the balance at the start typed in a period after January is carried into its cumulative columns too",
     "BudgetModel"),
    # The backup into a chosen folder and its restore (the model keys no
    # window of its own: the key fuzzer's window is only a place holder).
    ("restore-set-last-file-kept", "src/startup/backupset.cpp",
     "    for (int i = 0; i < steps.size(); ++i)\n        if (!datafiles::replaceFileInUse(",
     "    for (int i = 0; i + 1 < steps.size(); ++i)\n        if (!datafiles::replaceFileInUse(",
     "nap-line",
     "a restore of a backup set (and its undo) puts back every file but the last: the assets file in use stays as it was", "BackupModel"),
    ("restore-set-checked-by-size-only", "src/datafiles/backupfolder.cpp",
     "    const backupset::SetCheck check = backupset::checkSet(record, names, true);",
     "    const backupset::SetCheck check = backupset::checkSet(record, names, false);",
     "nap-line",
     "the check of a backup set before its restore compares each file's size and change counter only: a set changed in place is offered (its question asked) before the copy refuses it", "BackupModel"),
    ("backup-any-fewer-vouchers-refused", "src/datafiles/exitwork.cpp",
     "    if (isFinanceFile(target) && 8 * tgt.keyRows > 10 * src.keyRows) {",
     "    if (isFinanceFile(target) && tgt.keyRows > src.keyRows) {",
     "nap-line",
     "the backup refuses to write over a set that holds any more vouchers than the finance file in use, not only a fifth more", "BackupModel"),
]


def run(cmd, cwd=None, log=None):
    out = subprocess.run(cmd, cwd=cwd, shell=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if log:
        with open(log, "a") as f:
            f.write(out.stdout)
    return out.returncode, out.stdout


def sync(scratch):
    if IN_PLACE:
        return REPO
    # A file is copied only when it differs, and gets the time of the copy:
    # the build sees a mutation's file put back as changed.
    src = os.path.join(scratch, "src")
    skip = re.compile(r"^(build|fuzz-|\.git)")
    for top, dirs, files in os.walk(REPO):
        rel = os.path.relpath(top, REPO)
        if rel == ".":
            dirs[:] = [d for d in dirs if not skip.match(d)]
        os.makedirs(os.path.join(src, rel), exist_ok=True)
        for name in files:
            a, b = os.path.join(top, name), os.path.join(src, rel, name)
            if os.path.islink(a) or (os.path.exists(b) and filecmp.cmp(a, b, shallow=False)):
                continue
            shutil.copyfile(a, b)
            shutil.copymode(a, b)
    return src


# A command that runs another with the copy shown at the repository's own
# path (--show-at): the copy then builds as the repository itself does, and a
# compiler cache that serves the repository's builds serves it whole (the
# precompiled headers name their files by full path).
SHOW_AT = None
# A build folder of the repository itself, where each fault is planted in
# place and put back after its run (--in-place).
IN_PLACE = None


def inside(scratch):
    """The copy's path as the commands see it."""
    if IN_PLACE:
        return REPO
    return REPO if SHOW_AT else os.path.join(scratch, "src")


def shown(scratch, cmd):
    if not SHOW_AT:
        return cmd
    return f"{SHOW_AT} '{scratch}/src' bash -c {shlex.quote(cmd)}"


def build_dir(scratch, sanitize):
    if IN_PLACE:
        return IN_PLACE
    # Inside the copy, where a build of the sources lies.
    return os.path.join(inside(scratch), "build-asan" if sanitize else "build")


def build(scratch, log, sanitize, targets="ui_tests model_tests jet3convert"):
    b = build_dir(scratch, sanitize)
    # Each source compiled alone: a mutation then rebuilds its one file, not
    # the bundle of its folder, and the compiler's cache serves the rest.
    cached = os.path.join(scratch, "src", os.path.relpath(b, inside(scratch)), "CMakeCache.txt")
    if not IN_PLACE and (not os.path.exists(cached) or "DORVANEL_UNITY:BOOL=OFF" not in open(cached).read()):
        kind = "-DCMAKE_BUILD_TYPE=Debug -DDORVANEL_SANITIZE=ON" if sanitize else "-DCMAKE_BUILD_TYPE=RelWithDebInfo"
        cache = " -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" if shutil.which("ccache") else ""
        rc, out = run(shown(scratch, f"cmake -S '{inside(scratch)}' -B '{b}' -G Ninja {kind} -DDORVANEL_BENCH=OFF "
                                     f"-DDORVANEL_UNITY=OFF{cache}"),
                      log=log)
        if rc != 0:
            return False
    rc, out = run(shown(scratch, f"cmake --build '{b}' -j3 --target {targets}"), log=log)
    return rc == 0


def seeded(scratch, prefix, script, args, log, sanitize, env=""):
    """A seeded long run (keyfuzz.sh, genyears.sh) in the build, its logs
    beside it: exit code, output, seconds taken."""
    b = build_dir(scratch, sanitize)
    tag = prefix.lower()
    env = f"{prefix}_BUILD='{b}' {prefix}_LOGS='{b}/{tag}-logs' {env}"
    start = time.time()
    rc, out = run(shown(scratch, f"{env} '{inside(scratch)}/scripts/{script}' {args}"), log=log)
    return rc, out, int(time.time() - start)


def fuzz(scratch, window, seconds, seed, log, sanitize):
    rc, out, took = seeded(scratch, "KEYFUZZ", "keyfuzz.sh", f"{seconds} {seed} {window}", log, sanitize)
    lines = out.strip().splitlines()
    first = next((l for l in lines if l.startswith("keyfuzz: failure")), "")
    why = next((l for l in lines if re.match(r"^(keyfuzz: [a-z-]+ seed|.*ERROR: AddressSanitizer|.*runtime error:)", l)), "")
    m = re.search(r"after (\d+) sequences", first) or re.search(r"keyfuzz: (\d+) sequences", out)
    return rc != 0, took, m.group(1) if m else "?", (why or first or (lines[-1] if lines else "")).strip()


def model(scratch, suite, seconds, seed, log, sanitize):
    """The model test `suite` on the mutant for `seconds` (its shrinking
    within them): caught, seconds, sequences run, the failure and the
    shortest sequence printed."""
    b = build_dir(scratch, sanitize)
    env = f"MODEL_BUILD='{b}' MODEL_LOGS='{b}/modelcheck-logs' MODEL_SHRINK={max(10, seconds // 2)}"
    start = time.time()
    rc, out = run(shown(scratch, f"{env} '{inside(scratch)}/scripts/modelcheck.sh' {seconds} {seed} {suite}"), log=log)
    took = int(time.time() - start)
    lines = out.strip().splitlines()
    why = next((l for l in lines if re.match(r"^modelcheck: \S+ MODEL_SEED=\d+ failed", l)), "")
    found = re.search(r"failed after (\d+) s \(found in sequence (\d+), shrunk in (\d+) s\)", why)
    m = re.search(r"modelcheck: \S+: (\d+) sequences", out)
    seqs = found.group(2) if found else (m.group(1) if m else "?")
    body = []
    on = False
    for l in lines:
        if l.startswith("TEST_F("):
            on = True
        if on:
            body.append(l)
            if l == "}":
                break
    commands = sum(1 for l in body if "std::make_shared<" in l)
    detail = (f"found at {int(found.group(1)) - int(found.group(3))} s in sequence {found.group(2)}, shrunk to "
              f"{commands} command(s) in {found.group(3)} s" if found else "")
    return rc != 0, took, seqs, why.strip(), detail, "\n".join(body)


# The year generator's test, run as a model test of its own: a fault it
# reports is caught as a model test's is.
YEARS = "GeneratedYears"


def years(scratch, seconds, seed, log, sanitize):
    """The year generator (scripts/genyears.sh, every unit kind, one process)
    on the mutant for `seconds`: caught, seconds, years run, its first finding."""
    rc, out, took = seeded(scratch, "GENYEAR", "genyears.sh", f"{seconds} {seed}", log, sanitize,
                           f"GENYEAR_BATCH={seconds}")
    lines = out.strip().splitlines()
    m = re.search(r"genyear: (?:failure after )?(\d+) years", out)
    why = next((l for l in lines if re.match(r"^genyear: (?!failure after|\d+ years)", l)), "")
    replay = ""
    # The test's first failure, from the log kept: what it found wrong, and
    # the kind and seed whose year it was (the replay line names the last run).
    kept = re.search(r"\), log (\S+)", out)
    if kept and os.path.exists(kept.group(1)):
        log_lines = open(kept.group(1), errors="replace").read().splitlines()
        at = next((i for i, l in enumerate(log_lines) if l.endswith(": Failure")), None)
        if at is not None:
            body = []
            for l in log_lines[at + 1:]:
                if l.startswith("Google Test trace:"):
                    break
                if not re.match(r"^(Value of|  Actual|Expected)", l):
                    body.append(l.strip())
            why = " ".join(body[:3])
            trace = next((l for l in log_lines[at:] if "GENYEAR_SEED=" in l and ": GENYEAR_KIND=" in l), "")
            replay = trace.split(": ", 1)[1].strip() if trace else ""
    return rc != 0, took, m.group(1) if m else "?", why.strip(), replay


def read_results():
    """The rows of the two tables (the model tests', the key fuzzer's) and
    the shortest sequences, as the file holds them."""
    model_rows, fuzz_rows, sequences = {}, {}, {}
    if not os.path.exists(RESULTS):
        return model_rows, fuzz_rows, sequences
    text = open(RESULTS).read()
    rows = fuzz_rows
    for line in text.splitlines():
        if line.startswith("## The model-based tests"):
            rows = model_rows
        elif line.startswith("## The key fuzzer"):
            rows = fuzz_rows
        elif line.startswith("| ") and not line.startswith("| mutation") and not line.startswith("| ---"):
            rows[line.split("|")[1].strip()] = line
    for m in re.finditer(r"^### (\S+)\n\n```cpp\n(.*?)```\n", text, re.S | re.M):
        sequences[m.group(1)] = m.group(2)
    return model_rows, fuzz_rows, sequences


def write_results(model_rows, fuzz_rows, sequences):
    order = [m[0] for m in MUTATIONS] + ["baseline"]
    key = lambda n: order.index(n) if n in order else len(order)
    with open(RESULTS, "w") as f:
        f.write("# Planted faults\n\n"
                "Written by `scripts/mutations.py`: each mutation applied alone to a scratch copy, the release\n"
                "build (the sanitizer build with --sanitize), and the test run on it from the seed given.\n\n"
                "## The model-based tests\n\n"
                "`--by model`: `scripts/modelcheck.sh` on the model test of the fault's window for the seconds\n"
                "given, its shrinking within them. \"caught\" is the test's failure (its words below) with the\n"
                "shortest sequence of commands it printed as a test (further down); \"missed\" a run that ended\n"
                "without one; \"no model\" a window without a model test yet.\n\n"
                "| mutation | model test | result | seconds | sequences | seed | date | found, shrunk | failure |\n"
                "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n")
        for name in sorted(model_rows, key=key):
            f.write(model_rows[name] + "\n")
        f.write("\n## The key fuzzer\n\n"
                "`--by keyfuzz`: `scripts/keyfuzz.sh` on the fault's window. \"caught\" is the fuzzer's first\n"
                "failure (its message below), \"missed\" a run that ended without one.\n\n"
                "| mutation | window | result | seconds | sequences | seed | date | first failure |\n"
                "| --- | --- | --- | --- | --- | --- | --- | --- |\n")
        for name in sorted(fuzz_rows, key=key):
            f.write(fuzz_rows[name] + "\n")
        f.write("\n## The shortest sequences the model tests printed\n\n")
        for name in sorted(sequences, key=key):
            if sequences[name].strip() and name in model_rows:
                f.write(f"### {name}\n\n```cpp\n{sequences[name].rstrip()}\n```\n\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("names", nargs="*")
    p.add_argument("--by", choices=["model", "keyfuzz"], default="model")
    p.add_argument("--seconds", type=int, default=None, help="the time of each run (model 120, keyfuzz 300)")
    p.add_argument("--seed", type=int, default=None, help="the first seed (model 112, keyfuzz 1)")
    p.add_argument("--scratch", default=os.path.join(REPO, "build-mutants"))
    p.add_argument("--baseline", metavar="WINDOW", help="fuzz the unchanged copy on WINDOW instead")
    p.add_argument("--build-only", action="store_true", help="only copy and build the unchanged program")
    p.add_argument("--sanitize", action="store_true", help="the sanitizer build (slower: fewer sequences a minute)")
    p.add_argument("--in-place", metavar="BUILD",
                   help="plants each fault in this repository's own sources, builds BUILD (a build folder of it) and "
                        "puts the source back after the run: no scratch copy to build from nothing")
    p.add_argument("--show-at", metavar="CMD",
                   help="runs the builds and tests as CMD COPY COMMAND, COMMAND seeing the copy at this repository's path")
    a = p.parse_args()
    global SHOW_AT, IN_PLACE
    SHOW_AT = a.show_at
    IN_PLACE = os.path.abspath(a.in_place) if a.in_place else None
    if a.seconds is None:
        a.seconds = 120 if a.by == "model" else 300
    if a.seed is None:
        a.seed = 112 if a.by == "model" else 1
    scratch = os.path.abspath(a.scratch)
    os.makedirs(scratch, exist_ok=True)
    log = os.path.join(scratch, "mutations.log")
    chosen = [m for m in MUTATIONS if not a.names or m[0] in a.names]
    if a.baseline:
        chosen = [("baseline", None, None, None, a.baseline, "the unchanged program", a.baseline)]
    by_model = a.by == "model"
    model_rows, fuzz_rows, sequences = read_results()
    rows = model_rows if by_model else fuzz_rows
    if a.build_only:
        sync(scratch)
        sys.exit(0 if build(scratch, log, a.sanitize) else 1)
    for name, path, old, new, window, what, suite in chosen:
        if by_model and not suite:
            rows[name] = f"| {name} | | no model | | | | {datetime.date.today()} | | {what} |"
            write_results(model_rows, fuzz_rows, sequences)
            continue
        src = sync(scratch)
        if path:
            full = os.path.join(src, path)
            text = open(full).read()
            if text.count(old) != 1:
                print(f"{name}: the text to replace is not in {path} once; the table needs mending")
                rows[name] = f"| {name} | {suite if by_model else window} | does not apply | | | | {datetime.date.today()} | |" + \
                    (" | |" if by_model else "")
                continue
            with open(full, "w") as f:
                f.write(text.replace(old, new))
        try:
            print(f"{name}: building ({what})", flush=True)
            targets = "model_tests jet3convert" if by_model and suite != YEARS else "ui_tests jet3convert"
            if not build(scratch, log, a.sanitize, targets):
                print(f"{name}: the build failed, see {log}")
                rows[name] = f"| {name} | {suite if by_model else window} | build failed | | | | {datetime.date.today()} | |" + \
                    (" | |" if by_model else "")
            elif by_model and suite == YEARS:
                print(f"{name}: the year generator for up to {a.seconds} s", flush=True)
                caught, took, seqs, why, replay = years(scratch, a.seconds, a.seed, log, a.sanitize)
                result = "caught" if caught else "missed"
                why = why.replace("|", "\\|")[:400]
                print(f"{name}: {result} after {took} s, {seqs} years: {why}", flush=True)
                rows[name] = (f"| {name} | {suite} | {result} | {took} | {seqs} | {a.seed} | {datetime.date.today()} | "
                              f"{replay.replace('|', chr(92) + '|')} | {why} |")
                sequences.pop(name, None)
            elif by_model:
                print(f"{name}: model test {suite} for up to {a.seconds} s", flush=True)
                caught, took, seqs, why, detail, body = model(scratch, suite, a.seconds, a.seed, log, a.sanitize)
                result = "caught" if caught else "missed"
                if name == "baseline":
                    result = "failure" if caught else "clean"
                why = re.sub(r"^modelcheck: \S+ MODEL_SEED=\d+ failed after \d+ s \([^)]*\): ", "", why)
                why = why.replace("|", "\\|")[:400]
                print(f"{name}: {result} after {took} s, {seqs} sequences: {detail} {why}", flush=True)
                rows[name] = (f"| {name} | {suite} | {result} | {took} | {seqs} | {a.seed} | {datetime.date.today()} | "
                              f"{detail} | {why} |")
                sequences[name] = body
            else:
                print(f"{name}: fuzzing {window} for up to {a.seconds} s", flush=True)
                caught, took, seqs, why = fuzz(scratch, window, a.seconds, a.seed, log, a.sanitize)
                result = "caught" if caught else "missed"
                if name == "baseline":
                    result = "failure" if caught else "clean"
                why = why.replace("|", "\\|")[:300]
                print(f"{name}: {result} after {took} s, {seqs} sequences: {why}", flush=True)
                rows[name] = f"| {name} | {window} | {result} | {took} | {seqs} | {a.seed} | {datetime.date.today()} | {why} |"
        finally:
            # The source put back whatever happened (in place: the repository's own).
            if path:
                with open(full, "w") as f:
                    f.write(text)
        write_results(model_rows, fuzz_rows, sequences)


if __name__ == "__main__":
    main()
