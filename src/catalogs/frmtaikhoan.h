#pragma once
#include "platform/windowlayer.h"
// The catalogue editor of the three lists whose codes form a hierarchy by
// prefix: the chart of accounts (taikhoan), the asset kinds (loaits) and the
// material kinds (loaivattu). Accounts carry a carry-forward digit count, a
// trial-balance level and six detail flags, which an edit writes to every
// account of its three-character group; closing the window after a change
// marks every code as a leaf ("CT") or a group ("K").
#include "catalogs/catalogframe_ui.h"

#include <memory>

class QCheckBox;
class QGroupBox;

namespace report {
class ReportRunner;
}

class frmtaikhoan : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmtaikhoan(const RunContext& run, QWidget* parent = nullptr);
    ~frmtaikhoan() override;

    // Makes the window the editor of one list ("taikhoan", "loaits",
    // "loaivattu"): mode fields, captions, limits and shown boxes. False for
    // any other name.
    bool showList(const QString& table);
    // Record source of a list on the reference file.
    static QString dataSource(const QString& table);

    // Hidden mode fields.
    QString Txttenbangtrongmdb;
    QString Txttentruongmaso;

    QLabel* Lbltentk = nullptr;
    QLabel* Lblmatk = nullptr;
    QLabel* Lblsonhom = nullptr;
    QLabel* Lblchutat = nullptr;
    QLabel* Lbldonvitinh = nullptr;
    QLineEdit* Mtentaikhoan = nullptr;
    QLineEdit* Mmataikhoan = nullptr;
    QLineEdit* Msonhom = nullptr;
    QLineEdit* Mchutat = nullptr;
    QLineEdit* Mdonvitinh = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Checkphongban = nullptr;
    QCheckBox* Checkdoituong = nullptr;
    QCheckBox* Checknganhang = nullptr;
    QCheckBox* Checkloaitien = nullptr;
    QCheckBox* Checknguonkinhphi = nullptr;
    QCheckBox* Checkmlnsnn = nullptr;
    QPushButton* cmdtylehaomon = nullptr;
    // The print control.

    // Raised by every save and delete; the leaf marking runs on closing.
    bool listChanged() const { return changedList_; }

    // Prepares the print control for the list (layout, formulas, rows).
    void prepareToPrint();
    // Gives the built-in asset kinds' rates to the assets of the assets file.
    void updateDepreciationRates();

protected:
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void lockBoxes() override;
    void save() override;
    void deleteRow() override;
    void setOwnButtons(bool viewMode) override;
    bool f4OpenBoxesOnly() const override { return true; }
    bool formKeyUp(QKeyEvent* e) override;
    void formUnload() override;

private:
    bool isAccountList() const { return Txttenbangtrongmdb == QLatin1String("taikhoan"); }
    bool isAssetKindList() const { return Txttenbangtrongmdb == QLatin1String("loaits"); }
    bool isMaterialKindList() const { return Txttenbangtrongmdb == QLatin1String("loaivattu"); }
    QString nameColumnOf() const;
    QLineEdit* boxOfField(const QString& field) const override;
    QList<QCheckBox*> checkBoxes() const;
    void showFlags();
    void find(bool next);

    bool changedList_ = false;
    int formatCode_ = 102;
    QString findField_;
    QString findPattern_;
};

