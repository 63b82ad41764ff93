#pragma once
#include "platform/windowlayer.h"
// The results window of a voucher search or of the voucher data check: the
// lines that the stored query Qrtracuu lists, the details of the current line,
// the totals, printing in two volumes and opening the vouchers found in the
// voucher window. Its mode is the shared gCheDoKetQuaTraCuu:
//   ""            a search from the toolbar: "&Sửa" opens the vouchers found in
//                 review ("tracuu"); "&Kết thúc" goes back to the search form;
//   "timkiem-nap" a search from the voucher window: "&Sửa" moves the voucher
//                 window to the current line's voucher;
//   "kiemtra"     the data check (its lines in `temp`): "&Sửa" opens the
//                 faulty vouchers in review ("kiemtra"); "&Kết thúc" frees the
//                 toolbar and keeps `temp`.
#include "platform/forms/dataview.h"
#include "core/runcontext.h"
#include "platform/forms/formbase.h"

#include <QtCore/QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
}
namespace report {
class ReportRunner;
}
namespace vouchersearch {
struct Totals;
}

class frmketquatracuu : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frmketquatracuu(const RunContext& run, QWidget* parent = nullptr);
    ~frmketquatracuu() override;

    // The loaded window, or nullptr.
    static frmketquatracuu* instance();
    // The loaded window, loading it first when needed; it works in `run`
    // from now on.
    static frmketquatracuu* load(const RunContext& run);

    // Opens the window over Qrtracuu of the finance file in a mode ("",
    // "timkiem-nap" or "kiemtra"): binds the list on its first row, fills the
    // voucher count (and in the search modes the two totals; the check mode
    // leaves them as they were), sets the status
    // caption, raises gDangMoTraCuu and shows the window in the main window.
    // The data check calls it after it left its lines in `temp` and wrote
    // Qrtracuu (vouchersearch::writeCheckQuery).
    // `rebuildSummaries` goes on to the voucher window it opens.
    static frmketquatracuu* showResults(const RunContext& run, const QString& chosenMode, bool rebuildSummaries = false);

    // --- controls ---
    QLabel* lbltrangthai = nullptr;
    forms::DataGrid* DBGridchitietct = nullptr;
    QLineEdit* TxtTennguonkinhphino = nullptr;
    QLineEdit* TxtTennguonkinhphico = nullptr;
    QLineEdit* TxtTennganhangno = nullptr;
    QLineEdit* TxtTennganhangco = nullptr;
    QLineEdit* TxtSHtaikhoannganhangno = nullptr;
    QLineEdit* TxtSHtaikhoannganhangco = nullptr;
    QLineEdit* TxtmucNSNN = nullptr;
    QLineEdit* TxttieumucNSNN = nullptr;
    QLineEdit* TxtchitieuNSNN = nullptr;
    QLineEdit* TxtmucNSCD = nullptr;
    QLineEdit* TxttieumucNSCD = nullptr;
    QLineEdit* TxtchitieuNSCD = nullptr;
    QLineEdit* Txtdiengiai = nullptr;
    QLineEdit* Txttsochungtu = nullptr;
    QLineEdit* TxtTsoVND = nullptr;
    QLineEdit* Txttsongoaite = nullptr;
    QLineEdit* mrecnum = nullptr;
    QPushButton* Cmdin = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdclose = nullptr;

    forms::DataView Data1;

    // The print control of the window (made on the first print).
    report::ReportRunner* CrystalReport1() const { return runner_.get(); }
    // The previews the last "&In" opened.
    QList<QPointer<QWidget>> mPrintouts;

    void Form_Load();
    void Data1_Reposition();
    void mrecnum_KeyUp(int keyCode);
    void Cmdin_Click();
    void Cmdsua_Click();
    void cmdclose_Click();
    void formUnload() override;

    // The totals of a result in the program's number style.
    void setTotals(const vouchersearch::Totals& t, bool checkMode);

protected:
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeptRunContext mRun;
    void buildControls();
    void closeWindow(); // unloads the window
    std::unique_ptr<report::ReportRunner> runner_;
    bool rebuildSummaries_ = false;
};
