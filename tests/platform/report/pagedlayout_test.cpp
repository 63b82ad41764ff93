// The pages laid out as they are asked for, against the pages laid out
// whole: the same items on every page, whichever page is asked for first,
// and the same group tree once counted.
#include "platform/db/session.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportoutput.h"
#include "platform/report/threadheaps.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#endif

namespace {

// Two levels of groups with footers and a carried total, long texts that
// wrap, page numbers in the footer and the title's count of rows.
const char* kTwoLevels = R"json({
  "page": {"size": "A5", "margins": {"left": 10, "right": 10, "top": 10, "bottom": 10}},
  "title": [{"center": {"text": "SỔ THỬ ({#count} dòng)", "bold": true}}],
  "pageHeader": [{"right": {"text": "Tờ {#page}", "italic": true}}],
  "pageFooter": [{"right": "Trang {#page}/{#pages}"}],
  "table": {
    "columns": [
      {"field": "#row", "caption": "STT", "width": 10},
      {"field": "ma", "caption": "Mã", "width": 18},
      {"field": "ten", "caption": "Diễn giải", "width": 60},
      {"field": "no", "group": "Số tiền", "caption": "Nợ", "width": 25, "format": "amount", "sum": true},
      {"field": "co", "group": "Số tiền", "caption": "Có", "width": 25, "format": "amount", "sum": true}
    ],
    "groups": [{"field": "tk", "header": "Tài khoản {tk}", "footer": "Cộng tài khoản {tk}"},
               {"field": "thang", "header": "Tháng {thang}", "footer": "Cộng tháng {thang}"}],
    "rowLines": "dotted",
    "total": "Tổng cộng"
  },
  "summary": [{"cells": ["", {"text": "Người lập biểu", "bold": true}]}]
})json";

// A group opening a new page, its closing row of balances from the group's
// sums, computed rows from named totals (one before a row, one at the
// end), a row style and a filter.
const char* kNewPageClosing = R"json({
  "page": {"size": "A4", "orientation": "landscape"},
  "pageFooter": [{"center": "{#page} / {#pages}"}],
  "table": {
    "columns": [
      {"field": "ma", "caption": "Mã", "width": 20},
      {"field": "ten", "caption": "Diễn giải", "width": 90},
      {"field": "no", "caption": "Nợ", "width": 30, "format": "amount", "sum": true},
      {"field": "co", "caption": "Có", "width": 30, "format": "amount", "sum": true},
      {"field": "du", "caption": "Dư", "width": 30, "format": "amount", "sum": true}
    ],
    "groups": [{"field": "tk", "header": "Tài khoản {tk}", "footer": "Cộng phát sinh {tk}", "newPage": true,
                "closing": {"label": "Số dư cuối {tk}", "cells": {"du": "no - co"}}}],
    "rowFilter": {"all": [{"field": "bo", "empty": true}]},
    "rowStyles": [{"field": "dam", "equals": "x", "bold": true}],
    "totals": {"tongno": {"sum": "no"}, "noA": {"sum": "no", "where": {"all": [{"field": "tk", "equals": "112"}]}}},
    "computedRows": [{"label": "Nợ của 112 trước tài khoản 131", "cells": {"no": "noA"},
                      "before": {"all": [{"field": "tk", "equals": "131"}]}},
                     {"label": "Cộng nợ cả năm", "cells": {"no": "tongno", "co": "tongno / 2"}}]
  }
})json";

