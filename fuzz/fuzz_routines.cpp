// libFuzzer target over the routines that read what the user types: the
// expression evaluator, number texts, dates and the sort code. Any crash,
// sanitizer report or broken invariant below is a fault.
#include "core/dates.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/sortcode.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The date check tells the user through the message dialog: answer quietly.
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const int code = size > 0 ? data[0] % 4 == 0 ? 0 : data[0] % 4 == 1 ? 2 : data[0] % 4 == 2 ? 102 : 104 : 0;

    expressionSteps() = 0;
    const QString result = TinhBieuThuc(text, code);
    if (result != QStringLiteral("S")) {
        const double v = DocSo(result, 1);
        check(v == v); // a result always reads back as a number
        check(!result.contains(u'(') && !result.contains(u')'));
    }
    QString inPlace = text;
    TinhOBieuThuc(inPlace);

    const double read = DocSo(text, 1000);
    const QString shown = DinhDangSo(read / 1000, 102);
    check(ChenDauCham(shown) == shown || shown.isEmpty());
    const QString grouped = ChenDauCham(text);
    check(ChenDauCham(grouped) == grouped);
    DocSoThanhChu(text);

    QString date = text;
    const QString normal = ChuanHoaNgay(date);
    check(normal.isEmpty() || (normal.size() == 10 && NgayChuan(normal).size() == 8));
    NgayChuan(text);
    NgayThangChu(text);
    parseDateWithMonthName(text);
    QString field = text;
    const bool forceYear = size % 2 == 1;
    const QString checked = KiemTraNgay(field, QStringLiteral("2015"), forceYear);
    check(checked == field);
    check(checked.isEmpty() || checked.size() == 10);
    check(!forceYear || checked.isEmpty() || checked.endsWith(QStringLiteral("/2015")));

    MaSapXep(text, size % 3 == 0 ? -1 : 0);
    LamSachChuoi(text);
    QString cut = text;
    while (!cut.isEmpty()) {
        const qsizetype before = cut.size();
        CatDongChu(cut, 1 + int(size % 120));
        check(cut.size() < before);
    }
    QString typed = text;
    int caret = int(size % (text.size() + 1));
    ChenDauChamKhiGo(typed, caret);
    check(caret >= 0 && caret <= typed.size());
    return 0;
}
