#pragma once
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
    explicit frmMLNSNN(QWidget* parent = nullptr);
    ~frmMLNSNN() override;

    enum class ListKind { MucLucCD, MucLucNN, LoaiKhoan };
    // The list a title names (letter case ignored).
    static ListKind listKindOf(const QString& title);
    // Record source of a list; the union chart by the unit settings.
    static QString nguonDuLieu(ListKind list);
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

    void chuanBiIn();

protected:
    QString viewCaption() const override;
    QString addCaption() const override;
    QString editCaption() const override;
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    QWidget* firstBox() const override;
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
    ListKind ds() const { return listKindOf(TxtloaiNS); }
    bool laLoaiKhoan() const { return ds() == ListKind::LoaiKhoan; }
    // Item/sub-item (or loại/khoản) boxes and their columns and stems.
    QLineEdit* oMa1() const { return laLoaiKhoan() ? mloai : Mmuc; }
    QLineEdit* oMa2() const { return laLoaiKhoan() ? mkhoan : Mtieumuc; }
    QLineEdit* oTen() const { return laLoaiKhoan() ? mnoidung : Mchitieu; }
    QLineEdit* oChuTat() const { return laLoaiKhoan() ? mchutatloaikhoan : Mchutat; }
    QString goc1() const;
    QString goc2() const;
    void tim(bool next);

    QString focusAfter_;
};