// Rows sorted by their group, the header not repeated, solid row lines and
// a long closing band that runs over the last page.
const char* kSortedSolid = R"json({
  "page": {"size": "A5"},
  "pageFooter": [{"left": "Trang {#page}"}],
  "table": {
    "columns": [
      {"field": "ma", "caption": "Mã", "width": 20},
      {"field": "ten", "caption": "Tên", "width": 60},
      {"field": "no", "caption": "Số tiền", "width": 30, "format": "amount", "sum": true}
    ],
    "groups": [{"field": "tk", "footer": "Cộng {tk}"}],
    "sortByGroups": true,
    "repeatHeader": false,
    "rowLines": "solid",
    "total": "Cộng cả sổ"
  },
  "summary": [{"center": "Ghi chú 1"}, {"center": "Ghi chú 2"}, {"center": "Ghi chú 3"}, {"center": "Ghi chú 4"},
              {"center": "Ghi chú 5"}, {"center": "Ghi chú 6"}, {"center": "Ghi chú 7"}, {"center": "Ghi chú 8"}]
})json";

// A volume of a book whose columns few rows touch: the filter keeps the
// opening row (no date) and the rows with a figure in its columns, the
// totals read every row (those printed or not) under conditions that several
// share, and the closing rows come from them.
const char* kSparseVolume = R"json({
  "page": {"size": "A5", "margins": {"left": 5, "right": 5, "top": 5, "bottom": 5}},
  "pageFooter": [{"right": "Trang {#page}/{#pages}"}],
  "table": {
    "columns": [
      {"field": "stt", "caption": "STT", "width": 10, "format": "number", "decimals": 0, "blankZero": true},
      {"field": "ngay", "caption": "Ngày", "width": 16},
      {"field": "dien", "caption": "Diễn giải", "width": 30},
      {"field": "amt", "caption": "Phát sinh", "width": 20, "format": "amount", "blankZero": true},
      {"field": "a", "caption": "Nợ", "width": 18, "format": "amount", "blankZero": true},
      {"field": "b", "caption": "Có", "width": 18, "format": "amount", "blankZero": true}
    ],
    "rowLines": "dotted",
    "rowFilter": {"any": [{"field": "ngay", "empty": true}, {"field": "a", "nonZero": true},
                          {"field": "b", "nonZero": true}]},
    "totals": {
      "pAmt": {"sum": "amt", "where": {"all": [{"field": "ngay", "empty": true, "not": true}]}},
      "pA": {"sum": "a", "where": {"all": [{"field": "ngay", "empty": true, "not": true}]}},
      "pB": {"sum": "b", "where": {"all": [{"field": "ngay", "empty": true, "not": true}]}},
      "oA": {"sum": "a", "where": {"all": [{"field": "ngay", "empty": true}]}},
      "oB": {"sum": "b", "where": {"all": [{"field": "ngay", "empty": true}]}},
      "bA": {"sum": "ba"}
    },
    "computedRows": [{"label": "Cộng phát sinh", "cells": {"amt": "pAmt", "a": "pA", "b": "pB"}},
                     {"label": "Luỹ kế", "cells": {"a": "bA + pA"}},
                     {"label": "Số dư cuối kỳ", "cells": {"a": "max(oA - oB + pA - pB, 0)",
                                                          "b": "max(-(oA - oB + pA - pB), 0)"}}]
  }
})json";

// The rows of the sparse volume, as the book's query gives them: an opening
// row, then dated rows of which one in nine has a figure in the volume's
// columns; every row has an amount.
const char* kSparseRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)"
    " SELECT 1 AS stt, '' AS ngay, 'Số dư đầu kỳ' AS dien, 0.0 AS amt, 7000.0 AS a, 0.0 AS b, 5000.0 AS ba"
    " UNION ALL SELECT i + 1, printf('%02d/%02d/2015', 1 + i % 28, 1 + i / 126), 'Nghiệp vụ ' || i, i * 1000.0,"
    " CASE WHEN i % 9 = 4 THEN i * 1000.0 ELSE 0.0 END, CASE WHEN i % 9 = 7 THEN i * 100.0 ELSE 0.0 END,"
    " CASE WHEN i % 5 = 0 THEN 10.0 ELSE 0.0 END FROM n";

