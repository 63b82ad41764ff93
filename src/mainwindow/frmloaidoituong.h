#pragma once
#include "platform/windowlayer.h"
// The alphabetical code-list editor: counterparty kinds (loaidoituong) and
// funding sources (nguonkp) of the reference file in use, and the
// abbreviations (chutat) of the machine's own reference file. Rows stand in
// Vietnamese alphabetical order by the sort key of the name in `matt`.
#include "catalogs/catalogframe_ui.h"

class frmloaidoituong : public CatalogFrame {
    Q_OBJECT
public:
    // The list grid's columns, left to right.
    enum GridCol { NameCol, AbbreviationCol };

    explicit frmloaidoituong(const RunContext& run, QWidget* parent = nullptr);

    // Hidden mode field: the table in the file ("loaidoituong", "nguonkp",
    // "chutat"); the name column reaches the window as `loaidoituong`.
    QString Txttenbangtrongmdb;

    QLabel* Lblloaidoituong = nullptr;
    QLabel* Lblchutat = nullptr;
    QLineEdit* Mloaidoituong = nullptr;
    QLineEdit* Mchutat = nullptr;

    // The name column of a list's table.
    static QString nameColumnOf(const QString& table);

protected:
    QString viewCaption() const override;
    QString addCaption() const override;
    QString editCaption() const override;
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void save() override;
    bool builtInEditable() const override { return false; }
};
