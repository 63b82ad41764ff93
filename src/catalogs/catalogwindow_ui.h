#pragma once
// What the catalogue windows of counterparties and of units share: the list
// with its navigator, the status line, the buttons, the view/add/edit modes,
// the filters, the hidden-list side and the close and search behaviour. Each
// window keeps its own fields, queries and messages.
#include "lookup/lookuprequest_ui.h"
#include "platform/db/recordset.h"
#include "platform/forms/formbase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace forms {
class DataCombo;
class DataGrid;
class DataView;
} // namespace forms
namespace report {
class ReportRunner;
}

namespace catalogwindow {
// Letter case ignored.
bool is(const QString& a, const QString& b);
// Status line colours: red while adding or editing.
void mauTrangThai(QLabel* l, bool editing);
// The pick a lookup waits for is asked with this word in gKetQuaTraCuu.
extern const QString kDangCho;

// The filter part of a list query: the text the comparison with the last list
// sees, and the conditions with their parameters (typed filter texts reach
// the database only as parameters).
struct BoLoc {
    QStringList canon;
    QStringList where;
    db::Params params;
    void them(QCheckBox* box, const QString& text, const char* field);
    QString canonText() const;
};
} // namespace catalogwindow

class CatalogWindow : public forms::FormDialog, public lookup::HiddenPickList {
    Q_OBJECT
public:
    // Written "main" by the menu's opener (the window never reads it).
    QString Mfrmgoi;

    virtual void Form_Load() = 0;
    bool isLoaded() const { return loaded_; }

    db::Recordset& pickRows() override;
    void showPick() override;

    // Mode word: "" viewing, "nap" adding, "sua" editing.
    const QString& cheDo() const { return mCheDo; }
    // The report of the last print (tests read what it lays out).
    report::ReportRunner* CrystalReport1() const { return report_.get(); }

    QLabel* lbltrangthai = nullptr;
    QGroupBox* Frame1 = nullptr;
    forms::DataView* Data1 = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    QLabel* lblData1 = nullptr; // the navigator's caption
    QPushButton* Cmdin = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;

protected:
    explicit CatalogWindow(QWidget* parent);
    ~CatalogWindow() override;

    // Rebuilds the list of the window's use and its filters.
    virtual void locDanhSach() = 0;
    virtual void hienDongHienHanh() = 0;
    virtual void moOnhap(bool editable) = 0;
    virtual void batTatKhiNhap(bool editing) = 0;

    // The status line at the top of the window.
    void taoTrangThai(QVBoxLayout* lay, const QString& text, bool upper);
    // The navigator's four buttons and its caption.
    void taoDieuHuong(QHBoxLayout* bottom);
    QPushButton* taoNut(QHBoxLayout* bottom, const char* name, const QString& caption);
    // A row source of a filter drop-down (a snapshot; its errors stay silent).
    forms::DataView* taoNguonLoc(const char* name);
    // The filter frame Frame1 and its grid; its tick boxes go on the first row.
    QGridLayout* taoKhungLoc();
    QCheckBox* taoOLoc(QGridLayout* fl, const char* name, const QString& caption, int col);
    forms::DataCombo* taoCombo(QWidget* parent, const char* name, bool editable);
    // The list's move and error signals.
    void noiData1();

    bool formKeyDown(QKeyEvent* e) override;
    void formUnload() override;

    void Data1_Reposition();
    // Back to viewing; `xem` is the status line's text.
    void veCheDoXem(const QString& xem);
    // A filter field left or picked: its box follows whether it holds text.
    void locThayDoi(QWidget* field, QCheckBox* box, const QString& text, bool veLuoi);
    // Reopens the list when its text differs from the last one of its use; a
    // list that cannot be opened leaves the previous one bound.
    void moDanhSach(const QString& text, QString& last, const QString& from, const catalogwindow::BoLoc& loc,
                    const QString& orderBy, bool snapshot);
    // The next row of the last search; false when there was nothing to search.
    bool timTiep();
    // Deletes the current row after the question for a name in use; the focus
    // goes to `focus` afterwards.
    void xoaDongHienHanh(const QString& field, const QString& hoi, const std::function<bool(qint64, QString*)>& xoa,
                         QWidget* focus);
    void chayBaoCao();
    // Whether a lookup waits for a pick and the list is on a row.
    bool choChon() const;
    void cmdclose_Click();

    // The menu command: the editor, modal, with `loiMo` shown when the
    // reference file is not open; the cached list text is dropped first.
    static void moDeSua(const std::function<CatalogWindow*()>& tao, QString& sqlCache, const QString& loiMo,
                        db::Recordset& list, const QString& bang);

    bool loaded_ = false;
    QString mCheDo;
    QString mNhoLoc; // name of the filter field that got the focus, and its text
    db::Recordset pickRows_;
    QToolButton* nav_[4] = {};
    std::unique_ptr<report::ReportRunner> report_;
};