// A book whose filter and totals meet values of every kind: blank texts of
// several white spaces (plain, and others), texts of figures, numbers of
// both kinds, nulls and bytes.
const char* kMixedKinds = R"json({
  "page": {"size": "A5", "margins": {"left": 5, "right": 5, "top": 5, "bottom": 5}},
  "pageFooter": [{"right": "Trang {#page}/{#pages}"}],
  "table": {
    "columns": [
      {"field": "stt", "caption": "STT", "width": 10, "format": "number", "decimals": 0},
      {"field": "ngay", "caption": "Ngày", "width": 16},
      {"field": "dien", "caption": "Diễn giải", "width": 30},
      {"field": "x", "caption": "Số tiền", "width": 24, "format": "number", "decimals": 2}
    ],
    "rowFilter": {"any": [{"field": "ngay", "empty": true}, {"field": "x", "nonZero": true},
                          {"field": "dien", "length": 3}]},
    "totals": {
      "dated": {"sum": "x", "where": {"all": [{"field": "ngay", "empty": true, "not": true}]}},
      "blank": {"sum": "x", "where": {"all": [{"field": "ngay", "empty": true}]}},
      "blankRows": {"sum": "one", "where": {"all": [{"field": "ngay", "not": true}]}},
      "filled": {"sum": "one", "where": {"all": [{"field": "x"}]}},
      "nonZero": {"sum": "one", "where": {"all": [{"field": "x", "nonZero": true}]}},
      "thu": {"sum": "x", "where": {"all": [{"field": "dien", "equals": "thu"}]}},
      "all": {"sum": "x"}
    },
    "computedRows": [{"label": "Có ngày", "cells": {"x": "dated"}},
                     {"label": "Không ngày", "cells": {"x": "blank"}},
                     {"label": "Dòng không ngày", "cells": {"x": "blankRows"}},
                     {"label": "Dòng có số", "cells": {"x": "filled"}},
                     {"label": "Dòng khác 0", "cells": {"x": "nonZero"}},
                     {"label": "Thu", "cells": {"x": "thu"}},
                     {"label": "Cộng", "cells": {"x": "all"}}]
  }
})json";

// Each row's date by i % 9: empty, a space, a tab and a space, a no-break
// space, an ideographic space, a letter after a no-break space, null, a
// date, a zero-width space (not white). Its figure by i % 10: a whole real,
// a real, an integer, a text of a figure, a text that is no figure, null,
// an integer zero, a text zero, bytes, a negative real. Its description by
// i % 4: "Thu", "THU ", "Chi", a longer text.
const char* kMixedRows =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1799)"
    " SELECT i + 1 AS stt,"
    " CASE i % 9 WHEN 0 THEN '' WHEN 1 THEN ' ' WHEN 2 THEN char(9) || ' ' WHEN 3 THEN char(160)"
    " WHEN 4 THEN char(12288) WHEN 5 THEN char(160) || 'x' WHEN 6 THEN NULL WHEN 7 THEN '01/02/2015'"
    " ELSE char(8203) END AS ngay,"
    " CASE i % 4 WHEN 0 THEN 'Thu' WHEN 1 THEN 'THU ' WHEN 2 THEN 'Chi' ELSE 'Nghiệp vụ ' || i END AS dien,"
    " CASE i % 10 WHEN 0 THEN i * 1000.0 WHEN 1 THEN i + 0.25 WHEN 2 THEN i WHEN 3 THEN '1500' WHEN 4 THEN ' 2,5'"
    " WHEN 5 THEN NULL WHEN 6 THEN 0 WHEN 7 THEN '0' WHEN 8 THEN x'01' ELSE -i * 0.5 END AS x,"
    " 1 AS one FROM n";

// The rows of a query, read in place or row by row.
report::DataTable rowsOf(const char* sql, bool inPlace)
{
    static db::Session session;
    report::DataTable d;
    const db::Recordset rs = session.query(QString::fromUtf8(sql));
    EXPECT_TRUE(rs.ok()) << qPrintable(rs.error());
    d.fields = rs.fieldNames();
    if (inPlace) {
        d.result = rs;
        return d;
    }
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row << rs.valueAt(r, c);
        d.rows << row;
    }
    return d;
}

