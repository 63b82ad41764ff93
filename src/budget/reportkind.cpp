// The kind of a budget report's title.
#include "budget/reportkind.h"

#include "platform/text/vntext.h"

namespace budget {

namespace {

struct CodeRow {
    const char* code;
    KindCode kind;
};
// The fourth character is part of the code: "B07-" and "B07b" are different kinds, and "B07c"
// matches no row. A code here must be exactly four characters long, since it is compared with the
// title's first four.
constexpr CodeRow kCodes[] = {
    {"B05-", KindCode::B05}, {"B06-", KindCode::B06}, {"B07-", KindCode::B07}, {"B07b", KindCode::B07b},
    {"B08-", KindCode::B08}, {"B08b", KindCode::B08b}, {"B08c", KindCode::B08c}, {"B09-", KindCode::B09},
    {"B12-", KindCode::B12}, {"B13-", KindCode::B13}, {"B14-", KindCode::B14}, {"B15-", KindCode::B15},
    {"B15b", KindCode::B15b}, {"B15c", KindCode::B15c}, {"B17-", KindCode::B17}, {"B19-", KindCode::B19},
    {"B20-", KindCode::B20}, {"B21-", KindCode::B21}, {"B25-", KindCode::B25}, {"B26-", KindCode::B26},
    {"B27-", KindCode::B27}, {"B28-", KindCode::B28}, {"S83-", KindCode::S83}, {"S84-", KindCode::S84},
};

} // namespace

KindCode kindCodeOf(const QString& title)
{
    // A shorter title cannot hold a whole code, so it has no kind.
    if (title.size() < 4)
        return KindCode::None;
    const QStringView code = QStringView(title).left(4);
    for (const CodeRow& r : kCodes)
        if (vntext::equalNoCase(code, QString::fromLatin1(r.code)))
            return r.kind;
    return KindCode::None;
}

bool isLandscapeKind(KindCode k)
{
    using K = KindCode;
    return isOneOf(k, {K::S83, K::S84, K::B21, K::B19, K::B13, K::B12});
}

bool isEstimateKind(KindCode k)
{
    using K = KindCode;
    // This set and the landscape one are independent: B19 and S83 are in both, while S84 is
    // landscape only.
    return isOneOf(k, {K::B14, K::B15, K::B15b, K::B15c, K::B17, K::B19, K::B26, K::B28, K::S83});
}

} // namespace budget
