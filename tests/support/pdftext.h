#pragma once
// A preview's pages exported to PDF and read back as text, for the print tests
// that check what reaches the paper and not only what the preview draws.
#include "platform/report/reportrunner.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <gtest/gtest.h>

namespace testsupport {

enum class PdfText { Flowing, Layout };

// The text of the PDF file at path; empty when the reader fails, the failure
// reported on the test.
inline QString pdfFileText(const QString& path, PdfText how = PdfText::Layout)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(pdftotext.isEmpty()) << "scripts/deps.sh installs poppler-utils";
    if (pdftotext.isEmpty())
        return {};
    QStringList args;
    if (how == PdfText::Layout)
        args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(pdftotext, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext did not finish";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of path after exporting r there; empty when the export or the
// reader fails, each failure reported on the test.
inline QString pdfText(report::ReportRunner& r, const QString& path, PdfText how = PdfText::Layout)
{
    EXPECT_TRUE(r.exportPdf(path)) << r.lastError().toStdString();
    return pdfFileText(path, how);
}

} // namespace testsupport