report::DataTable rowsFor(int n)
{
    report::DataTable d;
    d.fields = {"tk", "thang", "ma", "ten", "no", "co", "du", "bo", "dam"};
    QRandomGenerator rng(92);
    const QStringList heads{"111", "112", "131", "331"};
    for (int i = 0; i < n; ++i) {
        const QString tk = heads.at(i * heads.size() / n);
        const int thang = 1 + (i % (n / heads.size())) * 12 / (n / heads.size());
        const int words = 1 + int(rng.bounded(25));
        QString ten = QStringLiteral("Nghiệp vụ %1").arg(i);
        for (int w = 0; w < words; ++w)
            ten += QStringLiteral(" chi tiết");
        const double amount = 1000.0 * (1 + rng.bounded(5000));
        d.rows << QVariantList{tk, thang, QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0')), ten,
                               i % 3 ? amount : 0.0, i % 3 ? 0.0 : amount, 0.0,
                               i % 17 == 5 ? QStringLiteral("x") : QString(), i % 11 == 0 ? QStringLiteral("x") : QString()};
    }
    // Rows for sortByGroups come out of order.
    if (n > 3)
        std::swap(d.rows[1], d.rows[n - 2]);
    return d;
}

QString itemText(const report::DrawItem& it)
{
    return QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8|%9|%10|%11")
        .arg(int(it.kind))
        .arg(it.rect.x(), 0, 'f', 3)
        .arg(it.rect.y(), 0, 'f', 3)
        .arg(it.rect.width(), 0, 'f', 3)
        .arg(it.rect.height(), 0, 'f', 3)
        .arg(it.text, it.font.toString())
        .arg(it.flags)
        .arg(it.penWidth)
        .arg(it.dotted)
        .arg(int(it.part));
}

QStringList pageItems(const report::RenderedPage& p)
{
    QStringList out;
    for (const report::DrawItem& it : p.items)
        out << itemText(it);
    return out;
}

struct Case {
    const char* name;
    const char* json;
    int rows;
    const char* sql = nullptr; // the rows of a query instead of made-up ones
    bool inPlace = false;      // the query's result read in place
};

const Case kCases[] = {
    {"two group levels, carried sums, wrapping rows", kTwoLevels, 400},
    {"a group on a page of its own, closing balances, computed rows", kNewPageClosing, 300},
    {"sorted groups, no repeated header, a closing band", kSortedSolid, 260},
    {"no rows", kTwoLevels, 0},
    {"a sparse volume, its rows given one by one", kSparseVolume, 1501, kSparseRows},
    {"a sparse volume, its rows read in place", kSparseVolume, 1501, kSparseRows, true},
    {"values of every kind, given one by one", kMixedKinds, 1800, kMixedRows},
    {"values of every kind, read in place", kMixedKinds, 1800, kMixedRows, true},
};

struct Prepared {
    report::Template tpl;
    report::LayoutInput in;
    explicit Prepared(const Case& c)
    {
        QString error;
        EXPECT_TRUE(report::parseTemplate(c.json, &tpl, &error)) << error.toStdString();
        in.tpl = &tpl;
        in.data = c.sql ? rowsOf(c.sql, c.inPlace) : rowsFor(c.rows);
        in.printDate = QDate(2015, 12, 31);
    }
};

} // namespace

