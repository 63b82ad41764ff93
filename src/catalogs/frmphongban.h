#pragma once
// Units and departments. This is the window in its hidden role only: the
// lists of names already used (on voucher lines, in budget reports) or the
// whole catalogue, which the lookup shows. Its list is read again only when
// the query built from the marker word differs from the last one applied.
#include "platform/forms/formbase.h"

class QPushButton;
namespace forms {
class DataView;
class DataGrid;
} // namespace forms

class frmphongban : public forms::FormDialog {
    Q_OBJECT
public:
    explicit frmphongban(QWidget* parent = nullptr);

    // "main" when opened from the main menu as the editor.
    QString Mfrmgoi;

    // The list shown.
    forms::DataView* Data1 = nullptr;

    // Load: the first filter pass. Later passes run when the lookup filters.
    void Form_Load();
    bool isLoaded() const { return loaded_; }
    // Builds the list query from gTruyVanDanhSach and reads the list when the
    // query differs from the last one kept for that list.
    void locDanhSach();
    // The query a filter pass builds now.
    static QString sqlDanhSach();

    QPushButton* cmdnapmoi = nullptr;
    QPushButton* cmdxoa = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdghi = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;

private:
    bool loaded_ = false;
};
