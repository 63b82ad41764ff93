#pragma once
// The voucher window's tests: what they read or set that no control shows,
// and the few steps they take without a key. The controls themselves are
// found by name (controls_ui.h).
#include "controls_ui.h"
#include "vouchers/frmnap.h"
#include "vouchers/frmnap_quickframe.h"

#include <stdexcept>
#include <string>
#include <string_view>

class VoucherWindowProbe {
public:
    // The window's data views by their names: Data1 (the voucher list),
    // Datachitietct (the lines), Dataloaict (the kinds), Datanghiepvu (the
    // transaction kinds).
    static forms::DataView& view(frmnap* w, std::string_view name)
    {
        if (name == "Data1")
            return w->Data1;
        if (name == "Datachitietct")
            return w->Datachitietct;
        if (name == "Dataloaict")
            return w->Dataloaict;
        if (name == "Datanghiepvu")
            return w->Datanghiepvu;
        throw std::invalid_argument("no data view " + std::string(name));
    }
    static const forms::DataView& view(const frmnap* w, std::string_view name)
    {
        return view(const_cast<frmnap*>(w), name);
    }

    // --- what no control shows ---
    // The transaction kind of the quick-entry style and its debit account.
    static QString transactionKind(const frmnap* w) { return w->mMaNghiepVu; }
    static QString transactionDebit(const frmnap* w) { return w->mTkNoNghiepVu; }
    // The voucher shown may be changed and deleted by the user.
    static bool mayChangeShown(const frmnap* w) { return w->mChoPhepSua; }
    // The kind was changed while the new voucher was typed.
    static bool kindChangedDuringEntry(const frmnap* w) { return w->mDaDoiLoaiCT; }
    // The payment-order lines this entry reserved with F7.
    static bool tookOrderLines(const frmnap* w) { return w->mDaLayDongUNC; }
    static bool rebuildsSummariesOnce(const frmnap* w) { return w->rebuildSummariesOnce; }
    static bool isEditingSummary(const frmnap* w) { return w->isEditingSummary(); }
    // The first column of the line grid's zone 1..4 (-1 before it is worked out).
    static int zoneLeftColumn(const frmnap* w, int zone)
    {
        return zone == 1 ? w->mCotTraiNhom1 : zone == 2 ? w->mCotTraiNhom2 : zone == 3 ? w->mCotTraiNhom3 : w->mCotTraiNhom4;
    }
    // The row buffer the copy keys read (a slot per column and the marker).
    static const QStringList& rowBuffer(const frmnap* w) { return w->mDongDem; }
    static const vouchers::RunningBalances& balances(const frmnap* w) { return w->mBalances; }
    // The window's last word on its lines: a cell's check and a move between cells start it empty; a line's
    // warning, an account's message and the balance check's warning stay.
    static const QString& lastMessage(const frmnap* w) { return w->mLastMessage; }
    // What the previous voucher left for F6 (tests set the number).
    static vouchers::PreviousVoucher& previousVoucher(frmnap* w) { return w->mDraft.previous; }
    // The current quick-entry frame (ff(i) by name for the others).
    static QuickEntryFrame& currentFrame(frmnap* w) { return w->currentFrame(); }

    // --- state set by hand ---
    // The mode alone, no control changed (a test's way out of a typing mode).
    static void setMode(frmnap* w, vouchers::DraftMode m) { w->mDraft.mode = m; }
    static void setReviewList(frmnap* w, vouchers::ReviewList r) { w->mDraft.review = r; }
    static void setTakenOrderLines(frmnap* w, const QList<qint64>& ids)
    {
        w->mDaLayDongUNC = true;
        w->mKeptOrderLines = ids;
    }
    static void setRebuildSummariesOnce(frmnap* w, bool on) { w->rebuildSummariesOnce = on; }
    // The code of the last key released in the window.
    static void setLastKey(frmnap* w, int code) { w->mMaPhimCuoi = code; }
    // Today's date for the dates of a new voucher, and frmvattu as the
    // stock-row picker.
    static void setTodayForTesting(const QDate& d) { frmnap::setTodayForTesting(d); }
    static void setStockPickerForTesting(std::function<std::optional<lookup::Pick>()> picker)
    {
        frmnap::setStockPickerForTesting(std::move(picker));
    }

    // --- steps without a key ---
    static void MoDanhSachChungTu(frmnap* w) { w->MoDanhSachChungTu(); }
    static void DatCheDoForm(frmnap* w, vouchers::DraftMode m) { w->DatCheDoForm(m); }
    static QString LaySoChungTuMoi(frmnap* w, int chosenMode) { return w->LaySoChungTuMoi(chosenMode); }
    static void cmdDelete_Click(frmnap* w) { w->cmdDelete_Click(); }
    static void cmdsua_Click(frmnap* w) { w->cmdsua_Click(); }
    static bool saveTransactionFrame(frmnap* w) { return w->saveTransactionFrame(); }
    static void HienKhungNghiepVu(frmnap* w, const QString& code) { w->HienKhungNghiepVu(code); }
    static void ApDungVatTuTaiSan(frmnap* w, const QString& kind, const std::optional<lookup::Pick>& picked)
    {
        w->ApDungVatTuTaiSan(kind, picked);
    }
    static void checkCodeCell(frmnap* w, int col) { w->checkCodeCell(col); }
};
