#pragma once
// The voucher window in the main window, the program folder with the report
// layouts, and helpers that store a voucher, show it and press Alt+I; the
// previews that came up are read from the main window's MDI area: title,
// layout file, formula values and page text, and their PDF read back.
#include "vouchers/voucher_fixture.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "core/numbers.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QVariantMap>
#include <functional>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include "support/voucherprobe_ui.h"

namespace vouchertest {

// One line: accounts, amount in dong, description, more fields by name.
struct Dong {
    const char* no;
    const char* co;
    double amount;
    QString diengiai;
    QVariantMap more;
};

inline QStringList tieuDe(const QList<report::ReportPreview*>& ps)
{
    QStringList t;
    for (const report::ReportPreview* p : ps)
        t << p->windowTitle();
    return t;
}
inline QString trang(const report::ReportPreview* p) { return p->document().pageTexts().join(u'\n'); }
// The layout file the preview was made from, without its folder.
inline QString mau(const report::ReportPreview* p) { return p->property("reportFile").toString().section(u'/', -1); }
// A formula value as the preview's layout took it.
inline QString ct(const report::ReportPreview* p, const char* name)
{
    return p->property("formulas").toMap().value(QLatin1String(name)).toString();
}
inline bool coCongThuc(const report::ReportPreview* p, const char* name)
{
    return p->property("formulas").toMap().contains(QLatin1String(name));
}
// The first preview titled `title`, or null.
inline report::ReportPreview* tim(const QList<report::ReportPreview*>& ps, const QString& title)
{
    for (report::ReportPreview* p : ps)
        if (p->windowTitle() == title)
            return p;
    return nullptr;
}

class PrintWindow : public Fixture {
protected:
    PrintWindow() : Fixture(true) {}
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = 'Công đoàn cơ sở Trường A', "
                            "Diachidienthoai = 'Số 1 Đường B', TenThutruong = 'Nguyễn Văn Chủ', "
                            "Phutrachketoan = 'Trần Thị Kế', nguoilapphieu = 'Lê Văn Lập', Thuquy = 'Phạm Thị Quỹ', "
                            "Thukho = 'Hoàng Văn Kho'"));
        G().gInChungTuA5Ngang = false;
        G().gInPhieuTongHop = false;
    }
    void TearDown() override
    {
        dong();
        report::ReportPreview::pdfPathChooser() = savedChooser;
        Fixture::TearDown();
    }

    // A stored voucher numbered above the ones stored before it, so the last
    // of its kind. `header` replaces header fields (noidunggiaodich,
    // diachidienthoai, tennganhang ...).
    void phieu(const QString& kind, const QString& date, const QList<Dong>& lines, const QVariantMap& header = {})
    {
        ++so;
        const bool unc = kind == kUNC;
        const QString key = date.mid(6, 4) + date.mid(3, 2) + date.left(2);
        QVariantMap row{{"loaict", kind}, {"soct", so}, {"sohieuct", sohieu()}, {"ngayct", date},
                        {"ngayctchuan", key}, {"ngaynhap", date}, {"ngaynhapchuan", key},
                        {"nguoigiaodich", QStringLiteral("Nguyễn Văn Nộp")},
                        {"diachidienthoai", QStringLiteral("Tổ 3")},
                        {"noidunggiaodich", QStringLiteral("Thu đoàn phí")}, {"idcu", 0}};
        for (auto it = header.begin(); it != header.end(); ++it)
            row[it.key()] = it.value();
        const qint64 id = insert(db::schema::Finance, unc ? QStringLiteral("UNC") : QStringLiteral("chungtu"), row);
        int n = 0;
        for (const Dong& l : lines) {
            QVariantMap line{{"idct", id}, {"chitietctid", ++n}, {"matkno", QLatin1String(l.no)},
                             {"matkco", QLatin1String(l.co)}, {"diengiai", l.diengiai},
                             {"sotienvnd", l.amount * 1000}, {"StrSotienvnd", DinhDangSo(l.amount, 0)},
                             {"loaitien", QStringLiteral("Đồng Việt Nam")}};
            for (auto it = l.more.begin(); it != l.more.end(); ++it)
                line[it.key()] = it.value();
            insert(db::schema::Finance, unc ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"), line);
        }
    }
    QString sohieu() const { return QStringLiteral("X ") + QString::number(so); }

    // Shows the last voucher of `kind`, lets `before` act on the window (a
    // line to move to), presses Alt+I; the previews that came up, in order.
    QList<report::ReportPreview*> in(const QString& kind, const std::function<void(frmnap*)>& before = {})
    {
        frmnap* w = frmnap::instance() ? frmnap::instance() : moCuaSo();
        if (!w)
            return {};
        control<QLineEdit>(w, "TxtloaiCT")->setText(kind);
        VoucherWindowProbe::MoDanhSachChungTu(w);
        control<QToolButton>(w, "Data1Last")->click();
        EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), sohieu()) << kind.toStdString();
        control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
        if (before)
            before(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QList<report::ReportPreview*> out;
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (auto* p = qobject_cast<report::ReportPreview*>(sub->widget()))
                out << p;
        return out;
    }
    // Exports the preview with Ctrl+S into `path` and reads the PDF back as text.
    QString pdf(report::ReportPreview* p, const QString& path)
    {
        report::ReportPreview::pdfPathChooser() = [path](QWidget*, const QString&) { return path; };
        p->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(p, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(path)) << rec.last().toStdString();
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(pdftotext.isEmpty()) << "scripts/deps.sh installs poppler-utils";
        QProcess proc;
        proc.start(pdftotext, {path, QStringLiteral("-")});
        proc.waitForFinished(60000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }
    // Closes the previews.
    void dong()
    {
        if (!main)
            return;
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (qobject_cast<report::ReportPreview*>(sub->widget()))
                delete sub;
    }

    int so = 89;
    std::function<QString(QWidget*, const QString&)> savedChooser = report::ReportPreview::pdfPathChooser();
};

} // namespace vouchertest
