// The pages laid out as they are asked for, against the pages laid out
// whole: the same items on every page, whichever page is asked for first,
// and the same group tree once counted.
#include "platform/report/reportlayout.h"

#include <QtCore/QRandomGenerator>
#include <gtest/gtest.h>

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
};

const Case kCases[] = {
    {"two group levels, carried sums, wrapping rows", kTwoLevels, 400},
    {"a group on a page of its own, closing balances, computed rows", kNewPageClosing, 300},
    {"sorted groups, no repeated header, a closing band", kSortedSolid, 260},
    {"no rows", kTwoLevels, 0},
};

struct Prepared {
    report::Template tpl;
    report::LayoutInput in;
    explicit Prepared(const Case& c)
    {
        QString error;
        EXPECT_TRUE(report::parseTemplate(c.json, &tpl, &error)) << error.toStdString();
        in.tpl = &tpl;
        in.data = rowsFor(c.rows);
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
