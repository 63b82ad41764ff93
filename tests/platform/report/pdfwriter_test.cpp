// The PDF files the reports are exported to, against the same pages painted
// through Qt's own PDF writer: the same text read out of them, the same
// look when rendered, and a file written whole or not at all.
#include "platform/report/pdfwriter.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportoutput.h"
#include "support/faultvfs.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Groups with footers and sums carried over the page breaks, wrapping
// Vietnamese texts, an underlined title and page numbers.
const char* kGroups = R"json({
  "page": {"size": "A5", "margins": {"left": 10, "right": 10, "top": 10, "bottom": 10}},
  "title": [{"center": {"text": "SỔ NHẬT KÝ - SỔ CÁI ({#count} dòng)", "bold": true, "underline": true}},
            {"center": {"text": "Năm 2015 — Công đoàn cơ sở Trường Tiểu học Nguyễn Huệ", "italic": true}}],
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

// Landscape, each group on a page of its own with its closing balance,
// bold rows and solid lines.
const char* kLandscape = R"json({
  "page": {"size": "A4", "orientation": "landscape"},
  "title": [{"center": {"text": "BẢNG CÂN ĐỐI TÀI KHOẢN", "bold": true, "size": 14}}],
  "pageFooter": [{"center": "{#page} / {#pages}"}],
  "table": {
    "columns": [
      {"field": "ma", "caption": "Mã", "width": 20},
      {"field": "ten", "caption": "Diễn giải", "width": 90},
      {"field": "no", "caption": "Nợ", "width": 30, "format": "amount", "sum": true},
      {"field": "co", "caption": "Có", "width": 30, "format": "amount", "sum": true}
    ],
    "groups": [{"field": "tk", "header": "Tài khoản {tk}", "footer": "Cộng phát sinh {tk}", "newPage": true,
                "closing": {"label": "Số dư cuối {tk}", "cells": {"no": "no - co"}}}],
    "rowStyles": [{"field": "dam", "equals": "x", "bold": true}],
    "rowLines": "solid",
    "total": "Cộng cả năm"
  }
})json";

report::DataTable numberedRows(int n)
{
    report::DataTable d;
    d.fields = {"tk", "thang", "ma", "ten", "no", "co", "dam"};
    const QStringList heads{"111", "112", "131", "331"};
    const QStringList words{QStringLiteral("Thu đoàn phí"), QStringLiteral("Chi hỗ trợ ốm đau"),
                            QStringLiteral("Rút tiền gửi ngân hàng về quỹ tiền mặt"),
                            QStringLiteral("Kinh phí công đoàn cấp trên cấp về, kỳ hai")};
    for (int i = 0; i < n; ++i) {
        const double amount = 1000.0 * (1 + (i * 7919) % 5000);
        QString ten = words.at(i % words.size());
        for (int w = 0; w < i % 5; ++w)
            ten += QStringLiteral(" (bổ sung)");
        d.rows << QVariantList{heads.at(i * heads.size() / n), 1 + i % 3, QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')),
                               ten, i % 3 ? amount : 0.0, i % 3 ? 0.0 : amount, i % 7 == 0 ? QStringLiteral("x") : QString()};
    }
    return d;
}

