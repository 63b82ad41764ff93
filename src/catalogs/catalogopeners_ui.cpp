/*
 * Opens the catalogue editors behind the menu keys and refreshes the shared reference lists
 * afterwards. openCatalog runs the whole path: prepareCatalog has makeEditor choose the window
 * together with its database and query, opens the list and settles view-only, and once the modal
 * window is gone afterCatalogClosed re-reads the matching recordset. The table kShared ties a key
 * to its recordset and also decides which keys count as catalogue keys. Editors made elsewhere
 * come from makers(), which setEditorMaker must have filled before such a key is opened.
 */
#include "catalogs/catalogopeners_ui.h"
#include "catalogs/frmMLNSNN.h"
#include "catalogs/frmloaitien.h"
#include "catalogs/frmnganhang.h"
#include "catalogs/frmtaikhoan.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "platform/db/recordset.h"
#include "platform/forms/dataview.h"

#include <QtCore/QHash>

#include <memory>

namespace catalog {

namespace {

// Key -> the table of the shared list and the list key.
struct Shared {
    const char* key;
    // A pointer to member keeps the table constant; the real recordset is found only on use, with
    // g.*(s.list) on the state from G().
    db::Recordset SharedState::*list;
    const char* listKey;
};

// Keys must be written in lower case, because callers lower the incoming key and then compare
// exactly. A row alone gives no editor: "mnuchutat", for example, has no branch in makeEditor and
// needs a registered maker.
const Shared kShared[] = {
    {"mnuchutat", &SharedState::gRsChuTat, ""},
    {"mnukinhphi", &SharedState::gRsNguonKP, "Bangnguonkp"},
    {"mnuloaidoituong", &SharedState::gRsLoaiDoiTuong, ""},
    {"mnukhoidonvi", &SharedState::gRsKhoiDonVi, "Bangkhoidonvi"},
    {"mnuloaict", &SharedState::gRsLoaiCT, "Bangloaict"},
    {"mnuloaidonvi", &SharedState::gRsLoaiDonVi, "Bangloaidonvi"},
    {"mnutaikhoan", &SharedState::gRsTaiKhoan, "Bangtaikhoan"},
    {"mnutscd", &SharedState::gRsLoaiTS, "BangloaiTS"},
    {"mnuvatu", &SharedState::gRsLoaiVatTu, "BangloaiVT"},
    {"mnunscd", &SharedState::gRsMLNSCD, "BangMLNSCD"},
    {"mnunsnn", &SharedState::gRsMLNSNN, "BangMLNSNN"},
    {"mnuloaikhoan", &SharedState::gRsLoaiKhoan, "Bangloaikhoan"},
    {"mnuloaitien", &SharedState::gRsLoaiTien, "Bangloaitien"},
    {"mnunganhang", &SharedState::gRsNganHang, "Bangnganhang"},
};

QHash<QString, EditorMaker>& makers()
{
    // Built on the first call, so a maker can be registered at any moment without depending on the
    // initialization order of other globals.
    static QHash<QString, EditorMaker> m; // key lower-cased
    return m;
}

CatalogFrame* makeEditor(const RunContext& run, const QString& k, QWidget* parent, db::Database* database,
                         QString* sql)
{
    *database = run.reference;
    // Only the schema is quoted here; the table name is appended as it stands, so pass fixed names
    // only.
    auto ref = [](const char* table) { return db::quoteIdent(db::schema::Reference) + u'.' + QLatin1String(table); };
    // Registered makers come first and so override a built-in editor for the same key. An unknown
    // key yields an empty function, which tests false. The maker finds *database already set to
    // run.reference and may leave it so.
    if (const EditorMaker& make = makers().value(k))
        return make(run, parent, database, sql);
    if (k == QLatin1String("mnutaikhoan") || k == QLatin1String("mnutscd") || k == QLatin1String("mnuvatu")) {
        // The last arm takes whatever is left, here "mnuvatu" with loaivattu. A further key in the
        // condition above needs its own arm.
        const QString table = k == QLatin1String("mnutaikhoan") ? QStringLiteral("taikhoan")
                              : k == QLatin1String("mnutscd")   ? QStringLiteral("loaits")
                                                                : QStringLiteral("loaivattu");
        auto* w = new frmtaikhoan(run, parent);
        w->showList(table);
        *sql = frmtaikhoan::dataSource(table);
        return w;
    }
    if (k == QLatin1String("mnunscd") || k == QLatin1String("mnunsnn") || k == QLatin1String("mnuloaikhoan")) {
        // The title is more than a caption: listKindOf derives the kind of list for the query from
        // it, so a changed wording also reaches the query.
        const QString title = k == QLatin1String("mnunscd")   ? QStringLiteral("Mục lục thu chi tài chính CĐ")
                              : k == QLatin1String("mnunsnn") ? QStringLiteral("Mục lục ngân sách NN")
                                                              : QStringLiteral("danh mục loại, khoản NSNN");
        auto* w = new frmMLNSNN(run, parent);
        w->showList(title);
        *sql = frmMLNSNN::dataSource(run.unit, frmMLNSNN::listKindOf(title));
        return w;
    }
    if (k == QLatin1String("mnuloaitien") || k == QLatin1String("mnunguoidung")) {
        auto* w = new frmloaitien(run, parent);
        // One window class serves two tables; user mode is set before prepareCatalog opens the
        // list.
        if (k == QLatin1String("mnunguoidung")) {
            w->setUserMode();
            *sql = QStringLiteral("select * from ") + ref("nguoidung") + QStringLiteral(" order by id");
        } else {
            *sql = QStringLiteral("select * from ") + ref("loaitien") + QStringLiteral(" order by matt");
        }
        return w;
    }
    if (k == QLatin1String("mnunganhang")) {
        *sql = QStringLiteral("select * from ") + ref("nganhang") + QStringLiteral(" order by matt");
        return new frmnganhang(run, parent);
    }
    return nullptr;
}

} // namespace

bool isCatalogKey(const QString& key)
{
    const QString k = key.toLower();
    for (const Shared& s : kShared)
        if (k == QLatin1String(s.key))
            return true;
    // The user list has no shared recordset and therefore no row in kShared, so its key is added
    // by hand here and in catalogKeys.
    return k == QLatin1String("mnunguoidung");
}

CatalogFrame* prepareCatalog(const RunContext& run, const QString& key, QWidget* parent)
{
    const QString k = key.toLower();
    shell::waitCursor(true);
    db::Database database;
    QString sql;
    std::unique_ptr<CatalogFrame> w(makeEditor(run, k, parent, &database, &sql));
    if (!w)
        return nullptr;
    if (!w->openList(database, sql)) {
        // The failed editor is destroyed and the cursor restored before the notice appears.
        w.reset();
        shell::waitCursor(false);
        showNotice(QStringLiteral("Không mở được file dữ liệu để nạp sửa ! "), NoticeKind::Ok);
        return nullptr;
    }
    shell::waitCursor(false);
    // The user list is guarded by the administrator's login instead.
    if (k != QLatin1String("mnunguoidung") && !CatalogFrame::mayEdit(run))
        w->setViewOnly(true);
    return w.release();
}

void afterCatalogClosed(const QString& key)
{
    const QString k = key.toLower();
    SharedState& g = G();
    for (const Shared& s : kShared) {
        if (k != QLatin1String(s.key))
            continue;
        // A reference, so the requery acts on the shared recordset itself. A list that is not open
        // stays closed, yet CapNhatBangLoaiCT still runs for its key.
        db::Recordset& list = g.*(s.list);
        if (list.isOpen())
            list.requery();
        CapNhatBangLoaiCT(QLatin1String(s.listKey));
        return;
    }
}

void openCatalog(const RunContext& run, const QString& key, QWidget* parent)
{
    std::unique_ptr<CatalogFrame> w(prepareCatalog(run, key, parent));
    if (!w)
        return;
    w->exec();
    // Destroys the editor now; otherwise the pointer would keep it alive until after the shared
    // list had been re-read.
    w.reset();
    afterCatalogClosed(key);
}

QStringList catalogKeys()
{
    QStringList keys{QStringLiteral("mnunguoidung")};
    for (const Shared& s : kShared)
        keys << QLatin1String(s.key);
    return keys;
}

void setEditorMaker(const QString& key, EditorMaker make)
{
    // A second maker for the same key replaces the first. Lowering the key matches the lowered
    // lookup in makeEditor.
    makers().insert(key.toLower(), std::move(make));
}

} // namespace catalog
