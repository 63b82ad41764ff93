#pragma once
#include "platform/windowlayer.h"
// The numbered code-list editor: unit blocks (khoidonvi), voucher kinds
// (loaict) and unit kinds (loaidonvi). Rows carry their place in the list in
// `matt`; a saved row goes to the place typed and the list is numbered 1..n.
#include "catalogs/catalogframe_ui.h"

class frmkhoidonvi : public CatalogFrame {
    Q_OBJECT
public:
    // The list grid's columns, left to right.
    enum GridCol { NameCol, AbbreviationCol, PlaceCol };

    explicit frmkhoidonvi(const RunContext& run, QWidget* parent = nullptr);

    // Hidden mode field: the table in the file ("khoidonvi", "loaict",
    // "loaidonvi"); the opener sets it with TxtTenbang and the name label.
    QString Txttenbangtrongmdb;

    QLabel* Lblloaidoituong = nullptr; // name label
    QLabel* Label1 = nullptr;          // "Chữ tắt"
    QLabel* Label3 = nullptr;          // "Thứ tự"
    QLineEdit* Mkhoidonvi = nullptr;
    QLineEdit* Mchutat = nullptr;
    QLineEdit* Mmatt = nullptr;

protected:
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void save() override;

private:
    QString trimmedName() const;
    bool positionValid();
};
