#pragma once
#include "platform/windowlayer.h"
// The book dialog: the book list that suits the unit, the period, the filters
// the chosen book allows and the print command that hands them to the book
// builder; it stays open for the next book until "&Kết thúc". The book
// chosen, the lists' conditions and statements and the period are a
// books::BookDraft (books/bookdraft.h), its rules tested without a window;
// the fields' entering and leaving live in frminso_fields.cpp.
#include "books/bookbuilder.h"
#include "books/bookdraft.h"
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

// The dialog's controls and the lists' rows by their object names. The
// dialog holds them as a private base; tests reach them through
// frminso::controls().
struct frminsoControls {
    // The title band.
    QLabel *Label2 = nullptr, *Label3 = nullptr;
    // The book list and the name of the book chosen.
    QLabel* lblLabels14 = nullptr;
    QLineEdit* Txttenso = nullptr;
    QListWidget* List1 = nullptr;
    // The period.
    QGroupBox* Framethoigian = nullptr;
    QRadioButton *Optionthang = nullptr, *Optiontuychon = nullptr;
    QComboBox* Combothang = nullptr;
    QLineEdit *Txtthang = nullptr, *Txtngay1 = nullptr, *Txtngay2 = nullptr;
    QLabel *lblTu = nullptr, *lblDen = nullptr, *lblHint = nullptr;
    // The counterparty and unit filters and their options.
    QGroupBox* Framedkdoituongphongban = nullptr;
    QCheckBox *Checkdoituong = nullptr, *Checkphongban = nullptr;
    QLineEdit *Txtdoituong = nullptr, *Txtphongban = nullptr;
    forms::DataCombo *DBCombodoituong = nullptr, *DBCombophongban = nullptr;
    QCheckBox *CheckLoaidonvi = nullptr, *Checkkhoinganh = nullptr, *Checkmadonvi = nullptr,
              *Checkkhongngattrang = nullptr, *Checkpbantrongdoituong = nullptr;
    // The journal-ledger's volumes (1..8) and how full its lines print.
    QGroupBox* Framenhatkysocai = nullptr;
    std::array<QCheckBox*, 9> Check{};
    QRadioButton *Optionindu = nullptr, *Optioninrutgon = nullptr;
    // The account, currency and bank account lists.
    QLabel *lbltaikhoan = nullptr, *Lblloaitien = nullptr, *Lblnganhang = nullptr;
    forms::DataCombo *DBCombotaikhoan = nullptr, *DBComboloaitien = nullptr, *DBCombonganhang = nullptr;
    // The closing vouchers, and the summary postings or the vouchers' lines.
    QGroupBox* Frameketchuyen = nullptr;
    QRadioButton *OptionLayCTketchuyen = nullptr, *OptionBoCTketchuyen = nullptr;
    QGroupBox* Framebuttoantonghop = nullptr;
    QRadioButton *Optioninsotonghop = nullptr, *Optioninsochitiet = nullptr;
    // The margin and the buttons.
    QLabel* Label1 = nullptr;
    QLineEdit* TxtLetren = nullptr;
    QPushButton *cmdin = nullptr, *cmdclose = nullptr;

    // The rows the last print shows, and the lists' rows.
    forms::DataView Data1, Datataikhoan, Dataloaitien, Datanganhang, Datadoituong, Dataphongban;
};

class frminso : public forms::FormWindow, private frminsoControls {
    Q_OBJECT
public:
    explicit frminso(const RunContext& run, QWidget* parent = nullptr);
    ~frminso() override;

    // Registers the toolbar's "inso" opener with the main window.
    static void registerOpeners();
    // Makes, loads and shows the dialog as a child of the main window (or on
    // its own when there is none).
    static frminso* showWindow(const RunContext& run);

    // The controls, for what drives the dialog as its user would.
    frminsoControls& controls() { return *this; }
    const frminsoControls& controls() const { return *this; }
    // The dialog's work: the book chosen, the lists' conditions, the period.
    const books::BookDraft& draft() const { return draft_; }

    void Form_Load();
    void cmdin_Click();
    void cmdclose_Click();
    // The kind code of the chosen book (0 before a choice).
    int chosenKind() const { return draft_.chosenKind(); }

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
    books::BookDraft draft_;

    // The dialog's parts, built in their order (frminso.cpp).
    void buildControls();
    void buildTitle();
    void buildBookList();
    void buildPeriodPanel();
    void buildFilterPanel();
    void buildVolumePanel();
    void buildListCombos();
    void buildPrintOptions();
    void buildButtons();
    void chainTabs();
    void connectControls();
    void connectFilters();
    void connectListCombos();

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
    // The period options and texts as shown.
    books::PeriodFields periodFields() const;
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

    bool choosing_ = false; // a book is being chosen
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
