// The list windows work in the run they are handed when they open, not in
// the shared state of the moment: the rights that allow a change, and the
// unit's kind that chooses the rows of the union's budget items.
#include "catalogs/catalog_fixture.h"
#include "support/runcontexts.h"
#include "catalogs/frmMLNSNN.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "core/runcontext.h"
#include "support/modal_ui.h"

#include <QtCore/QTimer>

using catalogtest::Fixture;

namespace {

// Runs `inside` on the list window named `name` that `open` shows, then
// closes whatever is left of it.
void whileCatalogModal(const char* name, const std::function<void()>& open, const std::function<void(CatalogFrame*)>& inside)
{
    testsupport::whileModal(name, open, [&](QWidget* m) {
        auto* w = qobject_cast<CatalogFrame*>(m);
        EXPECT_NE(w, nullptr) << name;
        if (w)
            inside(w);
    });
}

const QString kViewOnly = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
const QString kFullRights = QStringLiteral("Q-Ks-Ts-Ns");
const QString kNoChange = QStringLiteral("-Kx");

struct CatalogRunContext : Fixture {
    // The run handed to the window: the shared one with other rights.
    static RunContext runWith(const QString& rights)
    {
        RunContext run = testsupport::sharedRunContext();
        run.rights = rights;
        return run;
    }
};

// Each list window, opened as its opener opens it, takes the rights of the
// run it is handed: "&Nạp mới" (Alt+N) opens an entry only where those
// rights allow a change, whatever the shared rights say.
TEST_F(CatalogRunContext, EachListWindowTakesTheRightsOfTheRunItIsHanded)
{
    const struct {
        const char* name;
        void (*open)(const RunContext&);
    } windows[] = {
        {"frmtaikhoan", [](const RunContext& r) { catalog::openCatalog(r, QStringLiteral("mnutaikhoan"), nullptr); }},
        {"frmnganhang", [](const RunContext& r) { catalog::openCatalog(r, QStringLiteral("mnunganhang"), nullptr); }},
        {"frmMLNSNN", [](const RunContext& r) { catalog::openCatalog(r, QStringLiteral("mnunsnn"), nullptr); }},
        {"frmloaitien", [](const RunContext& r) { catalog::openCatalog(r, QStringLiteral("mnuloaitien"), nullptr); }},
        // A code list of the main window, made by the maker it registers.
        {"frmkhoidonvi", [](const RunContext& r) { catalog::openCatalog(r, QStringLiteral("mnuloaict"), nullptr); }},
        {"frmdoituong", [](const RunContext& r) { frmdoituong::NapSuaDoiTuong(r, nullptr); }},
        {"frmphongban", [](const RunContext& r) { frmphongban::NapSuaPhongBan(r, nullptr); }},
    };
    const struct {
        const char* shared;
        const char* handed;
        bool mayChange;
    } runs[] = {{"Q-Ks-Ts-Ns", "-Kx", false}, {"-Kx", "Q-Ks-Ts-Ns", true}};
    for (const auto& win : windows) {
        for (const auto& r : runs) {
            SCOPED_TRACE(std::string(win.name) + " handed " + r.handed);
            rec->texts.clear();
            G().gQuyenHan = QLatin1String(r.shared);
            const RunContext run = runWith(QLatin1String(r.handed));
            whileCatalogModal(win.name, [&] { win.open(run); }, [&](CatalogFrame* w) {
                EXPECT_EQ(w->run().rights, QLatin1String(r.handed));
                EXPECT_EQ(w->viewOnly(), !r.mayChange);
                QTest::keyClick(w->DBGrid1, Qt::Key_N, Qt::AltModifier);
                EXPECT_EQ(w->mode(), r.mayChange ? QStringLiteral("nap") : QString());
                if (!w->mode().isEmpty())
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier); // "&Huỷ nạp"
                EXPECT_TRUE(w->mode().isEmpty());
                if (!w->mode().isEmpty())
                    w->cmdAdd->click(); // an open entry would keep the window from closing
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                EXPECT_FALSE(w->isVisible());
            });
            EXPECT_EQ(rec->texts, r.mayChange ? QStringList() : QStringList{kViewOnly});
        }
    }
}

// The union's budget items offered are those of the unit kind of the run the
// window is handed: a public-service unit's, a common unit's (both) or a
// union's, whatever kind the shared settings say.
TEST_F(CatalogRunContext, TheBudgetItemListShowsTheItemsOfTheUnitKindOfItsRun)
{
    exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
    exec(QStringLiteral("INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, chutat, cothesua, ketoan, ketoansnct) VALUES "
                        "('22', '01', 'Thu đoàn phí', 'DP', 'C', 1, 0), "
                        "('71', '01', 'Thu sự nghiệp', 'SN', 'C', 0, 1)"));
    const struct {
        bool service, common;
        QStringList items;
    } kinds[] = {
        {false, false, {"22"}},
        {true, false, {"71"}},
        {true, true, {"22", "71"}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::to_string(k.service) + "/" + std::to_string(k.common));
        G().gQuyenHan = kFullRights;
        // The shared settings say the opposite kind.
        G().gLaDonViSNCT = !k.service;
        G().gLaDonViChung = !k.common;
        RunContext run = testsupport::sharedRunContext();
        run.unit.serviceUnit = k.service;
        run.unit.commonUnit = k.common;
        whileCatalogModal("frmMLNSNN", [&] { catalog::openCatalog(run, QStringLiteral("mnunscd"), nullptr); },
                   [&](CatalogFrame* w) {
                       QStringList shown;
                       w->DBGrid1->setFocus();
                       // Down walks the list row by row, as the user reads it.
                       for (int i = 0; i < w->rowCount(); ++i) {
                           shown << w->Data1->text(QStringLiteral("muc"));
                           QTest::keyClick(w->DBGrid1, Qt::Key_Down);
                       }
                       EXPECT_EQ(shown, k.items);
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   });
    }
}

} // namespace
