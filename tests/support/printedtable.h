#pragma once
// A report's table read back from its laid-out pages by column: each text of
// a row with the caption it is printed under (found by where it stands on the
// page, not by the field it came from), and an empty cell read as empty. A
// golden test checks each figure in its column, so two columns of a layout
// swapped, or a figure moved to its neighbour, fail it.
#include "platform/report/reportlayout.h"
#include "platform/report/reportrunner.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

struct PrintedRow {
    int page = 0;                 // 0-based
    QMap<QString, QString> cells; // column name -> text; an empty cell is absent
    QString at(const QString& column) const { return cells.value(column); }
    bool holds(const QString& text) const
    {
        for (const QString& t : cells)
            if (t == text)
                return true;
        return false;
    }
};

// The column names, left to right: a column's caption, or "group/caption"
// when a caption over several columns stands above it.
struct PrintedTable {
    QStringList columns;
    QList<PrintedRow> rows; // page by page, top to bottom

    QList<PrintedRow> rowsWith(const QString& text) const
    {
        QList<PrintedRow> out;
        for (const PrintedRow& r : rows)
            if (r.holds(text))
                out << r;
        return out;
    }
    // The one row with a cell reading `text`; an empty row, the failure
    // reported on the test, when there is none or more than one.
    PrintedRow row(const QString& text) const
    {
        const QList<PrintedRow> found = rowsWith(text);
        EXPECT_EQ(found.size(), 1) << "rows with \"" << text.toStdString() << "\"\n" << dump();
        return found.size() == 1 ? found.first() : PrintedRow{};
    }
    std::string dump() const
    {
        QStringList out;
        out << columns.join(QStringLiteral(" | "));
        for (const PrintedRow& r : rows) {
            QStringList t;
            for (const QString& c : columns)
                t << r.at(c);
            out << t.join(QStringLiteral(" | "));
        }
        return out.join(u'\n').toStdString();
    }
};

// The cells a row should show, by column; "" stands for an empty cell. A
// column the list leaves out is not looked at.
using Cells = QList<std::pair<QString, QString>>;

// Checks the row holding `key` against `want`, each figure in its column.
inline void expectRow(const PrintedTable& t, const QString& key, const Cells& want)
{
    const PrintedRow r = t.row(key);
    for (const auto& [column, text] : want) {
        EXPECT_TRUE(t.columns.contains(column)) << "no column \"" << column.toStdString() << "\"\n" << t.dump();
        EXPECT_EQ(r.at(column), text) << "row \"" << key.toStdString() << "\", column \"" << column.toStdString()
                                      << "\"\n" << t.dump();
    }
}

// Checks the whole table: its column names left to right, then each row,
// top to bottom, one text per column ("" for an empty cell).
inline void expectTable(const PrintedTable& t, const QStringList& columns, const QList<QStringList>& rows)
{
    EXPECT_EQ(t.columns, columns) << t.dump();
    EXPECT_EQ(t.rows.size(), rows.size()) << t.dump();
    for (int r = 0; r < std::min(t.rows.size(), rows.size()); ++r) {
        EXPECT_EQ(rows.at(r).size(), columns.size()) << "row " << r << " of the expected table";
        for (int c = 0; c < std::min(columns.size(), rows.at(r).size()); ++c)
            EXPECT_EQ(t.rows.at(r).at(columns.at(c)), rows.at(r).at(c))
                << "row " << r << ", column \"" << columns.at(c).toStdString() << "\"\n" << t.dump();
    }
}

inline PrintedTable printedTable(const report::Document& doc)
{
    using report::DrawItem;
    PrintedTable out;
    // The columns of the page: each caption's name and where its column starts.
    QList<std::pair<double, QString>> starts;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const QList<DrawItem>& items = doc.pages.at(p).items;
        QList<const DrawItem*> captions, groups;
        QMap<double, QList<const DrawItem*>> byTop; // a row's cells share their top
        for (const DrawItem& it : items) {
            if (it.kind != DrawItem::Text)
                continue;
            if (it.part == DrawItem::Caption)
                captions << &it;
            else if (it.part == DrawItem::GroupCaption)
                groups << &it;
            else if (it.part == DrawItem::Cell)
                byTop[it.rect.top()] << &it;
        }
        if (!captions.isEmpty()) { // a page without the table's header keeps the last one's
            std::sort(captions.begin(), captions.end(),
                      [](const DrawItem* a, const DrawItem* b) { return a->rect.left() < b->rect.left(); });
            starts.clear();
            for (int i = 0; i < captions.size(); ++i) {
                const DrawItem* c = captions.at(i);
                QString name = c->text;
                for (const DrawItem* g : groups)
                    if (g->rect.left() <= c->rect.center().x() && c->rect.center().x() <= g->rect.right())
                        name = g->text + u'/' + c->text;
                // A column starts halfway between its caption and the one before.
                const double from = i == 0 ? -1e12 : (captions.at(i - 1)->rect.right() + c->rect.left()) / 2;
                starts << std::make_pair(from, name);
                if (!out.columns.contains(name))
                    out.columns << name;
            }
        }
        for (const QList<const DrawItem*>& cells : byTop) {
            PrintedRow row;
            row.page = p;
            for (const DrawItem* c : cells) {
                QString column;
                for (const auto& [from, name] : starts)
                    if (c->rect.left() >= from)
                        column = name;
                EXPECT_FALSE(row.cells.contains(column))
                    << "two texts in column \"" << column.toStdString() << "\": " << row.cells.value(column).toStdString()
                    << ", " << c->text.toStdString();
                row.cells.insert(column, c->text);
            }
            out.rows << row;
        }
    }
    return out;
}

// The table of the report the runner lays out; empty, the failure reported
// on the test, when it cannot be laid out.
inline PrintedTable printedTable(report::ReportRunner& r)
{
    const auto doc = r.render();
    EXPECT_TRUE(doc) << r.lastError().toStdString();
    return doc ? printedTable(*doc) : PrintedTable{};
}

} // namespace testsupport
