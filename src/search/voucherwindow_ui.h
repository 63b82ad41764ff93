#pragma once
#include "platform/windowlayer.h"
// What the search windows ask of the voucher window. The voucher window opens
// the search from "&Tìm đến..." and so stands above it: the search names none
// of its classes, and the voucher window installs these when it registers
// (frmnap::registerOpeners). While they are unset the search leaves vouchers alone.
#include <QtCore/QString>
#include <functional>

struct RunContext;

namespace search {

struct VoucherWindow {
    // Brings the hidden voucher window back; false when none is open.
    std::function<bool()> showAgain;
    // Moves the open voucher window to voucher `id` of kind `kind`; false
    // when none is open.
    std::function<bool(const QString& kind, qint64 id)> goTo;
    // Opens the voucher window over the vouchers marked for review in the
    // review mode ("tracuu" or "kiemtra"), standing on voucher `id` when it is
    // among them; it is shown by showAgain. `rebuildSummaries`: the search
    // asked for the vouchers without a posting summary, whose summaries the
    // window's summary button rebuilds once. The window works in `run`.
    std::function<void(const RunContext& run, const QString& mode, const QString& id, bool rebuildSummaries)>
        openForReview;
};

VoucherWindow& voucherWindow();

} // namespace search
