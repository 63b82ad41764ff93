#pragma once
// The asset window, as far as the asset register goes: the list of the
// assets in register mode, the list of the assets a check selected (tick box
// `Checkloc` while the status reads "… chọn"), closing in view mode only.
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace forms {
class DataGrid;
}

class frmTSCD : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frmTSCD(QWidget* parent = nullptr);
    ~frmTSCD() override;

    // The window of the run, or nullptr.
    static frmTSCD* instance();
    // Opened by the asset data check: register mode, the status of a
    // selection, the marked assets (`TSCD.idcu` 1) listed, shown without
    // waiting as a child window of the main window.
    static frmTSCD* MoCuaSoKiemTra();

    // Reads the mode (gCheDoTaiSan) and lists the assets.
    void Form_Load();
    // The tick box: the selected assets only, or every asset.
    void Checkloc_Click();

    // Hidden mode field: "xem" (view) is the only mode of this window.
    QString Txtchedorieng = QStringLiteral("xem");

    forms::DataView Data1;
    QLabel* lbltrangthai = nullptr;
    QCheckBox* Checkloc = nullptr;
    forms::DataGrid* DBGridchitietTSCD = nullptr;
    QLabel* mrecnum = nullptr;
    QPushButton* cmdclose = nullptr;

protected:
    bool queryUnload() override;
    void formUnload() override;

private:
    void list(const QString& sql);
    void showPosition();
};
