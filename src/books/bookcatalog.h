#pragma once
// The book catalogue: every book name the book dialog can offer with its kind
// code and its place in each of the three book lists; the one table of book
// kinds (the builder that makes each and all it reads to make it, what
// choosing it does to the dialog, the account it is about, what the print
// button waits for): a kind is its row, which no builder branch adds to; the families
// that a book's name sorts the tracking books into; the period short codes
// and the margin rule of the dialog.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace books {

struct CatalogEntry {
    int number; // its place in the catalogue
    QString name;
    int kind;
};

// The names in catalogue order.
const QList<CatalogEntry>& DanhMucTenSo();

// --- book kinds ---

// The builder that makes a kind's book.
enum class BookBuilder {
    JournalLedger,
    BankSummaryOrTrialBalance,
    Running,        // cash, bank, stock and social-fund books
    AccountDetail,
    AccountSummary,
    ItemDetail,     // budget-item expenditure books
    ItemSummary,    // budget-item summaries and the state budget settlement
    Materials,      // materials books and the grassroots income and expense book
    Assets,         // asset books and inventory minutes
};

// What choosing a kind does to the dialog.
enum KindBox : unsigned {
    ShowsAccount = 1u << 0,      // the account label and combo
    ShowsCurrency = 1u << 1,     // the currency label and combo
    ShowsBank = 1u << 2,         // the bank account label and combo, its list read
    ShowsLedgerFrames = 1u << 3, // the volumes and "In bút toán tổng hợp", when an account is in use; no filters
    ShowsClosingFrame = 1u << 4, // "Lấy CT kết chuyển" offered
    HidesFilters = 1u << 5,      // the counterparty and unit frame hidden
    TicksCounterparty = 1u << 6,
    NamePresets = 1u << 7,       // the account and boxes the book's name presets (its family)
    SummaryNames = 1u << 8,      // ... by the summary books' names
    KeepsLists = 1u << 9,        // the counterparty, unit and bank lists are not read again
    AssetUnits = 1u << 10,       // the unit list offers the asset register's units
    StockAccount = 1u << 11,     // the account chosen must be a stock account ("15...")
    // Where the unit keeps accounts: "Lấy CT kết chuyển" offered; "In chi
    // tiết chứng từ" offered beside "In bút toán tổng hợp".
    ClosingFrameWithAccounts = 1u << 12,
    LinesFrameWithAccounts = 1u << 13,
};

// The conditions the choice puts on the counterparty, unit and bank lists.
enum class KindLists {
    None,
    Account,      // the lines and openings of `listAccount`
    DongBank,     // ... in đồng, of the bank account chosen
    ForeignBank,  // ... in a foreign currency, of the bank account chosen
    ForeignLines, // the lines and openings in a foreign currency
    SocialFund,   // the social fund's lines (4624, 6624) and openings (4624)
};

// What the print button waits for besides a book and a period.
enum class PrintNeeds { Nothing, Volume, Currency, BankAccount, Account, AccountAndCurrency, NoPeriod };

// The builder's way of making a kind's book, where one builder makes books
// of different shapes.
enum class BookShape {
    Plain,
    BankSummary,      // the bank accounts' summary (else the trial balance)
    TrialBalance,
    Settlement,       // the state budget settlement (else the item totals)
    StockDetail,      // a material's movements
    StockSummary,     // a row per material
    Grassroots,       // the grassroots income and expense book
    AssetRegister,    // the assets held in the year, their values after the year's last row
    AssetMovements,   // the assets increased or decreased in the year
    AssetsByDepartment, // the assets held, printed whole or one department at a time
    AssetCosts,       // the marked assets with their cost movements of the year
    InventoryMinutes, // the assets in use at the year's end
};

// What a builder does differently for a kind.
enum KindTrait : unsigned {
    ManyLines = 1u << 0,            // the account holds many of the period's lines
    ForeignAmounts = 1u << 1,       // the foreign amounts and their balance
    ByBankAccount = 1u << 2,        // lines, openings and heading of the bank account chosen
    ByCurrency = 1u << 3,           // ... of the currency chosen
    CounterpartySections = 1u << 4, // a section per counterparty, opening with its own balance
    PeriodPieces = 1u << 5,         // openings and cumulative pieces from the period's summary
    NamesCounterparty = 1u << 6,    // the heading line names the counterparty typed (none when none is)
    ItemSections = 1u << 7,         // sections by budget item and sub-item
    StateItems = 1u << 8,           // the state budget's items (else the union's)
    SummaryPostings = 1u << 9,      // "In bút toán tổng hợp" reads the summary postings; cumulative totals printed
    DropsClosing = 1u << 10,        // "Bỏ CT kết chuyển" leaves the closing vouchers out
    AgencyOrGrassroots = 1u << 11,  // layout, title and accounts by the unit keeping accounts as an agency or not
    BoxLayouts = 1u << 12,          // the layout follows the unit and counterparty boxes
    Income = 1u << 13,              // income items (51, 53) carried as credit less debit
    DurableTools = 1u << 14,        // the durable tools (asset kinds "7...", else the fixed assets)
    YearsDepreciation = 1u << 15,   // the four years' depreciation up to the year
    KeepsDisposed = 1u << 16,       // the assets disposed during the year stay in
    CashOrBankSplit = 1u << 17,     // a cash or bank account is summed by currency
    OneNumber = 1u << 18,           // one voucher number column for both sides
    LinesOnly = 1u << 19,           // no opening rows: the lines of the period's vouchers alone
    ReversedDates = 1u << 20,       // the asset year: the first date box before the second
    FlatPreview = 1u << 21,         // the preview shows no group tree
};

