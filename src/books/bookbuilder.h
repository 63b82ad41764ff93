#pragma once
// The book builder: fills the work tables of the work database with a book's
// rows and hands each preview it prints (template, title, formulas, ordered
// rows) to a printer the caller provides, so that the windowless part knows
// nothing of windows or the report kit.
#include "platform/db/recordset.h"
#include "core/notifier.h"
#include "core/writecontext.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

struct RunContext;
struct SharedState;

namespace books {

// What a book reads besides the dialog's choices, handed in by its caller:
// the run's files and working year, the program folder the layouts are in,
// the voucher table, how the unit keeps its books and the shared lists the
// titles name. The dialog makes it from its run's context (bookContext).
struct BookContext {
    WriteContext files;
    QString programFolder;
    QString voucherTable = QStringLiteral("chungtu");
    bool keepsAccounts = false; // accounts in use (else the simple mode)
    bool grassroots = false;    // a grassroots union
    db::Recordset chart;        // the chart of accounts: mataikhoan, tentaikhoan
    db::Recordset banks;        // the bank accounts: Sohieutaikhoannganhang, Tennganhang, tentaikhoannganhang
    // Where the book's questions and messages go: the message dialog unless
    // the caller hands another.
    Notifier* notifier = nullptr;
    Notifier& notices() const { return notifier ? *notifier : messageBox(); }
};
// The book context of a window's run context; the lists and the voucher
// table are those of the shared state handed in (the window hands the
// process's, a test or bench the one it set up).
BookContext bookContext(const RunContext& run, const SharedState& g);

// What the book dialog hands the builder: its choices as plain values.
struct BookRequest {
    QString bookName;        // Txttenso
    QString startKey;        // NgayDauChuan "yyyymmdd"
    QString endKey;          // NgayCuoiChuan
    QString periodTitle;     // TieuDeThoiGian
    QString account;         // the account combo's text
    QString currency;        // the currency combo's text
    QString bankAccount;     // the bank combo's bound account number
    bool counterpartyTicked = false;
    QString counterparty;
    bool unitTicked = false;
    QString unit;
    bool closingFrameShown = false; // Frameketchuyen visible
    bool dropClosing = false;       // "Bỏ CT kết chuyển" chosen
    bool summaryLines = false;      // "In bút toán tổng hợp" chosen
    QList<int> volumes;             // ticked journal-ledger volumes, 1..8
    bool compact = true;            // InRutGon
    QStringList accountHeads;       // RsTaiKhoanDaDung, in order
    QString margin = QStringLiteral("10"); // TxtLetren
    // The date option and boxes as they stand (the asset books read them).
    bool customDates = false; // Optiontuychon
    QString date1, date2;     // Txtngay1, Txtngay2 "dd/mm/yyyy"
    // The section boxes of the running, detail and summary books.
    bool onePage = false;        // Checkkhongngattrang
    bool byUnitCode = false;     // Checkmadonvi
    bool unitKind = false;       // CheckLoaidonvi
    bool unitBlock = false;      // Checkkhoinganh
    bool unitsInCounterparty = false; // Checkpbantrongdoituong
};

// One preview to open.
struct PrintJob {
    QString reportFile;  // full path of the layout
    QString windowTitle;
    QMap<int, QString> formulas; // index -> "name = 'value'"
    QMap<int, QString> sectionFormats; // index -> "GF1;F;X;X;X;X;X;X"
    db::Recordset rows;          // the rows, in book order
    // The names the layout reads the rows' columns by, one a column, when
    // they are not the rows' own (rows shared by several volumes).
    QStringList fieldNames;
    int marginTwips = 0;         // top and bottom
    int windowLeft = 150, windowTop = 80;
    bool groupTree = false;
    int volume = 0;              // journal-ledger volume, 0 for other books
};

class BookPrinter;

// What is left of a book once its first preview is out (the journal-ledger's
// other volumes), made step by step. Dropped before its end, it lets go of
// what it holds; the previews it printed stay.
class BookRest {
public:
    virtual ~BookRest() = default;
    // Makes the next part (some rows read, or a preview printed through
    // `printer`): false once nothing is left, made or failed (told to the user).
    virtual bool step(BookPrinter& printer) = 0;
};

class BookPrinter {
public:
    virtual ~BookPrinter() = default;
    virtual void print(const PrintJob& job) = 0;
    // A journal-ledger volume went to its preview: its box is cleared.
    virtual void volumeDone(int volume) {}
    // The rest of a book of `rows` rows after its first preview. A printer
    // that shows its previews may make it later, a step at a time between
    // the user's keys, so that the first preview is read while the others
    // are made. This one makes it now.
    virtual void printLater(int rows, std::unique_ptr<BookRest> rest)
    {
        while (rest->step(*this)) {
        }
    }
};

enum class BuildResult { Printed, Empty, MissingTemplate, Failed, NotBuilt };

// Builds the book of the kind and prints it through the printer; messages go
// to the user through the context's notifier. A kind the catalogue holds no
// builder for is refused with its message (NotBuilt).
BuildResult LapVaInSo(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);

// Renumbers the rows of soquytienmat 1, 2, 3 ... in book order.
bool DanhLaiSoThuTu(const BookContext& ctx);

// The heads of the accounts used in postings and opening balances ("NB" +
// head for off-balance accounts), in text order: RsTaiKhoanDaDung.
QStringList accountHeadsInUse(const BookContext& ctx);
// Every head and full account number in use (the account combo's list).
QStringList accountsInUse(const BookContext& ctx);
QString accountsInUseSql(const BookContext& ctx);
// A recursive table "<name>(v)" of the distinct values of `column` in
// `table` among the rows meeting `condition` (none when empty), in the
// column's order and collation, then one NULL: one seek each in an index
// that leads with the column (a partial one when `condition` is its own), so
// that a list of what the year uses follows the list, not the year.
QString distinctValuesWalk(const QString& name, const QString& table, const QString& column,
                           const QString& condition = {});
// Volume k's heads (1: the first, 2..8: four each) as "Tập k (a-b-c)", or ""
// when it has none (GanTaiKhoanChoTap).
QString volumeCaption(const QStringList& heads, int volume);

// The account title: "1111 : Tiền mặt - Tiền Việt Nam" (TieuDeTaiKhoan).
QString TieuDeTaiKhoan(const BookContext& ctx, const QString& account);

// A formula entry "name = 'value'" with quotes in the value doubled.
QString textFormula(const QString& name, const QString& value);

// Empties the four work tables of the books (the dialog's close).
void emptyBookTables(const BookContext& ctx);

// Every preview of a print closed and its rows let go: the memory they and
// the pages held is handed back to the system (a heap keeps what it freed in
// its middle otherwise, and the next book would start from there), and so
// are the pages of the files the session kept while the book read them (the
// next book reads them again from the files).
void previewsClosed(db::Session* s);

} // namespace books
