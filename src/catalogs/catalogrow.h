#pragma once
// A catalogue's row as its window hands it to its writer: one text per
// column of the list, by the list's column enum. A list declares its columns
// once, in its writer's header:
//
//     enum Col { Name, Abbreviation, ColumnCount };
//     const char* fieldName(Col c); // the stored column of each
//     using Row = catalogrow::Row<Col, ColumnCount>;
//
//     banks::Row v;
//     v[banks::Name] = QStringLiteral("Kho bạc Quận 1");
//
// The writer names every column with its value from it (catalogrow::put),
// the window makes its boxes and grid columns from a table keyed by the enum
// (CatalogFrame::addColumns), and the list's model test types and compares
// by the same enum.
#include "catalogs/catalogwrite.h"

#include <QtCore/QString>

#include <array>

namespace catalogrow {

template <class C, int N>
struct Row {
    using Col = C;
    static constexpr int kCount = N;
    std::array<QString, N> values;
    QString& operator[](C c) { return values[size_t(c)]; }
    const QString& operator[](C c) const { return values[size_t(c)]; }
};

// Every column of `v`, its stored name and its value, into the writer's row.
template <class R>
void put(catalogwrite::RowSave& row, const R& v, const char* (*fieldName)(typename R::Col))
{
    for (int c = 0; c < R::kCount; ++c) {
        row.columns << QLatin1String(fieldName(typename R::Col(c)));
        row.values << v.values[size_t(c)];
    }
}

} // namespace catalogrow
