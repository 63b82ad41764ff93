#pragma once
// The book dialog: the book list that suits the unit, the period, the filters
// the chosen book allows and the print command that hands them to the book
// builder; it stays open for the next book until "&Kết thúc".
#include "books/bookbuilder.h"
#include "core/runcontext.h"
#include "platform/db/session.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace books {
struct BookKind;
class LaterPrints;
}
namespace forms {
class DataCombo;
}
namespace report {
class ReportRunner;
}

class frminso : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frminso(const RunContext& run, QWidget* parent = nullptr);
    ~frminso() override;

    // Registers the toolbar's "inso" opener with the main window.
    static void registerOpeners();
    // Makes, loads and shows the dialog as a child of the main window (or on
    // its own when there is none).
    static frminso* showWindow(const RunContext& run);

    // A SQL condition with its bound values.
    struct Fragment {
        QString sql;
        db::Params params;
        bool isEmpty() const { return sql.isEmpty(); }
    };

    // --- controls ---
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblLabels14 = nullptr;
    QLineEdit* Txttenso = nullptr;
    QListWidget* List1 = nullptr;
    QGroupBox* Framethoigian = nullptr;
    QRadioButton* Optionthang = nullptr;
    QComboBox* Combothang = nullptr;
    QLineEdit* Txtthang = nullptr;
    QRadioButton* Optiontuychon = nullptr;
    QLineEdit* Txtngay1 = nullptr;
    QLineEdit* Txtngay2 = nullptr;
    QLabel* lblTu = nullptr;
    QLabel* lblDen = nullptr;
    QLabel* lblHint = nullptr;
    QGroupBox* Framedkdoituongphongban = nullptr;
    QCheckBox* Checkdoituong = nullptr;
    QLineEdit* Txtdoituong = nullptr;
    forms::DataCombo* DBCombodoituong = nullptr;
    QCheckBox* Checkphongban = nullptr;
    QLineEdit* Txtphongban = nullptr;
    forms::DataCombo* DBCombophongban = nullptr;
    QCheckBox* CheckLoaidonvi = nullptr;
    QCheckBox* Checkkhoinganh = nullptr;
    QCheckBox* Checkmadonvi = nullptr;
    QCheckBox* Checkkhongngattrang = nullptr;
    QCheckBox* Checkpbantrongdoituong = nullptr;
    QGroupBox* Framenhatkysocai = nullptr;
    std::array<QCheckBox*, 9> Check{}; // 1..8
    QRadioButton* Optionindu = nullptr;
    QRadioButton* Optioninrutgon = nullptr;
    QLabel* lbltaikhoan = nullptr;
    forms::DataCombo* DBCombotaikhoan = nullptr;
    QLabel* Lblloaitien = nullptr;
    forms::DataCombo* DBComboloaitien = nullptr;
    QLabel* Lblnganhang = nullptr;
    forms::DataCombo* DBCombonganhang = nullptr;
    QGroupBox* Frameketchuyen = nullptr;
    QRadioButton* OptionLayCTketchuyen = nullptr;
    QRadioButton* OptionBoCTketchuyen = nullptr;
    QGroupBox* Framebuttoantonghop = nullptr;
    QRadioButton* Optioninsotonghop = nullptr;
    QRadioButton* Optioninsochitiet = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TxtLetren = nullptr;
    QPushButton* cmdin = nullptr;
    QPushButton* cmdclose = nullptr;

    forms::DataView Data1;
    forms::DataView Datataikhoan;
    forms::DataView Dataloaitien;
    forms::DataView Datanganhang;
    forms::DataView Datadoituong;
    forms::DataView Dataphongban;

    // --- dialog state ---
    QList<int> MaLoaiSo{0}; // the kind of each place of the list, from place 1
    qint16 ViTriSoChon = 0;
    bool DangChonSo = false;
    bool InRutGon = true;
    Fragment DieuKienTKNo, DieuKienTKCo, DieuKienTKSoDu, DieuKienLoaiTien, DieuKienNHNo, DieuKienNHCo, DieuKienNHSoDu;
    QString SqlDoiTuongCu, SqlPhongBanCu, SqlNganHangCu;
    QStringList RsTaiKhoanDaDung;
    QString TaiKhoanDaGo;
    int ShiftCuoi = 0;
    QString ThangCu, NgayCu;
    QString TieuDeThoiGian, NgayDauChuan, NgayCuoiChuan;

    // --- routines ---
    void Form_Load();
    void List1_Click(QListWidgetItem* item);
    void ChonLoaiSo();
    void KiemTraDuDieuKienIn();
    void GanTaiKhoanChoTap(const QStringList& heads, QCheckBox* box, int volume);
    void NapDanhSachDoiTuongDonVi();
    // The names of `kind`'s lists (the year's own with none), read again when
    // their statement changed.
    void fillObjectLists(const books::BookKind* kind);
    // The year's lists of accounts, currencies and names, read once, at the
    // first book chosen or list entered.
    void loadLists();
    bool listsLoaded_ = false;
    void cmdin_Click();
    void cmdclose_Click();
    // The kind code of the chosen book (0 before a choice).
    int chosenKind() const;

    // What the last print command ran, one runner per preview (tests read
    // their pages and export them).
    const std::vector<std::unique_ptr<report::ReportRunner>>& lastRunners() const { return runners_; }
    // The rest of the last book printed, made after the print command gave
    // the keys back (a large book's other volumes); nullptr when none was.
    const books::LaterPrints* laterPrints() const { return later_.get(); }

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void setAccountFragments(const QString& account);
    void periodLeave();
    void dateLeave(QLineEdit* box);
    void marginLeave();
    void accountChosen();
    // The check when the account box is left: false (after the message) when
    // the typed text is no account in use.
    bool accountLeft();
    // Is the text an account (or head) in use, as the combo lists them?
    bool accountInUse(const QString& account) const;
    // A stock book asked for an account that is no stock account.
    bool notStockAccount(const QString& account) const;
    void currencyChosen();
    void bankAccountChosen();
    // The bank account box shows its text from the start.
    void showBankStart();
    void loadBankAccounts();
    void setDataView(forms::DataView& view, const QString& sql, const db::Params& params);
    books::BookRequest request() const;

    bool closing_ = false;
    bool accountEntered_ = false;
    QSet<QObject*> leftCombos_;
    std::vector<std::unique_ptr<report::ReportRunner>> runners_;
    // The rest of the last book, and the printer it prints through.
    void printLater(std::unique_ptr<books::BookRest> rest, const QList<QPointer<QWidget>>& previews);
    void stopLaterPrints();
    // A preview of print `print` closed: its runner goes, and with the last
    // one of the last print the rows the window shows, the memory they held
    // handed back.
    void previewClosed(int print, const report::ReportRunner* runner);
    int prints_ = 0; // the print commands so far
    std::unique_ptr<books::BookPrinter> laterPrinter_;
    std::unique_ptr<books::LaterPrints> later_;
    friend class FrmInsoPrinter;

    // The run's context the window works in (refreshed by the main window).
    KeptRunContext mRun;
};
