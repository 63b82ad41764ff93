/*
 * Builds a table definition through chained calls. Each call appends to the one definition the
 * builder holds and returns the builder, so call order is column order. The list forms repeat the
 * single form for each name.
 */
#include "schema/tables.h"

namespace schemadef {

T& T::col(const db::ColumnDef& c)
{
    d_.columns << c;
    return *this;
}

T& T::txt(std::initializer_list<const char*> names, int size)
{
    for (const char* n : names)
        txt(QString::fromLatin1(n), size);
    return *this;
}

T& T::lng(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        lng(QString::fromLatin1(n));
    return *this;
}

T& T::yesno(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        yesno(QString::fromLatin1(n));
    return *this;
}

// dongia alone also yields Strdongia; a given strName replaces that second name.
T& T::amt(const QString& n, const QString& strName)
{
    num(n);
    return txt(strName.isEmpty() ? QStringLiteral("Str") + n : strName);
}

T& T::amt(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        amt(QString::fromLatin1(n));
    return *this;
}

// Ngayct alone yields Ngayct and Ngayctchuan.
T& T::date(const QString& n, const QString& key)
{
    txt(n, 10);
    return txt(key.isEmpty() ? n + QStringLiteral("chuan") : key, 8);
}

T& T::index(const QStringList& cols, bool unique)
{
    d_.indexes << db::IndexDef{QString(), cols, unique};
    return *this;
}

} // namespace schemadef