struct BookKind {
    int kind = 0;
    BookBuilder builder = BookBuilder::Running;
    unsigned boxes = 0;
    KindLists lists = KindLists::None;
    QString listAccount; // the account prefix of the lists' condition
    QString bookAccount; // the account the book reads, where it reads one
    PrintNeeds needs = PrintNeeds::Nothing;
    // What the builder reads: the shape, the traits, the layouts (as the
    // shape reads them: the volumes in order, or the alternatives the boxes
    // choose between), the preview's title and the book's heading line.
    BookShape shape = BookShape::Plain;
    unsigned traits = 0;
    QStringList layouts;
    QStringList titles;
    QString heading;
    int headingAt = 2;        // the heading line's formula number
    QString summaryAccount;   // the account summary's account(s) and grouping
    QString summaryGroup;
    QString pieceHead;        // tkgoc of the opening and cumulative pieces
    QString source;           // the funding source the book's figures are of
    QString debitColumns;     // the extra columns a debit line carries
    QString creditColumns;    // ... and a credit line
    bool has(KindBox b) const { return (boxes & b) != 0; }
    bool is(KindTrait t) const { return (traits & t) != 0; }
    QString layout(int i = 0) const { return i < layouts.size() ? layouts.at(i) : QString(); }
    QString title(int i = 0) const { return i < titles.size() ? titles.at(i) : QString(); }
};

// Every kind a list offers, in kind order.
const QList<BookKind>& bookKinds();
// The kind's row, or nullptr when no row holds the kind (no builder makes it).
const BookKind* bookKind(int kind);

// A row added to the kinds for as long as it lives (a test's own kind).
class ExtraKind {
public:
    explicit ExtraKind(BookKind row);
    ~ExtraKind();
    ExtraKind(const ExtraKind&) = delete;
    ExtraKind& operator=(const ExtraKind&) = delete;

private:
    int number_;
};

// --- families of the tracking books ---

// The tracking books that share a kind (the detail kind 8, the summary kind
// 13) are told apart by their names.
enum class BookFamily { None, Advances, Loans, Payables, SocialFunds, Funding, MemberDues, Grants };

// The one rule that sorts a book's name into its family: LIKE patterns on
// the name ("?" an accented letter, letter case ignored), the first match
// winning; a summary book's name is read by the summary books' patterns.
BookFamily familyOf(const QString& name, bool summary);

// What a family's books are: the account the dialog presets and how it sets
// the filters, the tracking book's layout and title, the summary book's.
struct FamilyBooks {
    QString account;
    enum Filters { TickCounterparty, HideFilters, TickUnit } filters;
    QString detailLayout, detailTitle;   // "" when the family has no tracking book
    QString summaryLayout, summaryTitle; // "" when it has no summary book
};
// The family's books; the empty row for BookFamily::None.
const FamilyBooks& familyBooks(BookFamily family);

// Which list a unit sees: A simple mode, B grassroots union keeping
// accounts, C every other unit keeping accounts.
enum class BookList { A, B, C };
BookList listFor(bool usesAccounts, bool isGrassrootsUnion);
// Catalogue entries of a list, in list order.
QList<CatalogEntry> booksOf(BookList list);

// The period names offered by the period combo, in order.
QStringList periodNames();
// The period name a typed text stands for (short codes "cn", "q1", "t12" ...
// anywhere in the text, letter case ignored); the text itself when it holds
// no code.
QString expandPeriodCode(const QString& text);
// Is the text one of the period names the period routine knows?
bool isPeriodName(const QString& text);

// The margin box's rule: above 30 gives "30", 0 or below (or no number)
// gives "10", anything else stays as typed.
QString boundMargin(const QString& text);
// The number a text starts with, as the old Val read it ("12,5" -> 12, "abc" -> 0).
double leadingNumber(const QString& text);
// Top and bottom margin in twips for a margin text: 25 mm to the inch,
// rounded to the nearest whole number, a half to the even one.
int marginTwips(const QString& text);

} // namespace books
