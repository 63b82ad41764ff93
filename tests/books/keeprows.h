#pragma once
// A printer that keeps every row a book hands over, each value as the row
// set holds it, and the fields' names.
#include "books/bookbuilder.h"

namespace bookstest {

struct KeepRows : books::BookPrinter {
    QList<QVariantList> rows;
    QStringList fields;
    void print(const books::PrintJob& j) override
    {
        fields = j.rows.fieldNames();
        for (int i = 0; i < j.rows.recordCount(); ++i) {
            QVariantList row;
            for (int c = 0; c < j.rows.fieldCount(); ++c)
                row << j.rows.valueAt(i, c);
            rows << row;
        }
    }
    // The value of a named field in a row.
    QVariant at(int row, const char* field) const { return rows.at(row).at(int(fields.indexOf(QLatin1String(field)))); }
};

} // namespace bookstest