TEST(PagedLayout, EveryPageAskedForInAnyOrderIsThePageOfTheWholeLayout)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Prepared s(c);
        const report::Document whole = report::layoutReport(s.in);
        ASSERT_FALSE(whole.pages.isEmpty());
        if (c.rows > 0) {
            ASSERT_GE(whole.pages.size(), 4) << "the case must run over pages";
        }
        report::PagedLayout paged(s.tpl, s.in);
        EXPECT_EQ(paged.title(), whole.title);
        EXPECT_EQ(paged.pageSize(), whole.pageSize);
        EXPECT_FALSE(paged.counted());
        // The last pages first, then the rest backwards, before and after the count.
        const int n = whole.pages.size();
        paged.countAll();
        ASSERT_EQ(paged.pagesCounted(), n);
        for (int i = n - 1; i >= 0; --i)
            EXPECT_EQ(pageItems(paged.page(i)), pageItems(whole.pages.at(i))) << "page " << i + 1;
        EXPECT_TRUE(paged.page(n).items.isEmpty()) << "no page past the last";
        ASSERT_EQ(paged.groupTree().size(), whole.groupTree.size());
        for (int i = 0; i < whole.groupTree.size(); ++i) {
            EXPECT_EQ(paged.groupTree().at(i).text, whole.groupTree.at(i).text);
            EXPECT_EQ(paged.groupTree().at(i).level, whole.groupTree.at(i).level);
            EXPECT_EQ(paged.groupTree().at(i).page, whole.groupTree.at(i).page) << whole.groupTree.at(i).text.toStdString();
        }
        // Page by page, a range of them, and every page kept.
        QList<int> seen;
        paged.eachPage([&](int i, const report::RenderedPage& p) {
            seen << i;
            EXPECT_EQ(pageItems(p), pageItems(whole.pages.at(i))) << "page " << i + 1;
            return true;
        }, 1, n - 2);
        QList<int> range;
        for (int i = 1; i <= n - 2; ++i)
            range << i;
        EXPECT_EQ(seen, range);
        EXPECT_EQ(paged.whole().pageTexts(), whole.pageTexts());
    }
}

// Before the count is done a page is the same but for the count of pages,
// which shows as an ellipsis; the count goes on from where the page left it.
TEST(PagedLayout, APageAskedForBeforeTheCountShowsAllButTheCountOfPages)
{
    Prepared s(kCases[0]);
    const report::Document whole = report::layoutReport(s.in);
    const int n = whole.pages.size();
    report::PagedLayout paged(s.tpl, s.in);
    const int middle = n / 2;
    const QStringList early = pageItems(paged.page(middle));
    EXPECT_FALSE(paged.counted());
    EXPECT_GT(paged.pagesCounted(), middle);
    EXPECT_LT(paged.pagesCounted(), n) << "counted only as far as the page asked for";
    EXPECT_GT(paged.countProgress(), 0.0);
    EXPECT_LT(paged.countProgress(), 1.0);
    QStringList expected = pageItems(whole.pages.at(middle));
    const QString total = QStringLiteral("Trang %1/%2").arg(middle + 1).arg(n);
    ASSERT_EQ(expected.filter(total).size(), 1);
    expected.replaceInStrings(total, QStringLiteral("Trang %1/…").arg(middle + 1));
    EXPECT_EQ(early, expected);
    while (!paged.countOn(7)) {
    }
    EXPECT_EQ(paged.pagesCounted(), n);
    EXPECT_EQ(paged.countProgress(), 1.0);
    EXPECT_EQ(pageItems(paged.page(middle)), pageItems(whole.pages.at(middle)));
}

// Letting the sink say no stops the pass: the pages after are not laid out.
TEST(PagedLayout, APassOverThePagesStopsWhenAsked)
{
    Prepared s(kCases[1]);
    report::PagedLayout paged(s.tpl, s.in);
    int calls = 0;
    paged.eachPage([&](int i, const report::RenderedPage&) {
        ++calls;
        return i < 2;
    });
    EXPECT_EQ(calls, 3);
}

