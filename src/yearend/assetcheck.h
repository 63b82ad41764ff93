#pragma once
// The check of the assets file: silent repairs of the asset and movement
// rows, every asset's movements recomputed with the faulty rows marked "(L)",
// and the assets concerned marked (`TSCD.idcu` 1) for the asset window. One
// write over the assets file; the change stamps stay.
#include "core/writeresult.h"

#include <QtCore/QString>

#include <functional>

#include "core/notifier.h"

struct WriteContext;

namespace assetcheck {

// Longest free text of an asset the check keeps.
inline constexpr int kMaxLength = 253;

// "Gặp lỗi khi đang kiểm tra dữ liệu TSCĐ": a failed check.
QString checkFailedMessage();
// The check rewrites every asset's movements and marks: the asset right, so
// that a user who may only view the assets changes none of them.
inline constexpr WriterDecl kAssetCheckWriter{"KiemTraDuLieuTaiSan", WriteRight::Assets, &checkFailedMessage};

struct Result : WriteResult {
    int assets = 0;        // assets recomputed
    int wrongAssets = 0;   // assets with at least one marked movement row
};

// Called before each asset with its 0-based position.
using Progress = std::function<void(int position)>;

// The repairs, the recomputation and the marks; when a statement failed, the
// failure told by its cause, and the assets file is as before.
Result run(const WriteContext& ctx, const Progress& progress = {}, Notifier& notifier = messageBox());

// How the asset window opens on the marked assets: set by the window layer.
void setWindowOpener(std::function<void()> open);

} // namespace assetcheck

// The menu command: rights, notice with progress, check, message, window.
// Whether a task window is open its window asks first (KiemTraDangLam).
void KiemTraDuLieuTaiSan(const WriteContext& ctx, Notifier& notifier = messageBox());
