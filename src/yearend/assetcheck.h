#pragma once
// The check of the assets file: silent repairs of the asset and movement
// rows, every asset's movements recomputed with the faulty rows marked "(L)",
// and the assets concerned marked (`TSCD.idcu` 1) for the asset window. One
// transaction over the assets file.
#include <QtCore/QString>

#include <functional>

struct WriteContext;

namespace assetcheck {

// Longest free text of an asset the check keeps.
inline constexpr int kDoDaiToiDa = 253;

struct Result {
    int assets = 0;        // assets recomputed
    int wrongAssets = 0;   // assets with at least one marked movement row
};

// Called before each asset with its 0-based position.
using Progress = std::function<void(int position)>;

// The repairs, the recomputation and the marks; false (with the database's
// message) when a statement failed, and then the assets file is as before.
bool run(const WriteContext& ctx, const Progress& progress, Result* result, QString* error = nullptr);

// How the asset window opens on the marked assets: set by the window layer.
void setWindowOpener(std::function<void()> open);

} // namespace assetcheck

// The menu command: busy check, notice with progress, check, message, window.
void KiemTraDuLieuTaiSan();
