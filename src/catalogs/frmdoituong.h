#pragma once
// Counterparties. This is the window in its hidden role only: the list of
// counterparties named on voucher lines, or the whole catalogue, which the
// lookup shows. Its list is read again only when the query differs from the
// last one applied.
#include "platform/forms/formbase.h"

class QPushButton;
namespace forms {
class DataView;
class DataGrid;
} // namespace forms

class frmdoituong : public forms::FormDialog {
    Q_OBJECT
public:
    explicit frmdoituong(QWidget* parent = nullptr);

    QString Mfrmgoi;
    // The list shown.
    forms::DataView* Data1 = nullptr;

    void Form_Load();
    bool isLoaded() const { return loaded_; }
    void locDanhSach();
    static QString sqlDanhSach();

    QPushButton* cmdnapmoi = nullptr;
    QPushButton* cmdxoa = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdghi = nullptr;
    QPushButton* cmdcapnhat = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;

private:
    bool loaded_ = false;
};
