#pragma once
#include "platform/windowlayer.h"
// The budget code lists: the union budget chart (MLNSCD), the state budget
// chart (MLNSNN) and the state budget loại-khoản list (loaikhoan), chosen by
// the list title the opener writes into TxtloaiNS. A change of a code pair
// (or its name) that the accounting data uses can be carried into the voucher
// lines and opening balances after a question.
#include "catalogs/catalogframe_ui.h"

#include <memory>

namespace report {
class ReportRunner;
}

class frmMLNSNN : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmMLNSNN(const RunContext& run, QWidget* parent = nullptr);
    ~frmMLNSNN() override;

    enum class ListKind { UnionItemList, StateItemList, KindsAndClauses };
    // The list a title names (letter case ignored).
    static ListKind listKindOf(const QString& title);
    // Record source of a list; the union chart by the unit settings.
    static QString dataSource(const UnitInfo& unit, ListKind list);
    // Sets the list title and shows the boxes and grid of that list.
    void showList(const QString& title);

    // Hidden mode field: the list title.
    QString TxtloaiNS;

    QLineEdit* Mnhom = nullptr;
    QLineEdit* Mtieunhom = nullptr;
    QLineEdit* Mmuc = nullptr;
    QLineEdit* Mtieumuc = nullptr;
    QLineEdit* Mchitieu = nullptr;
    QLineEdit* Mchutat = nullptr;
    // The loại-khoản panel over the chart boxes and grid.
    QWidget* Frame1 = nullptr;
    QLineEdit* mloai = nullptr;
    QLineEdit* mkhoan = nullptr;
    QLineEdit* mnoidung = nullptr;
    QLineEdit* mchutatloaikhoan = nullptr;
    forms::DataGrid* DBGridLoaikhoan = nullptr;

    void prepareToPrint();

protected:
    QString viewCaption() const override;
    QString addCaption() const override;
    QString editCaption() const override;
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    QWidget* firstBox() const override;
    QLineEdit* boxOfField(const QString& field) const override;
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void lockBoxes() override;
    void save() override;
    void deleteRow() override;
    void setOwnButtons(bool viewMode) override;
    void afterBackToView() override;
    bool f4OpenBoxesOnly() const override { return true; }
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListKind listKind() const { return listKindOf(TxtloaiNS); }
    bool isKindList() const { return listKind() == ListKind::KindsAndClauses; }
    // Item/sub-item (or loại/khoản) boxes and their columns and stems.
    QLineEdit* codeBox1() const { return isKindList() ? mloai : Mmuc; }
    QLineEdit* codeBox2() const { return isKindList() ? mkhoan : Mtieumuc; }
    QLineEdit* oTen() const { return isKindList() ? mnoidung : Mchitieu; }
    QLineEdit* shortcutBox() const { return isKindList() ? mchutatloaikhoan : Mchutat; }
    QString baseStatement1() const;
    QString baseStatement2() const;
    void find(bool next);

    QString focusAfter_;
};