// A pass laid out on several threads at once hands over every page in its
// order, each the page of the whole layout item by item: the sums carried
// over the breaks, the rows numbered, the named totals and "Trang x/y" are
// those the one thread gives, whichever thread laid the page out, over the
// whole report or a range of it.
TEST(PagedLayout, PagesLaidOutOnSeveralThreadsAreThoseOfTheWholeLayout)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Prepared s(c);
        const report::Document whole = report::layoutReport(s.in);
        const int n = int(whole.pages.size());
        struct Pass {
            int threads, first, last;
        };
        const Pass passes[] = {{1, 0, -1}, {2, 0, -1}, {3, 0, -1}, {8, 0, -1}, {0, 0, -1}, {3, 2, n - 3}, {8, n - 1, n - 1}};
        for (const Pass& pass : passes) {
            SCOPED_TRACE(testing::Message() << pass.threads << " threads, pages " << pass.first << ".." << pass.last);
            const int last = pass.last < 0 ? n - 1 : pass.last;
            if (last < pass.first)
                continue; // a range the report is too short for
            report::PagedLayout paged(s.tpl, s.in);
            int expected = pass.first;
            paged.eachPage([&](int i, const report::RenderedPage& p) {
                EXPECT_EQ(i, expected) << "in their order";
                if (i >= 0 && i < n) {
                    EXPECT_EQ(pageItems(p), pageItems(whole.pages.at(i))) << "page " << i + 1;
                }
                ++expected;
                return true;
            }, pass.first, pass.last, pass.threads);
            EXPECT_EQ(expected, last + 1) << "every page handed over";
        }
        report::PagedLayout paged(s.tpl, s.in);
        const report::Document threaded = paged.whole(4);
        ASSERT_EQ(threaded.pages.size(), n);
        EXPECT_EQ(threaded.pageTexts(), whole.pageTexts());
    }
}

#ifdef __GLIBC__
// What the heaps of the threads hold from the system, every heap but the
// main thread's, as the C library accounts for them.
qint64 threadHeapsBytes()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f)
        return -1;
    malloc_info(0, f);
    std::fclose(f);
    const QString info = QString::fromLatin1(text, qsizetype(size));
    std::free(text);
    qint64 bytes = 0;
    static const QRegularExpression heap(QStringLiteral(
        R"re(<heap nr="(\d+)">.*?<system type="current" size="(\d+)"/>)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto m = heap.globalMatch(info); m.hasNext();) {
        const auto h = m.next();
        if (h.captured(1) != QStringLiteral("0"))
            bytes += h.captured(2).toLongLong();
    }
    return bytes;
}
#endif

// The pages a pass lays out on several threads are made in those threads'
// heaps and freed by whoever took them; once they are, the heaps hand back
// what they held, though the C library's trim never reaches those heaps'
// free tops.
TEST(PagedLayout, ThePagesOfAPassOnSeveralThreadsGoBackToTheSystemOnceFreed)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the C library's own heaps";
#else
    report::Template tpl;
    QString error;
    ASSERT_TRUE(report::parseTemplate(kTwoLevels, &tpl, &error)) << error.toStdString();
    report::LayoutInput in;
    in.tpl = &tpl;
    in.data = rowsFor(6000);
    in.printDate = QDate(2015, 12, 31);
    report::PagedLayout paged(tpl, in);
    paged.countAll();
    const qint64 before = threadHeapsBytes();
    qint64 held = 0;
    {
        // Every page kept until the pass is over: the threads' heaps grow.
        const report::Document all = paged.whole(4);
        ASSERT_GE(all.pages.size(), 100);
        held = threadHeapsBytes() - before;
    }
    ASSERT_GT(held, 4 << 20) << "the pages were made on the pass's threads";
    report::handBackThreadHeaps();
    // What is left is a heap's few pages kept at its top and what the
    // threads' fonts left behind: a quarter of what the pages held, a little
    // more when the threads were handed heaps other threads had used; a
    // trim alone leaves it all.
    EXPECT_LT(threadHeapsBytes() - before, held / 2) << "of " << held / 1024 << " KB held";
#endif
}

