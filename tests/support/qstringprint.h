#pragma once
// GoogleTest prints a QString that fails a comparison as its text.
#include <QtCore/QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
