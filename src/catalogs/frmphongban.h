#pragma once
#include "platform/windowlayer.h"
// The window of member units and departments: the catalogue editor of the
// main menu and, as hidden instances, the lookup lists of the whole catalogue,
// of the units voucher lines name and of the units budget reports name. The
// shared words gMoTuMenuChinh and gTruyVanDanhSach tell the uses apart.
#include "catalogs/catalogframe_ui.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace forms {
class DataCombo;
}

class frmphongban : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmphongban(const RunContext& run, QWidget* parent = nullptr);
    ~frmphongban() override;

    void Form_Load() override;
    // Rebuilds the list (nothing while adding or editing); reopens it only
    // when the query differs from the last one of that kind of list.
    void LocDanhSachDonVi();
    // Row sources of the two filter combos, by the list word alone.
    void NapDanhSachLocDonVi();

    // The menu command: the editor, modal.
    static void NapSuaPhongBan(const RunContext& run, QWidget* owner);

    QCheckBox* Checkloaidonvi = nullptr;
    QCheckBox* Checkkhoinganh = nullptr;
    QCheckBox* Checkphongban = nullptr;
    forms::DataCombo* DBComboloaidonvidanhap = nullptr;
    forms::DataCombo* DBCombokhoinganhdanhap = nullptr;
    QLineEdit* Txtphongbandanhap = nullptr;

    // The list's columns: a box and a grid column each (units::Col); the
    // boxes by name below.
    static const QList<CatalogColumn>& columns();

    QLineEdit* Mtenphongban = nullptr;
    QLineEdit* Mmaphongban = nullptr;
    QLineEdit* Mdiachi = nullptr;
    QLineEdit* Mtennganhang = nullptr;
    QLineEdit* Mtaikhoan = nullptr;
    QLineEdit* MMasoNSNN = nullptr;
    QLineEdit* Mmakhobac = nullptr;
    QLineEdit* Mloaidonvi = nullptr;
    QLineEdit* Mkhoidonvi = nullptr;
    forms::DataCombo* DBComboloaidonvi = nullptr;
    forms::DataCombo* DBCombokhoidonvi = nullptr;

    QRadioButton* Optiontendonvi = nullptr;
    QRadioButton* Optionmadonvi = nullptr;
    QPushButton* CmdTinhlaidata1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void refilter() override { LocDanhSachDonVi(); }
    QString viewCaption() const override;
    QString addCaption() const override { return QStringLiteral("Nạp danh sách các đơn vị, phòng ban"); }
    QString editCaption() const override { return QStringLiteral("Sửa danh sách các đơn vị, phòng ban"); }
    QWidget* firstBox() const override;
    QLineEdit* boxOfField(const QString& field) const override
    {
        return field.compare(QLatin1String("maphongban"), Qt::CaseInsensitive) == 0 ? Mmaphongban : nullptr;
    }
    QWidget* cancelFocus() const override;
    void showRow() override;
    void lockBoxes() override { openEntryBoxes(false); }
    void beginAdd() override;
    void beginEdit() override;
    void save() override;
    void deleteRow() override;
    // Built-in rows of the unit list may be deleted.
    bool hasBuiltInRows() const override { return false; }
    void setOwnButtons(bool viewMode) override;
    void closeWindow() override { closeOrHide(); }
    bool formKeyDown(QKeyEvent* e) override { return listKeyDown(e); }

private:
    // The filter lists of a hidden list window, still to be read for the
    // list word it was loaded with.
    bool filterListsPending_ = false;
    QString filterListsWord_;
    void loadFilterLists(const QString& word);
    QString listWord() const; // the list word
    void setViewMode();
    void findByName();
    void pick();
    void openEntryBoxes(bool editable);
    void Cmdin_Click();
    void CmdTinhlaidata1_Click();
    void leaveEntryBox(QWidget* box);
    void replaceAbbreviation(QLineEdit* box, int key);
};