// The pages as Qt's painter writes them to a PDF file.
bool painterPdf(const report::Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(int(report::kDotsPerInch));
    writer.setPageLayout(QPageLayout(QPageSize(doc.pageSizeId), doc.orientation, QMarginsF(), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        report::paintPage(p, doc.pages.at(i));
    }
    return p.end();
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << qPrintable(program);
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(program) << " " << qPrintable(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString textOf(const QString& path, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    return run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

QList<QImage> pagesOf(const QString& path, int dpi)
{
    const QString prefix = path + QStringLiteral("-page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                     QStringLiteral("-png"), path, prefix});
    QDir dir = QFileInfo(path).dir();
    QStringList names = dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QList<QImage> out;
    for (const QString& n : names)
        out << QImage(dir.filePath(n)).convertToFormat(QImage::Format_Grayscale8);
    return out;
}

// The pixels of b that stand apart from a's by more than a shade a glyph's
// edge placed a fraction of a dot away gives.
qsizetype pixelsApart(const QImage& a, const QImage& b)
{
    qsizetype apart = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        const uchar* u = a.constScanLine(y);
        const uchar* v = b.constScanLine(y);
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            apart += std::abs(int(u[x]) - int(v[x])) > 100;
    }
    return apart;
}

qsizetype inked(const QImage& a)
{
    qsizetype n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* u = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            n += u[x] < 128;
    }
    return n;
}

bool popplerMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Both files rendered the same: the pixels apart no more than `partsApart`
// of the inked ones, on pages rendered at `dpi`.
void expectSameLook(const QString& ours, const QString& qts, int pages, int partsApart = 500, int dpi = 100)
{
    QList<QImage> a = pagesOf(ours, 100), b = pagesOf(qts, 100);
    for (QList<QImage>* images : {&a, &b})
        for (QImage& i : *images)
            if (dpi != 100)
                i = i.scaled(i.size() * dpi / 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(a.size(), pages);
    ASSERT_EQ(b.size(), pages);
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(a[i].size(), b[i].size());
        const qsizetype ink = inked(b[i]);
        EXPECT_GT(inked(a[i]), ink * 9 / 10);
        EXPECT_LT(inked(a[i]), ink * 11 / 10 + 10);
        EXPECT_LE(pixelsApart(a[i], b[i]), 20 + ink / partsApart) << "of " << ink << " inked pixels";
    }
}

// Both files read out and rendered the same.
void expectSameFiles(const QString& ours, const QString& qts, int pages)
{
    EXPECT_EQ(textOf(ours, true), textOf(qts, true));
    EXPECT_EQ(textOf(ours, false), textOf(qts, false));
    expectSameLook(ours, qts, pages);
}

struct LayoutCase {
    const char* name;
    const char* json;
    int rows;
};

const LayoutCase kLayouts[] = {
    {"groups with footers, sums carried over page breaks, Vietnamese texts", kGroups, 160},
    {"landscape, a group a page, closing balances", kLandscape, 90},
    {"no rows", kGroups, 0},
};

} // namespace

TEST(PdfExport, AReportReadsAndLooksAsQtsOwnWriterWritesIt)
{
    if (popplerMissing())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) not installed: the files are not compared";
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        report::Template tpl;
        QString error;
        ASSERT_TRUE(report::parseTemplate(c.json, &tpl, &error)) << error.toStdString();
        report::LayoutInput in;
        in.tpl = &tpl;
        in.data = numberedRows(c.rows);
        in.printDate = QDate(2015, 12, 31);
        report::PagedLayout paged(tpl, in);
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("ours.pdf")), qts = dir.filePath(QStringLiteral("qt.pdf"));
        ASSERT_TRUE(report::writePdf(paged, ours, QStringLiteral("Sổ thử")));
        const report::Document doc = paged.whole();
        ASSERT_TRUE(painterPdf(doc, qts));
        expectSameFiles(ours, qts, int(doc.pages.size()));
    }
}

