#pragma once
#include <functional>
// CatalogEditor: the frame every catalogue editor is built on. A modal window
// over one list of a reference file: a status label, a row of entry boxes, a
// read-only grid of the list with its navigation bar (whose caption reads
// "3/12"), and the buttons "&Nạp mới", "&Sửa", "&Xoá", "&Ghi đĩa" and
// "&Kết thúc" (an editor may add its own, such as "&In").
//
// Modes: view (empty word), adding ("nap") and editing ("sua"). The entry boxes
// are unbound: in view mode they show the current row; a save writes them into
// the table with bound parameters, in one transaction together with whatever
// the save carries along (renumbering, renames, the change stamp), and then
// re-reads the list and stands on the saved row again.
//
// Keys (on release): F4 in add or edit mode empties the focused box; Up and
// Down in view mode move to the previous or next row; Esc presses "&Kết thúc"
// while it is enabled. The window cannot be closed while adding or editing.
//
// Rights: a user who holds no "s" right of any area may look at a catalogue
// but not change it; the opener then tells so and the window opens view-only.
#include "platform/db/session.h"
#include "platform/forms/formbase.h"

#include <QtCore/QSet>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace forms {
class DataGrid;
class DataView;
} // namespace forms

class CatalogEditor : public forms::FormDialog {
    Q_OBJECT
public:
    explicit CatalogEditor(QWidget* parent = nullptr);
    ~CatalogEditor() override;

    // The list (a read-only set re-read after every change) and its grid.
    forms::DataView* Data1 = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    // Navigation bar of Data1 and its position caption.
    QWidget* Data1Bar = nullptr;
    QLabel* Data1Caption = nullptr;
    QLabel* lbltrangthai = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;

    // Hidden mode field: the list's name in words, used in the captions.
    QString TxtTenbang;
    // Mode word: "" view, "nap" adding, "sua" editing.
    QString cheDo;

    // Points Data1 at `sql` on `database` and reads it; the window stands on
    // the first row. False when the list cannot be read.
    bool moDuLieu(const db::Database& database, const QString& sql, const db::Params& params = {});
    const db::Database& coSoDuLieu() const { return database_; }

    // A view-only window: nothing can be added, edited or deleted.
    void datChiXem(bool on);
    bool chiXem() const { return chiXem_; }
    // True when the user may change catalogues (an "s" right of some area);
    // otherwise tells the user so.
    static bool coQuyenSua();

    // Changed flag of an entry box: raised by every change of its text while
    // the window is open.
    bool daThayDoi(const QLineEdit* box) const { return changed_.contains(box); }

    // Back to view mode: boxes locked and showing the current row, the list
    // and grid enabled, the buttons as in view mode.
    void veCheDoXem();

    // Re-reads the list and stands on the row with this id (the first row
    // when it is gone).
    void docLaiVaTim(qint64 id);
    // The current row's id, 0 with no row.
    qint64 idHienTai() const;
    int soDong() const;
    bool dangODong() const;

protected:
    // --- what each editor gives ---
    // Captions of the status label.
    virtual QString tieuDeXem() const;
    virtual QString tieuDeNap() const;
    virtual QString tieuDeSua() const;
    // The list's table in its file (a fixed name).
    virtual QString tenBang() const = 0;
    // The entry boxes in tab order; the first one takes the focus.
    virtual QList<QLineEdit*> oNhap() const = 0;
    virtual QWidget* oDauTien() const;
    // Shows the current row in the entry boxes (view mode).
    virtual void hienDong() = 0;
    // Unlocks and fills the boxes for adding / editing.
    virtual void batDauNap() = 0;
    virtual void batDauSua() = 0;
    // Locks the boxes for view mode (default: every entry box read-only).
    virtual void khoaOXem();
    // The save: verifies, writes and returns to view mode, or tells the user
    // and keeps the mode.
    virtual void ghiDia() = 0;
    // The delete of the current row (default: the frame's delete).
    virtual void xoaDong();
    // Built-in rows ("K" in cothesua) may not be deleted; some editors also
    // refuse to edit them.
    virtual bool laDongCoDinh() const;
    virtual bool choSuaDongCoDinh() const { return true; }
    virtual bool coDongCoDinh() const { return true; }
    // Buttons of the editor's own, enabled in view mode only.
    virtual void datNutRieng(bool viewMode) { Q_UNUSED(viewMode); }
    // F4 empties only boxes that are not read-only.
    virtual bool f4ChiOMo() const { return false; }
    // Called after the window returned to view mode.
    virtual void sauKhiVeXem() {}

    // --- helpers for the editors ---
    // Adds a labelled entry box to the entry area at (row, col).
    QLineEdit* themO(const QString& name, const QString& label, int maxLength, int row, int col,
                     int colSpan = 1, QLabel** labelOut = nullptr);
    QGridLayout* vungNhap() const { return entryGrid_; }
    QHBoxLayout* hangNut() const { return buttonRow_; }
    // Puts an extra button before "&Kết thúc".
    void themNut(QPushButton* b);
    // Cleans the box's text (LamSachChuoi) when it is left while open.
    void lamSachKhiRoi(QLineEdit* box);
    // Runs a query on the list's file; the rows, or a closed set on failure.
    db::Recordset truyVan(const QString& sql, const db::Params& params = {}) const;
    // Focus to a box with the first `length` characters selected.
    static void chonO(QLineEdit* box, int length = -1);
    // Applies the buttons of the current mode.
    void datNut();
    // Frame delete: deletes the current row (with the change stamp) in one
    // transaction and stands on the next row or the last one.
    bool xoaDongHienTai(const QString& table);
    // Reports a write the database refused.
    static void baoLoiGhi(const QString& error);
    // True (after telling the user and selecting the box) when the
    // abbreviation already names another row of `table`, whose name column
    // is `nameCol` (a column name of the program, quoted here).
    bool chuTatDaDung(const QString& table, const QString& nameCol, const QString& abbr, QLineEdit* box) const;
    // Ends a save: stamps the reference file and commits when `ok`; else, or
    // when the commit fails, reports the database's error. True when saved.
    static bool ketThucGhi(db::Session& s, db::Transaction& tx, bool ok);
    // Inside the caller's transaction: adds a row with these columns (`id`
    // becomes the new row's) or writes them into row `id` of `table`.
    static bool ghiCot(db::Session& s, const QString& table, const QStringList& cols, QVariantList values,
                       bool adding, qint64& id);
    // The search keys of the list editors: F4 clears the focused open box;
    // Enter finds the first match and F3 the next, in view mode only.
    // True when the key was one of them.
    bool phimTim(QKeyEvent* e, const std::function<void(bool next)>& tim);
    // The table of the list, qualified (refused unless it is a table of the
    // file).
    QString bang(const QString& table) const;

    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;

private:
    void onAdd();
    void onEdit();
    void onReposition();
    void batCheDo(const QString& mode);
    void trangThai(const QString& text, bool working);

    db::Database database_;
    QGridLayout* entryGrid_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QSet<const QLineEdit*> changed_;
    bool chiXem_ = false;
    bool quiet_ = false;
};

namespace catalog {

// Renumbers a position list inside the caller's transaction: the row `id`
// goes to place `position` (a whole number; the end of the list when it is
// not one or lies beyond it) and the rows are numbered 1..n in place order.
bool sapXepThuTu(db::Session& s, const QString& qualifiedTable, qint64 id, const QString& position);
// Bumps the change stamp of a file inside the caller's transaction.
void ghiLanCapNhat(const db::Database& database, const QString& table);

} // namespace catalog
