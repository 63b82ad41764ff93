#pragma once
// Asset numbers: an asset's code is its kind code, a dash and the last four
// digits of its running number within the kind. The asset window numbers a
// new asset with it, and so do the data-file tools when they bring assets in.
#include "platform/db/session.h"

#include <QtCore/QString>

struct AssetNumber {
    QString fullNumber; // "1010101-0002"; empty without a kind
    qint64 runningNumber = 0; // the running number (0 without a kind)
};

// The code of running number `runningNumber` of kind `kindCode`: the kind code as given,
// "-" and the last four characters of "0000" followed by the number (number
// 10000 ends in "-0000").
QString joinAssetNumber(const QString& kindCode, qint64 runningNumber);

// The next number of kind `kindCode` (trimmed) in the assets file: 1 + the
// highest SoTS of that kind code, in use or disposed, of every year; 1 for a
// kind without assets. An empty kind gives an empty result.
AssetNumber TaoSoHieuTaiSan(db::Session& s, const db::Database& assets, const QString& kindCode);
