/*
 * Drives two editor classes from one table of code lists. Registration hands the catalogues one
 * maker per table row; when a maker runs, makeEditor chooses the database, builds the select and
 * creates the editor. It only fills in the database and the SQL text, and leaves reading the list
 * to its caller. The selects rename columns so that lists with different name columns fit the same
 * editor.
 */
#include "mainwindow/codelists_ui.h"
#include "catalogs/catalogopeners_ui.h"
#include "mainwindow/frmkhoidonvi.h"
#include "mainwindow/frmloaidoituong.h"
#include "platform/db/session.h"
#include "platform/forms/dataview.h"
#include "platform/forms/datagrid.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <type_traits>

namespace mainwindow {

namespace {

struct CodeList {
    const char* key;
    bool numbered;     // frmkhoidonvi, else frmloaidoituong
    const char* table; // table in the file
    const char* label; // name label
    const char* words; // TxtTenbang
    bool local;        // the machine's own reference file
};

const CodeList kCodeLists[] = {
    {"mnuchutat", false, "chutat", "Chữ đủ", "chữ tắt", true},
    {"mnukinhphi", false, "nguonkp", "Nguồn kinh phí", "nguồn kinh phí", false},
    {"mnuloaidoituong", false, "loaidoituong", "Loại đối tượng", "loại đối tượng", false},
    {"mnukhoidonvi", true, "khoidonvi", "Khối đơn vị", "khối đơn vị", false},
    {"mnuloaict", true, "loaict", "Loại chứng từ", "loại chứng từ", false},
    {"mnuloaidonvi", true, "loaidonvi", "Loại đơn vị", "loại đơn vị", false},
};

// `database` and `sql` are results and must not be null. The new window belongs to `parent`, or to
// the caller when there is none.
CatalogFrame* makeEditor(const CodeList& c, const RunContext& run, QWidget* parent, db::Database* database,
                         QString* sql)
{
    const QString table = QLatin1String(c.table);
    const QString ref = db::quoteIdent(db::schema::Reference) + u'.' + table;
    if (c.local) {
        *database = run.local;
        *sql = QStringLiteral("select id, chutat, matt, chudu as loaidoituong, cothesua from ") +
               run.local.qualify(QStringLiteral("chutat")) + QStringLiteral(" order by matt");
    } else {
        *database = run.reference;
        // These two tables already have the name column their editor reads. The others get it by
        // alias: loaict is read as "select id, chutat, matt, loaict as khoidonvi, cothesua",
        // because its name column is called like the table.
        if (table == QLatin1String("khoidonvi") || table == QLatin1String("loaidoituong"))
            *sql = QStringLiteral("select * from ") + ref + QStringLiteral(" order by matt");
        else
            *sql = QStringLiteral("select id, chutat, matt, %1 as %2, cothesua from ")
                       .arg(table, c.numbered ? QStringLiteral("khoidonvi") : QStringLiteral("loaidoituong")) +
                   ref + QStringLiteral(" order by matt");
    }
    // Both editors name their list alike; the numbered one calls it a
    // "danh mục", the alphabetical one a "danh sách".
    const auto named = [&](auto* w, const QString& status) -> CatalogFrame* {
        // The order counts: the status line is built from TxtTenbang and the column heading from
        // this label, so both must be filled before they are read.
        w->Lblloaidoituong->setText(QString::fromUtf8(c.label));
        w->TxtTenbang = QString::fromUtf8(c.words);
        w->Txttenbangtrongmdb = table;
        w->lbltrangthai->setText(status + w->TxtTenbang);
        // The name column is headed by what the list holds.
        w->DBGrid1->setColumnCaption(std::remove_pointer_t<decltype(w)>::NameCol, w->Lblloaidoituong->text());
        return w;
    };
    if (c.numbered) {
        auto* w = new frmkhoidonvi(run, parent);
        if (table == QLatin1String("loaict"))
            w->Mkhoidonvi->setMaxLength(50);
        return named(w, QStringLiteral("Xem danh mục "));
    }
    return named(new frmloaidoituong(run, parent), QStringLiteral("Xem danh sách "));
}

} // namespace

void registerCodeListEditors()
{
    // The makers run long after this loop. Capturing `c` by reference holds because it refers to
    // an element of the static kCodeLists, not to a loop copy.
    for (const CodeList& c : kCodeLists)
        catalog::setEditorMaker(QLatin1String(c.key),
                                [&c](const RunContext& run, QWidget* parent, db::Database* database, QString* sql) {
                                    return makeEditor(c, run, parent, database, sql);
                                });
}

} // namespace mainwindow