// Texts placed by their flags as a painter places them: each alignment,
// wrapped or not, cut to their box when they overflow it, broken at their
// line breaks, in several fonts and sizes.
TEST(PdfExport, EachTextIsPlacedAsThePainterPlacesIt)
{
    if (popplerMissing())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) not installed: the files are not compared";
    struct TextCase {
        int flags;
        const char* text;
        double width, height; // mm
        bool bold = false, italic = false, underline = false;
        double points = 9;
        const char* family = "DejaVu Sans";
    };
    const int wrap = Qt::TextWordWrap;
    const TextCase cases[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, "Tiền mặt tồn quỹ đầu kỳ", 60, 8},
        {Qt::AlignRight | Qt::AlignVCenter, "1.234.567.890", 40, 8},
        {Qt::AlignHCenter | Qt::AlignVCenter, "Cộng phát sinh", 40, 8, true},
        {Qt::AlignLeft | Qt::AlignTop, "Người lập biểu", 40, 12, false, true},
        {Qt::AlignRight | Qt::AlignBottom, "Ngày 31 tháng 12 năm 2015", 70, 12, false, true},
        {Qt::AlignLeft | Qt::AlignVCenter | wrap,
         "Kinh phí công đoàn cấp trên cấp về cho công đoàn cơ sở, kỳ hai năm 2015, theo quyết định", 45, 20},
        {Qt::AlignRight | Qt::AlignVCenter | wrap, "Chi hỗ trợ đoàn viên ốm đau, thai sản và hiếu hỷ", 35, 16},
        {Qt::AlignHCenter | Qt::AlignVCenter | wrap, "Số dư cuối kỳ chuyển sang năm sau", 30, 16, true},
        // Too long for its box: cut at the box's edges.
        {Qt::AlignLeft | Qt::AlignVCenter, "Một diễn giải dài hơn ô của nó rất nhiều lần", 25, 6},
        {Qt::AlignLeft | Qt::AlignTop | wrap, "Dòng một dòng hai dòng ba dòng bốn dòng năm dòng sáu", 22, 7},
        // Its own line breaks.
        {Qt::AlignHCenter | Qt::AlignVCenter, "Thủ trưởng đơn vị\n(Ký, họ tên)", 50, 14},
        {Qt::AlignLeft | Qt::AlignVCenter, "SỔ CÁI", 60, 12, true, false, true, 16},
        {Qt::AlignLeft | Qt::AlignVCenter, "Đơn vị: đồng", 40, 6, false, false, false, 7},
        {Qt::AlignLeft | Qt::AlignVCenter, "Quỹ tiền mặt tồn cuối năm", 60, 8, false, false, false, 10, "DejaVu Serif"},
    };
    // Fonts of cubic outlines (OpenType of such outlines, Type 1) are drawn as
    // their glyphs' outlines: the same look, though their text does not read
    // out. The glyphs they lack come from a font that has them.
    const TextCase outlined[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, "Kho bạc Nhà nước huyện", 60, 8, false, false, false, 10, "C059"},
        {Qt::AlignRight | Qt::AlignVCenter | wrap, "Tiền gửi ngân hàng, kho bạc", 30, 14, true, false, false, 10, "P052"},
        {Qt::AlignRight | Qt::AlignVCenter, "Tổng cộng: 9.876.543", 60, 8, true, false, false, 10, "Nimbus Sans"},
        {Qt::AlignHCenter | Qt::AlignVCenter | wrap, "Kế toán trưởng ký, ghi rõ họ tên", 30, 14, false, true, false, 10,
         "Nimbus Roman"},
    };
    const auto pageOf = [](const auto& texts) {
        report::Document doc;
        doc.pageSizeId = QPageSize::A4;
        doc.pageSize = QPageSize(QPageSize::A4).size(QPageSize::Inch) * report::kDotsPerInch;
        report::RenderedPage page;
        double y = report::mmToDots(10);
        for (const TextCase& c : texts) {
            report::DrawItem it;
            it.rect = QRectF(report::mmToDots(15), y, report::mmToDots(c.width), report::mmToDots(c.height));
            it.text = QString::fromUtf8(c.text);
            it.font = QFont(QString::fromUtf8(c.family));
            it.font.setPixelSize(qRound(c.points * report::kDotsPerInch / 72));
            it.font.setBold(c.bold);
            it.font.setItalic(c.italic);
            it.font.setUnderline(c.underline);
            it.flags = c.flags;
            page.items << it;
            // A line beside it, to see the text against it.
            report::DrawItem line;
            line.kind = report::DrawItem::Line;
            line.penWidth = 2;
            line.rect = QRectF(QPointF(report::mmToDots(100), y),
                               QPointF(report::mmToDots(100 + c.width), y + report::mmToDots(c.height)));
            page.items << line;
            y += report::mmToDots(c.height + 4);
        }
        doc.pages << page;
        return doc;
    };
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.pdf")), qts = dir.filePath(QStringLiteral("qt.pdf"));
    const report::Document doc = pageOf(cases);
    ASSERT_TRUE(report::writePdf(doc, ours, QStringLiteral("Chữ")));
    ASSERT_TRUE(painterPdf(doc, qts));
    expectSameFiles(ours, qts, 1);

    SCOPED_TRACE("drawn as outlines");
    const report::Document drawn = pageOf(outlined);
    ASSERT_TRUE(report::writePdf(drawn, ours, QStringLiteral("Chữ")));
    ASSERT_TRUE(painterPdf(drawn, qts));
    // Outlines filled are smoothed otherwise than glyphs of a font: their
    // edges stand apart at 100 dots an inch, not at 50.
    expectSameLook(ours, qts, 1, 10, 50);
}

// An export the disk stops part way leaves the file of that name as it was
// (a good export of the day before stays readable) and no half file beside
// it; the same export goes through once the disk takes it.
TEST(PdfExport, AnExportTheDiskStopsLeavesTheFileThereAsItWas)
{
    namespace fault = testsupport::faultvfs;
    report::Template tpl;
    QString error;
    ASSERT_TRUE(report::parseTemplate(kGroups, &tpl, &error)) << error.toStdString();
    report::LayoutInput in;
    in.tpl = &tpl;
    in.data = numberedRows(1500);
    report::PagedLayout paged(tpl, in);
    QTemporaryDir dir;
    const QString out = dir.path();
    const QString target = out + QStringLiteral("/so.pdf");
    struct Fault {
        const char* name;
        std::function<void()> arm;
    };
    const Fault faults[] = {
        {"full disk", [&] { fault::fillDisk(out); }},
        {"16 KB free", [&] { fault::leaveRoom(out, 16 * 1024); }},
        {"100 KB free", [&] { fault::leaveRoom(out, 100 * 1024); }},
        {"failing disk", [&] { fault::failInputOutput(out); }},
        {"no write permission", [&] { fault::denyFolderWrites(out); }},
    };
    const QByteArray old("%PDF-1.4 the export of the day before");
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        testsupport::writeFile(target, old);
        f.arm();
        EXPECT_FALSE(report::writePdf(paged, target, QStringLiteral("Sổ")));
        EXPECT_FALSE(report::writePdf(paged, out + QStringLiteral("/moi.pdf"), QStringLiteral("Sổ")));
        fault::clear();
        EXPECT_EQ(testsupport::readFile(target), old);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("so.pdf")});
    }
    ASSERT_TRUE(report::writePdf(paged, target, QStringLiteral("Sổ")));
    EXPECT_GT(QFileInfo(target).size(), 100 * 1024);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("so.pdf")});
    if (!popplerMissing()) {
        EXPECT_TRUE(textOf(target, false).contains(QStringLiteral("Cộng tài khoản 331")));
    }
}
