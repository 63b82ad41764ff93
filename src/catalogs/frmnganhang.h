#pragma once
#include "platform/windowlayer.h"
// The bank and treasury accounts of the unit, with the payment-order layout
// each prints with. Vouchers and opening balances name an account by its bank
// name and account number, so renaming a used account can carry the new pair
// into the finance file after two questions.
#include "catalogs/catalogframe_ui.h"

class QComboBox;

class frmnganhang : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmnganhang(const RunContext& run, QWidget* parent = nullptr);

    // Fills the layout list from the report folder (names beginning "brunc").
    void Form_Load();

    // The list's columns: a box and a grid column each (banks::Col).
    static const QList<CatalogColumn>& columns();

    QComboBox* Combo1 = nullptr;

protected:
    QString viewCaption() const override;
    QString addCaption() const override;
    QString editCaption() const override;
    QString tableName() const override { return QStringLiteral("nganhang"); }
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void save() override;
    void deleteRow() override;
    bool hasBuiltInRows() const override { return false; }

private:
    bool formatValid();
};