// A taker that says no stops a pass on several threads where it said it:
// no page after is handed over, the threads end (the pass returns), and the
// layout gives the same pages again afterwards.
TEST(PagedLayout, APassOnSeveralThreadsStopsWhereItsTakerSaysNo)
{
    Prepared s(kCases[0]);
    const report::Document whole = report::layoutReport(s.in);
    const int n = int(whole.pages.size());
    ASSERT_GE(n, 12);
    report::PagedLayout paged(s.tpl, s.in);
    for (const int threads : {2, 8})
        for (const int stopAt : {0, 3, 4, n / 2, n - 1}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, stopped at page " << stopAt + 1);
            QList<int> seen;
            paged.eachPage([&](int i, const report::RenderedPage&) {
                seen << i;
                return i < stopAt;
            }, 0, -1, threads);
            QList<int> expected;
            for (int i = 0; i <= stopAt; ++i)
                expected << i;
            EXPECT_EQ(seen, expected);
        }
    EXPECT_EQ(pageItems(paged.page(n - 1)), pageItems(whole.pages.at(n - 1)));
    EXPECT_EQ(paged.whole(3).pageTexts(), whole.pageTexts());
}

// The sparse volume's closing rows hold the sums of every row under their
// conditions, the rows the filter leaves out counted too, and its rows are
// the volume's own in their order; read in place or row by row, laid out
// whole or as the pages are asked for, the pages are the same. A large
// result is gone through in blocks shared out over threads.
TEST(PagedLayout, ASparseVolumeSumsEveryRowAndPrintsOnlyItsOwn)
{
    const struct {
        int rows, every;
    } sizes[] = {{1500, 9}, {70000, 2999}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.rows);
        const QByteArray sql = QByteArray(kSparseRows)
                                   .replace("i < 1500", "i < " + QByteArray::number(size.rows))
                                   .replace("i % 9 =", "i % " + QByteArray::number(size.every) + " =");
        double amt = 0, a = 0, b = 0, ba = 5000;
        QStringList own;
        for (int i = 1; i <= size.rows; ++i) {
            amt += i * 1000.0;
            a += i % size.every == 4 ? i * 1000.0 : 0;
            b += i % size.every == 7 ? i * 100.0 : 0;
            ba += i % 5 == 0 ? 10 : 0;
            if (i % size.every == 4 || i % size.every == 7)
                own << QStringLiteral("Nghiệp vụ %1").arg(i);
        }
        const double closing = 7000 + a - b;
        const Case rowByRow{"", kSparseVolume, 0, sql.constData(), false};
        const Case inPlaceCase{"", kSparseVolume, 0, sql.constData(), true};
        Prepared rows(rowByRow);
        Prepared inPlace(inPlaceCase);
        const report::Document whole = report::layoutReport(inPlace.in);
        EXPECT_EQ(report::layoutReport(rows.in).pageTexts(), whole.pageTexts());
        report::PagedLayout paged(inPlace.tpl, inPlace.in);
        EXPECT_EQ(pageItems(paged.page(0)).join(u'\n').replace(QStringLiteral("…"), QString::number(whole.pages.size())),
                  pageItems(whole.pages.at(0)).join(u'\n'))
            << "the first page before the count";
        EXPECT_EQ(paged.whole().pageTexts(), whole.pageTexts());
        const QStringList texts = whole.pageTexts().join(u'\n').split(u'\n');
        const auto after = [&](const QString& label, int n) {
            const qsizetype at = texts.indexOf(label);
            return at < 0 ? QStringList{QStringLiteral("no ") + label} : texts.mid(at + 1, n);
        };
        const auto money = [](double v) { return report::formatNumber(v, 0, false); };
        EXPECT_EQ(after(QStringLiteral("Cộng phát sinh"), 3), (QStringList{money(amt), money(a), money(b)}));
        EXPECT_EQ(after(QStringLiteral("Luỹ kế"), 1), QStringList{money(ba + a)});
        EXPECT_EQ(after(QStringLiteral("Số dư cuối kỳ"), 1), QStringList{money(closing)});
        EXPECT_EQ(texts.filter(QStringLiteral("Nghiệp vụ ")), own) << "only the volume's rows, in their order";
    }
}

