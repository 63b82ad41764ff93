#pragma once
#include "platform/windowlayer.h"
// The counterparty window: the catalogue editor of the main menu and, as
// hidden instances, the lookup lists of the whole catalogue and of the names
// voucher lines use. One window, one set of handlers; the shared words
// gMoTuMenuChinh and gTruyVanDanhSach tell the uses apart.
#include "catalogs/catalogframe_ui.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace forms {
class DataCombo;
}

class frmdoituong : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmdoituong(const RunContext& run, QWidget* parent = nullptr);
    ~frmdoituong() override;

    void Form_Load() override;
    // Builds the list query for the window's use and its filters, and reopens
    // the list when the query differs from the last one of that use.
    void LocDanhSachDoiTuong();
    // Row sources of the two filter drop-downs.
    void NapDanhSachLocDoiTuong();

    // The menu command: the editor, modal.
    static void NapSuaDoiTuong(const RunContext& run, QWidget* owner);
    // Installs the hidden list windows behind the used-name lists (owned by
    // the main window) and the lookup's list builder. The menu commands of
    // both catalogue windows are registered by the program's top.
    static void registerOpeners();

    QCheckBox* Checkphongban = nullptr;
    QCheckBox* Checkloaidoituong = nullptr;
    QCheckBox* Checktendoituong = nullptr;
    forms::DataCombo* DBCombophongbandanhap = nullptr;
    forms::DataCombo* DBComboloaidoituongdanhap = nullptr;
    QLineEdit* Txtchontendoituong = nullptr;

    QLineEdit* Mphongban = nullptr;
    QLineEdit* Mloaidoituong = nullptr;
    QPlainTextEdit* Mtendoituong = nullptr;
    QLineEdit* Mchutat = nullptr;
    forms::DataCombo* DBCombophongban = nullptr;
    forms::DataCombo* DBComboloaidoituong = nullptr;
    // Hidden ids that go with the unit and the kind.
    QVariant Midphongban;
    QVariant Midloaidoituong;

    QPushButton* CmdCapnhatdanhsach = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void refilter() override { LocDanhSachDoiTuong(); }
    QString viewCaption() const override { return QStringLiteral("Xem danh sách đối tượng quản lý"); }
    QLineEdit* boxOfField(const QString& field) const override
    {
        return field.compare(QLatin1String("chutat"), Qt::CaseInsensitive) == 0 ? Mchutat : nullptr;
    }
    QString addCaption() const override { return QStringLiteral("Nạp tên đối tượng quản lý mới"); }
    QString editCaption() const override { return QStringLiteral("Sửa tên đối tượng quản lý"); }
    QWidget* firstBox() const override;
    QWidget* cancelFocus() const override;
    void showRow() override;
    void lockBoxes() override { openEntryBoxes(false); }
    void beginAdd() override;
    void beginEdit() override;
    void save() override;
    void deleteRow() override;
    void setOwnButtons(bool viewMode) override;
    void closeWindow() override { closeOrHide(); }
    bool formKeyDown(QKeyEvent* e) override { return listKeyDown(e); }

private:
    // The filter lists of a hidden list window, still to be read (of the
    // list of counterparties in use).
    bool filterListsPending_ = false;
    void loadFilterLists(bool kt);
    bool isUsedList() const;
    void findByName();
    void pick();
    void openEntryBoxes(bool editable);
    void Cmdin_Click();
    void CmdCapnhatdanhsach_Click();
    void leaveEntryBox(QWidget* box);
    QString typedName() const;
};
