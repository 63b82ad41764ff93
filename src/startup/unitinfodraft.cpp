/*
 * Converts between the texts stored for the unit's information and the values they stand for,
 * mostly in pairs of one function that builds the text and one that reads it.
 */
#include "startup/unitinfodraft.h"

#include "core/sortcode.h"
#include "startup/databases.h"

namespace unitinfo {

AddressAndCode addressOf(const QString& stored)
{
    AddressAndCode a;
    const qsizetype lastSemicolon = stored.lastIndexOf(u';');
    if (lastSemicolon >= 0) {
        a.address = stored.left(lastSemicolon);
        a.code = stored.mid(lastSemicolon + 1).trimmed();
    } else {
        a.address = stored.trimmed();
    }
    return a;
}

QString storedAddress(const QString& address, const QString& code)
{
    // Semicolons leave the address because addressOf splits at the last one. When space runs out
    // the address is cut before the code: were kAddressLength 10, ABCDEFGH with 1234 would need
    // 13, so the address keeps 10 - 1 - 4 = 5 characters, giving ABCDE;1234.
    QString a = LamSachChuoi(QString(address).remove(u';').trimmed());
    QString c = LamSachChuoi(code.trimmed());
    if (c.size() > kAddressLength - 1)
        c.truncate(kAddressLength - 1);
    if (a.size() + 1 + c.size() > kAddressLength)
        a.truncate(kAddressLength - 1 - c.size());
    return a.trimmed() + u';' + c;
}

bool ratesOf(const QString& stored, Rates* rates)
{
    const qsizetype dash = stored.indexOf(u'-');
    // Without a dash the caller's rates stay untouched.
    if (dash < 0)
        return false;
    rates->fund = stored.left(dash).trimmed();
    rates->dues = stored.mid(dash + 1).trimmed();
    return true;
}

QString storedRates(const Rates& r)
{
    return r.fund + QStringLiteral(" - ") + r.dues;
}

bool rateValid(const QString& text)
{
    const double v = leadingValue(text);
    return v >= 0 && v <= 100;
}

QString storedDateOption(bool automatic)
{
    return automatic ? QStringLiteral("ConhapngayCT=1") : QStringLiteral("ConhapngayCT=0");
}

bool automaticDate(const QString& stored)
{
    // Any text but the exact "off" one, even an empty one, counts as automatic.
    return stored != QLatin1String("ConhapngayCT=0");
}

QString storedPrintOption(bool twoLinesOnly)
{
    return twoLinesOnly ? QStringLiteral("0") : QStringLiteral("1");
}

bool onlyFromTwoLines(const QString& stored)
{
    // The stored digit is inverted: 1 means no restriction, anything else means two lines only.
    return stored != QLatin1String("1");
}

QString storedName(const QString& typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace unitinfo