// Read in place, a cell is told blank, filled or not zero, and summed, as
// its value says: the same pages as the rows given one by one, and the
// counts of the fixture by hand (90 rows, each date kind with each figure
// kind once).
TEST(PagedLayout, ValuesOfEveryKindAreTestedAndSummedAsTheirValuesSay)
{
    const QByteArray sql = QByteArray(kMixedRows).replace("i < 1799", "i < 89");
    const Case rowByRow{"", kMixedKinds, 0, sql.constData(), false};
    const Case inPlaceCase{"", kMixedKinds, 0, sql.constData(), true};
    Prepared rows(rowByRow);
    Prepared inPlace(inPlaceCase);
    const report::Document whole = report::layoutReport(inPlace.in);
    const report::Document given = report::layoutReport(rows.in);
    ASSERT_EQ(whole.pages.size(), given.pages.size());
    for (int i = 0; i < whole.pages.size(); ++i)
        EXPECT_EQ(pageItems(whole.pages.at(i)), pageItems(given.pages.at(i))) << "page " << i + 1;
    report::PagedLayout paged(inPlace.tpl, inPlace.in);
    EXPECT_EQ(paged.whole().pageTexts(), whole.pageTexts());
    const QStringList texts = whole.pageTexts().join(u'\n').split(u'\n');
    const auto after = [&](const QString& label) {
        const qsizetype at = texts.indexOf(label);
        return at < 0 ? QStringLiteral("no ") + label : texts.value(at + 1);
    };
    // Blank: empty, white spaces plain or not, null; a zero-width space is
    // no white space.
    EXPECT_EQ(after(QStringLiteral("Dòng không ngày")), QStringLiteral("60"));
    // Filled: all but the nulls.
    EXPECT_EQ(after(QStringLiteral("Dòng có số")), QStringLiteral("81"));
    // Not zero: the numbers but zeros, a text of a figure but "0", a text no
    // figure, bytes.
    EXPECT_EQ(after(QStringLiteral("Dòng khác 0")), QStringLiteral("62"));
}

// A page painted (texts first, each pen's lines at once) looks as its items
// drawn one by one in their order, each with its own pen.
TEST(PagedLayout, APageIsPaintedAsItsItemsDrawnOneByOne)
{
    for (const int k : {0, 4}) {
        SCOPED_TRACE(kCases[k].name);
        Prepared s(kCases[k]);
        report::PagedLayout paged(s.tpl, s.in);
        const report::RenderedPage page = paged.page(1);
        ASSERT_FALSE(page.items.isEmpty());
        const double dpi = 150;
        const QImage painted = report::pageImage(page, paged.pageSize(), dpi);
        QImage byItem(painted.size(), painted.format());
        byItem.fill(Qt::white);
        {
            QPainter p(&byItem);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(dpi / report::kDotsPerInch, dpi / report::kDotsPerInch);
            QSet<QString> drawn; // an edge boxes side by side share is drawn once
            for (const report::DrawItem& it : page.items) {
                if (it.kind == report::DrawItem::Line) {
                    const QString key = itemText(it);
                    if (drawn.contains(key))
                        continue;
                    drawn.insert(key);
                    p.setPen(QPen(Qt::black, it.penWidth, it.dotted ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap));
                    p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
                } else {
                    p.setPen(Qt::black);
                    p.setFont(it.font);
                    p.drawText(it.rect, it.flags, it.text);
                }
            }
        }
        // Black over black in another order may round a shade apart.
        int apart = 0, inked = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb u = painted.pixel(x, y), v = byItem.pixel(x, y);
                inked += qGray(v) < 128;
                apart += std::abs(qGray(u) - qGray(v)) > 8;
            }
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(apart, 0);
    }
}
