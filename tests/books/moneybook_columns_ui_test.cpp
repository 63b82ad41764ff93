// The money books of every generated layout of their family read by column:
// the account summary and detail books over the same dealings on each
// account, the running books (cash, bank, stock, social fund) and the
// foreign detail book over the stock year, each fixture putting a figure in
// every figure column, worked out by hand. Two figure columns of any of
// these layouts traded fail here.
#include "books/books3_fixture.h"
#include "support/printedtable.h"

#include <QtCore/QFileInfo>
#include <functional>

namespace {

using bookstest::kTo1;
using bookstest::kTo2;

// The boxes a case ticks (all others cleared), or Keep: as the dialog sets them.
enum : unsigned { Who = 1, Unit = 2, OnePage = 4, Kind = 8, Block = 16, Code = 32, UnitsInWho = 64, Keep = 128 };

struct Case {
    char mode; // 'C' accounts kept, 'B' a grassroots union keeping accounts, 'A' no accounts
    const char* book;
    const char* account; // nullptr: the one the dialog sets
    unsigned boxes;
    const char* layout;
    QStringList columns;
    QList<QStringList> rows;
};

// A text's trailing blanks do not show on the page.
testsupport::PrintedTable shown(testsupport::PrintedTable t)
{
    for (testsupport::PrintedRow& r : t.rows)
        for (QString& text : r.cells) {
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1).isSpace())
                --n;
            text.truncate(n);
        }
    return t;
}

struct MoneyColumns : bookstest::KindsFixture {
    // The same dealings on each account named:
    //   Tổ 1 (Phòng A, item 31/01) opens 700.000 Nợ, is debited 400.000 on
    //   10/06 (PC1 "Chi ra") and credited 300.000 on 20/06 (PT1 "Thu về");
    //   Tổ 2 (Phòng B, item 37/01) opens 50.000 Có and is credited 900.000
    //   on 20/06 (PT1 "Nhận thêm"); the cash account 1111 on the other side.
    void fillDealings(const QStringList& accounts)
    {
        for (auto [name, code, kindOf, block] :
             {std::array<const char*, 4>{"Phòng A", "A01", "Hành chính", "Khối 1"},
              std::array<const char*, 4>{"Phòng B", "B02", "Sự nghiệp", "Khối 2"}})
            insert(db::schema::Reference, QStringLiteral("phongban"),
                   {{"tenphongban", QString::fromUtf8(name)}, {"maphongban", QString::fromUtf8(code)},
                    {"loaidonvi", QString::fromUtf8(kindOf)}, {"khoidonvi", QString::fromUtf8(block)}});
        for (auto [muc, tieumuc, name] :
             {std::array<const char*, 3>{"31", "00", "Chi hội nghị"},
              std::array<const char*, 3>{"31", "01", "Hội nghị"}, std::array<const char*, 3>{"37", "00", "Chi khác"},
              std::array<const char*, 3>{"37", "01", "Khác"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", QString::fromUtf8(muc)}, {"tieumuc", QString::fromUtf8(tieumuc)},
                    {"chitieu", QString::fromUtf8(name)}, {"ketoan", 1}});
        struct Party {
            QString who, unit, muc;
        };
        const Party one{kTo1, QStringLiteral("Phòng A"), QStringLiteral("31")};
        const Party two{kTo2, QStringLiteral("Phòng B"), QStringLiteral("37")};
        const auto side = [](const Party& p, const QString& s) {
            return QVariantMap{{QStringLiteral("Tendoituong") + s, p.who},
                               {QStringLiteral("Tenphongban") + s, p.unit},
                               {QStringLiteral("MucNSCD"), p.muc},
                               {QStringLiteral("TieumucNSCD"), QStringLiteral("01")}};
        };
        const QString no = QStringLiteral("no"), co = QStringLiteral("co"), cash = QStringLiteral("1111");
        QList<Line> out, back;
        for (const QString& a : accounts) {
            for (const auto& [p, debit, credit] : {std::tuple{one, 700000.0, 0.0}, std::tuple{two, 0.0, 50000.0}})
                insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                       {{"matk", a}, {"Sodudaunamvndno", debit * 1000}, {"Sodudaunamvndco", credit * 1000},
                        {"Loaitien", bookstest::kDong}, {"Tendoituong", p.who}, {"Tenphongban", p.unit},
                        {"MucNSCD", p.muc}, {"TieumucNSCD", "01"}});
            out << Line{a, cash, 400000, QStringLiteral("Chi ra"), side(one, no)};
            back << Line{cash, a, 300000, QStringLiteral("Thu về"), side(one, co)}
                 << Line{cash, a, 900000, QStringLiteral("Nhận thêm"), side(two, co)};
        }
        voucher(QStringLiteral("10/06/2015"), QStringLiteral("PC1"), out);
        voucher(QStringLiteral("20/06/2015"), QStringLiteral("PT1"), back);
    }
    void fillDealings()
    {
        fillDealings({QStringLiteral("312"), QStringLiteral("311"), QStringLiteral("331"), QStringLiteral("4624"),
                      QStringLiteral("461"), QStringLiteral("354"), QStringLiteral("341"), QStringLiteral("6612")});
    }

    void setBox(QCheckBox* box, bool on)
    {
        if (box->isChecked() == on)
            return;
        activate();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
    }
    void reopen(char mode)
    {
        win.reset();
        G().gCoDungTaiKhoan = mode != 'A';
        G().gLaCongDoanCoSo = mode == 'B';
        open();
    }

    // Prints each case's book for the whole year through the dialog and reads
    // its table by column.
    void printCases(const QList<Case>& cases)
    {
        char mode = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.book) + " -> " + c.layout);
            if (c.mode != mode)
                reopen(mode = c.mode);
            choose(QString::fromUtf8(c.book));
            enter(win->controls().Txtthang, QStringLiteral("cn"));
            if (c.account)
                typeCombo(win->controls().DBCombotaikhoan, QString::fromUtf8(c.account));
            if (!(c.boxes & Keep)) {
                // The unit boxes first: ticking one ticks "Đơn vị" too.
                for (auto [box, bit] : {std::pair{win->controls().CheckLoaidonvi, Kind}, std::pair{win->controls().Checkkhoinganh, Block},
                                        std::pair{win->controls().Checkmadonvi, Code},
                                        std::pair{win->controls().Checkpbantrongdoituong, UnitsInWho}})
                    setBox(box, (c.boxes & bit) != 0);
                setBox(win->controls().Checkdoituong, (c.boxes & Who) != 0);
                setBox(win->controls().Checkphongban, (c.boxes & (Unit | Kind | Block)) != 0);
                setBox(win->controls().Checkkhongngattrang, (c.boxes & OnePage) != 0);
            }
            ASSERT_TRUE(win->controls().cmdin->isEnabled());
            activate();
            win->controls().cmdin->setFocus();
            QTest::keyClick(win->controls().cmdin, Qt::Key_Space);
            ASSERT_EQ(win->lastRunners().size(), 1u) << (rec->texts.isEmpty() ? "" : rec->last().toStdString());
            EXPECT_EQ(layout(), QLatin1String(c.layout));
            const testsupport::PrintedTable t = shown(testsupport::printedTable(*win->lastRunners().front()));
            testsupport::expectTable(t, c.columns, c.rows);
        }
    }
};

// The figures of the dealings, by hand:
const QString kOpen1 = QStringLiteral("700.000");    // Tổ 1's opening, Nợ
const QString kOpen2 = QStringLiteral("50.000");     // Tổ 2's opening, Có
const QString kDebit1 = QStringLiteral("400.000");   // PC1
const QString kCredit1 = QStringLiteral("300.000");  // PT1 "Thu về"
const QString kCredit2 = QStringLiteral("900.000");  // PT1 "Nhận thêm"
const QString kClose1 = QStringLiteral("800.000");   // 700 + 400 - 300, Nợ
const QString kClose2 = QStringLiteral("950.000");   // 50 + 900, Có
const QString kCredits = QStringLiteral("1.200.000"); // 300 + 900

// Six figure columns of the summary: opening, movement, closing, each Nợ and Có.
TEST_F(MoneyColumns, SummaryBooksReadEachFigureUnderItsCaption)
{
    fillDealings();
    const QStringList figures{"Số dư đầu kỳ/Nợ", "Số dư đầu kỳ/Có", "Số phát sinh trong kỳ/Nợ",
                              "Số phát sinh trong kỳ/Có", "Số dư cuối kỳ/Nợ", "Số dư cuối kỳ/Có"};
    const QStringList one{kOpen1, "", kDebit1, kCredit1, kClose1, ""};
    const QStringList two{"", kOpen2, "", kCredit2, "", kClose2};
    const QStringList all{kOpen1, kOpen2, kDebit1, kCredits, kClose1, kClose2};
    // A row of `n` texts before the figures.
    const auto row = [](QStringList lead, const QStringList& figs) { return lead + figs; };
    const auto head = [](const QString& text, int width) {
        QStringList r{text};
        while (r.size() < width)
            r << QString();
        return r;
    };
    const QStringList accWhoUnit = QStringList{"Tài khoản", "Đối tượng", "Đơn vị"} + figures;
    const QStringList accWho = QStringList{"Tài khoản", "Đối tượng"} + figures;
    const auto family = [&](const char* account) {
        const QString a = QString::fromUtf8(account);
        return QList<QStringList>{row({a, kTo1}, one), row({a, kTo2}, two), row({"Tổng cộng", ""}, all)};
    };
    const char* t = "Sổ tổng hợp tài khoản";
    const QList<Case> cases = {
        // Units outside, counterparties within (the inner footer hidden).
        {'C', t, "312", Who | Unit, "brtonghoptk1", accWhoUnit,
         {head("Đơn vị: Phòng A", 9), row({"312", kTo1, "Phòng A"}, one), row({"Cộng đơn vị", "", ""}, one),
          head("Đơn vị: Phòng B", 9), row({"312", kTo2, "Phòng B"}, two), row({"Cộng đơn vị", "", ""}, two),
          row({"Tổng cộng", "", ""}, all)}},
        {'C', t, "312", Who | Unit | UnitsInWho, "brtonghoptk3", accWhoUnit,
         {head("Đối tượng: Tổ 1", 9), row({"312", kTo1, "Phòng A"}, one), row({"Cộng đối tượng", "", ""}, one),
          head("Đối tượng: Tổ 2", 9), row({"312", kTo2, "Phòng B"}, two), row({"Cộng đối tượng", "", ""}, two),
          row({"Tổng cộng", "", ""}, all)}},
        {'C', t, "312", Kind | Block, "brtonghoptk2khoidv", QStringList{"Tài khoản", "Đơn vị"} + figures,
         {head("Loại đơn vị: Hành chính", 8), head("Khối đơn vị: Khối 1", 8), row({"312", "Phòng A"}, one),
          row({"Cộng khối đơn vị Khối 1", ""}, one), row({"Cộng loại đơn vị Hành chính", ""}, one),
          head("Loại đơn vị: Sự nghiệp", 8), head("Khối đơn vị: Khối 2", 8), row({"312", "Phòng B"}, two),
          row({"Cộng khối đơn vị Khối 2", ""}, two), row({"Cộng loại đơn vị Sự nghiệp", ""}, two),
          row({"Tổng cộng", ""}, all)}},
        {'C', t, "312", Unit | Code, "brtonghoptk2madv", QStringList{"Tài khoản", "Mã", "Đơn vị"} + figures,
         {row({"312", "A01", "Phòng A"}, one), row({"312", "B02", "Phòng B"}, two), row({"Tổng cộng", "", ""}, all)}},
        {'C', t, "312", Who, "brtonghoptk2", QStringList{"Tài khoản", "Loại tiền", "Đối tượng", "Đơn vị"} + figures,
         {row({"312", "", kTo1, ""}, one), row({"312", "", kTo2, ""}, two), row({"Tổng cộng", "", "", ""}, all)}},
        // By item, units outside.
        {'C', "Sổ tổng hợp tài khoản theo mục lục TCCĐ", "661", Unit, "brtonghoptktheomlnscd1",
         QStringList{"Tài khoản", "Mục", "Tiểu mục", "Nội dung", "Đối tượng", "Đơn vị"} + figures,
         {head("Đơn vị: Phòng A", 12), row({"661", "31", "01", "Hội nghị", "", "Phòng A"}, one),
          row({"Cộng đơn vị", "", "", "", "", ""}, one), head("Đơn vị: Phòng B", 12),
          row({"661", "37", "01", "Khác", "", "Phòng B"}, two), row({"Cộng đơn vị", "", "", "", "", ""}, two),
          row({"Tổng cộng", "", "", "", "", ""}, all)}},
        // Without accounts, the book of each family by its name.
        {'A', "Sổ tổng hợp tạm ứng", nullptr, Keep, "brtonghoptktamung", accWho, family("312")},
        {'A', "Sổ tổng hợp cho vay, đầu tư tài chính", nullptr, Keep, "brtonghoptkchovay", accWho, family("311")},
        {'A', "Sổ tổng hợp các khoản phải trả", nullptr, Keep, "brtonghoptkphaitra", accWho, family("331")},
        {'A', "Sổ tổng hợp thu chi các quỹ xã hội", nullptr, Keep, "brtonghoptkquyxahoi", accWho, family("4624")},
    };
    printCases(cases);
}

// Four figure columns of the detail books: the movement and the balance,
// each Nợ and Có. Each section opens with its balance and closes with it;
// the book closes with the whole account's: 650.000 Nợ opening (700 - 50),
// + 400.000 - 1.200.000, so 150.000 Có.
TEST_F(MoneyColumns, DetailBooksReadEachFigureUnderItsCaption)
{
    fillDealings();
    const QStringList columns{"Ngày tháng", "Số hiệu", "Diễn giải", "TK đối ứng", "Số phát sinh/Nợ", "Số phát sinh/Có",
                              "Số dư/Nợ", "Số dư/Có"};
    const auto head = [](const QString& text) { return QStringList{text, "", "", "", "", "", "", ""}; };
    const auto opening = [](const QString& no, const QString& co) {
        return QStringList{"", "", "Số dư đầu kỳ", "", "", "", no, co};
    };
    const auto moved = [](const QString& label, const QString& no, const QString& co) {
        return QStringList{label, "", "", "", no, co, "", ""};
    };
    const auto closing = [](const QString& no, const QString& co) {
        return QStringList{"Số dư cuối kỳ", "", "", "", "", "", no, co};
    };
    const QStringList pc1{"10/06/2015", "PC1", "Chi ra", "1111", kDebit1, "", "", ""};
    const QStringList pt1{"20/06/2015", "PT1", "Thu về", "1111", "", kCredit1, "", ""};
    const QStringList pt2{"20/06/2015", "PT1", "Nhận thêm", "1111", "", kCredit2, "", ""};
    const QList<QStringList> end{moved("Cộng phát sinh", kDebit1, kCredits),
                                 moved("Luỹ kế từ đầu năm", kDebit1, kCredits), closing("", "150.000")};
    // No sections: one opening of the account, its lines, the end.
    const QList<QStringList> plain = QList<QStringList>{opening("650.000", ""), pc1, pt1, pt2} + end;
    // A section for each counterparty.
    const QList<QStringList> byWho =
        QList<QStringList>{head("Đối tượng: Tổ 1"), opening(kOpen1, ""), pc1, pt1,
                           moved("Cộng đối tượng", kDebit1, kCredit1), closing(kClose1, ""),
                           head("Đối tượng: Tổ 2"), opening("", kOpen2), pt2,
                           moved("Cộng đối tượng", "", kCredit2), closing("", kClose2)} +
        end;
    // A section for each unit (no code asked for: the code's place left blank).
    const QList<QStringList> byUnit =
        QList<QStringList>{head("    -Phòng A"), opening(kOpen1, ""), pc1, pt1, moved("Cộng đơn vị", kDebit1, kCredit1),
                           closing(kClose1, ""), head("    -Phòng B"), opening("", kOpen2), pt2,
                           moved("Cộng đơn vị", "", kCredit2), closing("", kClose2)} +
        end;
    // Units, and the counterparties within them.
    const QList<QStringList> byUnitAndWho =
        QList<QStringList>{head("    -Phòng A"), head("Đối tượng: Tổ 1"), opening(kOpen1, ""), pc1, pt1,
                           moved("Cộng đối tượng", kDebit1, kCredit1), closing(kClose1, ""),
                           moved("Cộng đơn vị", kDebit1, kCredit1), closing(kClose1, ""), head("    -Phòng B"),
                           head("Đối tượng: Tổ 2"), opening("", kOpen2), pt2, moved("Cộng đối tượng", "", kCredit2),
                           closing("", kClose2), moved("Cộng đơn vị", "", kCredit2), closing("", kClose2)} +
        end;
    // By budget item and sub-item, each with its opening; the total adds the
    // openings in the balance columns.
    const QList<QStringList> byItem{head("Mục 31 : Chi hội nghị"), head("Tiểu mục 01 : Hội nghị"), opening(kOpen1, ""),
                                    pc1, pt1, moved("Cộng tiểu mục", kDebit1, kCredit1), closing(kClose1, ""),
                                    moved("Cộng mục", kDebit1, kCredit1), closing(kClose1, ""),
                                    head("Mục 37 : Chi khác"), head("Tiểu mục 01 : Khác"), opening("", kOpen2), pt2,
                                    moved("Cộng tiểu mục", "", kCredit2), closing("", kClose2),
                                    moved("Cộng mục", "", kCredit2), closing("", kClose2),
                                    {"Tổng cộng", "", "", "", kDebit1, kCredits, kOpen1, kOpen2}};
    // The agency's spending lines of 6612 alone, without openings: item 31
    // closes 400 - 300 = 100.000 Nợ, item 37 900.000 Có.
    const QList<QStringList> agency{head("Mục 31 : Chi hội nghị"), head("Tiểu mục 01 : Hội nghị"), pc1, pt1,
                                    moved("Cộng tiểu mục", kDebit1, kCredit1), closing("100.000", ""),
                                    moved("Cộng mục", kDebit1, kCredit1), closing("100.000", ""),
                                    head("Mục 37 : Chi khác"), head("Tiểu mục 01 : Khác"), pt2,
                                    moved("Cộng tiểu mục", "", kCredit2), closing("", kCredit2),
                                    moved("Cộng mục", "", kCredit2), closing("", kCredit2),
                                    {"Tổng cộng", "", "", "", kDebit1, kCredits, "", ""}};
    // A grassroots union's receipts and spending: the lines of 461 and 6612
    // alike, so each twice: item 31 800 - 600 = 200.000 Nợ, item 37 1.800.000 Có;
    // credits 600 + 1.800.
    const QList<QStringList> grassroots{head("Mục 31 : Chi hội nghị"), head("Tiểu mục 01 : Hội nghị"),
                                        pc1, pc1, pt1, pt1,
                                        moved("Cộng tiểu mục", "800.000", "600.000"), closing("200.000", ""),
                                        moved("Cộng mục", "800.000", "600.000"), closing("200.000", ""),
                                        head("Mục 37 : Chi khác"), head("Tiểu mục 01 : Khác"), pt2, pt2,
                                        moved("Cộng tiểu mục", "", "1.800.000"), closing("", "1.800.000"),
                                        moved("Cộng mục", "", "1.800.000"), closing("", "1.800.000"),
                                        {"Tổng cộng", "", "", "", "800.000", "2.400.000", "", ""}};
    const char* d = "Sổ chi tiết các tài khoản";
    const QList<Case> cases = {
        {'C', d, "312", Who | Unit | OnePage, "brchitiettk2", columns, byUnitAndWho},
        {'C', d, "312", Who | OnePage, "brchitiettk3", columns, byWho},
        {'C', d, "312", OnePage, "brchitiettk1a", columns, plain},
        {'C', d, "312", Who | Unit, "brchitiettk2b", columns, byUnitAndWho},
        {'C', d, "312", 0, "brchitiettk1", columns, plain},
        {'C', "Sổ chi tiết các tài khoản theo MLNS CĐ", "661", 0, "brchitiettkmuc", columns, byItem},
        {'C', "Sổ chi tiết chi tài chính cơ quan công đoàn", nullptr, Keep, "brchinscqcd", columns, agency},
        {'B', "Sổ chi tiết thu chi theo mục lục TCCĐ", nullptr, Keep, "brchinscdcoso", columns, grassroots},
        // Without accounts, the book of each family by its name, with the
        // sections its family ticks.
        {'A', "Sổ theo dõi tạm ứng", nullptr, Keep, "brtheodoitamung", columns, byWho},
        {'A', "Sổ theo dõi cho vay, đầu tư tài chính", nullptr, Keep, "brtheodoichovay", columns, byWho},
        {'A', "Sổ theo dõi các khoản phải trả", nullptr, Keep, "brtheodoiphaitra", columns, byWho},
        {'A', "Sổ theo dõi nguồn kinh phí", nullptr, Keep, "brtheodoinguonkinhphi", columns, plain},
        {'A', "Sổ theo dõi thu nộp của CĐ cơ sở", nullptr, Keep, "brtheodoicapphatthunop", columns, byUnit},
        {'A', "Sổ theo dõi cấp phát cho CĐ cơ sở", nullptr, Keep, "brtheodoicapphat", columns, byUnit},
    };
    printCases(cases);
}

// The running books (the dong bank book with a deposit, the dollar cash and
// bank books, the stock book, the social fund on a page per group or on
// one) and the dollar detail book: the stock year's money, dollars, paper
// and fund groups, with a payable in dollars.
TEST_F(MoneyColumns, RunningBooksReadEachFigureUnderItsCaption)
{
    fillKinds();
    struct Running {
        const char* book;
        std::function<void()> choose; // the period and the boxes the book needs
        const char* layout;
        QStringList columns;
        QList<QStringList> rows;
    };
    const auto cn = [&] { enter(win->controls().Txtthang, QStringLiteral("cn")); };
    const auto blank = [](int n) { return QStringList(n, QString()); };
    // The social fund's two groups: Tổ 1 opens 1.000.000 and pays 500.000;
    // Tổ 2 opens 2.000.000 and receives 800.000.
    const QList<QStringList> fund{
        QStringList{"Đối tượng: Tổ 1"} + blank(7),
        {"", "", "", "Số dư đầu kỳ", "", "", "", "1.000.000"},
        {"10/05/2015", "", "PC3", "Chi thăm hỏi tổ 1", "1111", "", "500.000", "500.000"},
        {"Cộng", "", "", "", "", "", "500.000", ""},
        QStringList{"Đối tượng: Tổ 2"} + blank(7),
        {"", "", "", "Số dư đầu kỳ", "", "", "", "2.000.000"},
        {"20/05/2015", "PT3", "", "Thu quỹ tổ 2", "1111", "800.000", "", "2.800.000"},
        {"Cộng", "", "", "", "", "800.000", "", ""},
        {"Tổng cộng", "", "", "", "", "800.000", "500.000", ""}};
    const QStringList fundColumns{"Ngày tháng", "Số hiệu chứng từ/Thu", "Số hiệu chứng từ/Chi", "Diễn giải",
                                  "TK đối ứng", "Số tiền/Thu", "Số tiền/Chi", "Số tiền/Tồn quỹ"};
    const QList<Running> cases = {
        // The dong bank account before the dollar one: the arrow keys that
        // pick it only go down the list. 50.000.000 brought in; PT2
        // 3.000.000 and CK1 4.000.000 out, BC2 2.500.000 in; the year's first
        // quarter and year pieces are empty, so both cumulative lines are
        // the period's.
        {"Sổ tiền gửi đồng Việt Nam",
         [&] {
             cn();
             pickBound(win->controls().DBCombonganhang, QStringLiteral("0011000123"));
         },
         "brsotienguivnd",
         {"Ngày tháng", "Số hiệu", "Diễn giải", "TK đối ứng", "Số tiền/Gửi vào", "Số tiền/Rút ra", "Số tiền/Còn lại"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "50.000.000"},
          {"15/02/2015", "PT2", "Rút tiền gửi", "1111", "", "3.000.000", "47.000.000"},
          {"02/04/2015", "CK1", "Chuyển khoản chi", "6612", "", "4.000.000", "43.000.000"},
          {"30/06/2015", "BC2", "Nhận kinh phí", "4611", "2.500.000", "", "45.500.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "2.500.000", "7.000.000", ""},
          {"Luỹ kế từ đầu quý", "", "", "", "2.500.000", "7.000.000", ""},
          {"Luỹ kế từ đầu năm", "", "", "", "2.500.000", "7.000.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "45.500.000"}}},
        // 1.000 USD (23.000.000) brought in; PT4 500 at 23.000; PC4 200 at 23.500.
        {"Sổ quỹ tiền mặt ngoại tệ",
         [&] {
             cn();
             typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
         },
         "brsoquytienmatnt",
         {"Ngày tháng", "Số hiệu chứng từ/Thu", "Số hiệu chứng từ/Chi", "Diễn giải", "Tỷ giá", "Ngoại tệ/Thu",
          "Ngoại tệ/Chi", "Ngoại tệ/Tồn", "Quy ra đồng Việt Nam/Thu", "Quy ra đồng Việt Nam/Chi",
          "Quy ra đồng Việt Nam/Tồn"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "", "1.000", "", "", "23.000.000"},
          {"10/02/2015", "PT4", "", "Thu ngoại tệ", "23.000", "500", "", "1.500", "11.500.000", "", "34.500.000"},
          {"15/05/2015", "", "PC4", "Chi ngoại tệ", "23.500", "", "200", "1.300", "", "4.700.000", "29.800.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "", "500", "200", "", "11.500.000", "4.700.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "1.300", "", "", "29.800.000"}}},
        // 2.000 USD (46.000.000) brought in; CK2 300 out at 23.200; BC1 100 in at 23.300.
        {"Sổ tiền gửi ngoại tệ",
         [&] {
             cn();
             pickBound(win->controls().DBCombonganhang, bookstest::kUsdAccount);
         },
         "brsotienguint",
         {"Ngày tháng", "Số hiệu", "Diễn giải", "Tỷ giá", "Ngoại tệ/Gửi vào", "Ngoại tệ/Rút ra", "Ngoại tệ/Còn lại",
          "Quy ra đồng Việt Nam/Gửi vào", "Quy ra đồng Việt Nam/Rút ra", "Quy ra đồng Việt Nam/Còn lại"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "2.000", "", "", "46.000.000"},
          {"20/04/2015", "CK2", "Chuyển khoản ngoại tệ", "23.200", "", "300", "1.700", "", "6.960.000", "39.040.000"},
          {"25/06/2015", "BC1", "Nhận kinh phí ngoại tệ", "23.300", "100", "", "1.800", "2.330.000", "", "41.370.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "100", "300", "", "2.330.000", "6.960.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "1.800", "", "", "41.370.000"}}},
        // The paper of the warehouse typed: 500.000 brought in; PN1 20
        // (1.000.000), PX1 25 (1.250.000), PN2 10 (500.000).
        {"Sổ kho",
         [&] {
             cn();
             setBox(win->controls().Checkdoituong, true);
             type(win->controls().Txtdoituong, bookstest::kKho);
         },
         "brsokho",
         {"Ngày tháng", "Số hiệu chứng từ/Nhập", "Số hiệu chứng từ/Xuất", "Diễn giải", "Số lượng/Nhập", "Số lượng/Xuất",
          "Thành tiền/Nhập", "Thành tiền/Xuất", "Thành tiền/Tồn"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "", "", "500.000"},
          {"15/03/2015", "PN1", "", "Nhập giấy", "20", "", "1.000.000", "", "1.500.000"},
          {"20/04/2015", "", "PX1", "Xuất giấy", "", "25", "", "1.250.000", "250.000"},
          {"10/07/2015", "PN2", "", "Nhập giấy", "10", "", "500.000", "", "750.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "", "", "1.500.000", "1.250.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "", "750.000"}}},
        // A page for each group, or all on one.
        {"Sổ thu chi quỹ xã hội",
         [&] {
             type(win->controls().Txtdoituong, QString());
             cn();
         },
         "brsoquyxahoituthien", fundColumns, fund},
        {"Sổ thu chi quỹ xã hội",
         [&] {
             cn();
             setBox(win->controls().Checkkhongngattrang, true);
         },
         "brsoquyxahoituthien2", fundColumns, fund},
        // The dollar payable by counterparty: Tổ 1 closes 150 USD Nợ
        // (2.300.000 + 1.160.000), Tổ 2 700 USD Có (9.200.000 + 6.960.000),
        // the account 550 USD Có (100 - 400 + 50 - 300) and 12.700.000 Có
        // (2.300.000 - 9.200.000 + 1.160.000 - 6.960.000). Its openings carry
        // no description.
        {"Sổ chi tiết các tài khoản theo ngoại tệ",
         [&] {
             cn();
             typeCombo(win->controls().DBCombotaikhoan, QStringLiteral("3311"));
             typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
             setBox(win->controls().Checkdoituong, true);
         },
         "brchitiettknt2",
         {"Ngày tháng", "Số hiệu", "Diễn giải", "TK đối ứng", "Ngoại tệ/Nợ", "Ngoại tệ/Có", "Số phát sinh/Nợ",
          "Số phát sinh/Có", "Số dư/Nợ", "Số dư/Có", "Số dư ngoại tệ/Nợ", "Số dư ngoại tệ/Có"},
         {QStringList{"Đối tượng: Tổ 1"} + blank(11),
          {"", "", "", "", "", "", "", "", "2.300.000", "", "100", ""},
          {"12/03/2015", "PC9", "Trả trước", "4611", "50", "", "1.160.000", "", "", "", "", ""},
          {"Cộng đối tượng", "", "", "", "50", "", "1.160.000", "", "", "", "", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "", "3.460.000", "", "150", ""},
          QStringList{"Đối tượng: Tổ 2"} + blank(11),
          {"", "", "", "", "", "", "", "", "", "9.200.000", "", "400"},
          {"18/03/2015", "PT9", "Nhận nợ", "4611", "", "300", "", "6.960.000", "", "", "", ""},
          {"Cộng đối tượng", "", "", "", "", "300", "", "6.960.000", "", "", "", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "", "", "16.160.000", "", "700"},
          {"Cộng phát sinh", "", "", "", "50", "300", "1.160.000", "6.960.000", "", "", "", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "", "", "12.700.000", "", "550"}}},
    };
    // A payable in dollars on both sides: Tổ 1 opens 100 USD Nợ
    // (2.300.000) and is debited 50 USD at 23.200 (1.160.000) on 12/03; Tổ 2
    // opens 400 USD Có (9.200.000) and is credited 300 USD at 23.200
    // (6.960.000) on 18/03.
    for (const auto& [who, vndNo, usdNo, vndCo, usdCo] :
         {std::tuple{kTo1, 2300000.0, 100.0, 0.0, 0.0}, std::tuple{kTo2, 0.0, 0.0, 9200000.0, 400.0}})
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "3311"}, {"Sodudaunamvndno", vndNo * 1000}, {"Sodudaunamngoaiteno", usdNo * 1000},
                {"Sodudaunamvndco", vndCo * 1000}, {"Sodudaunamngoaiteco", usdCo * 1000}, {"Loaitien", bookstest::kUsd},
                {"Tendoituong", who}});
    inDollars(voucher(QStringLiteral("12/03/2015"), QStringLiteral("PC9"),
                      {dollars("3311", "4611", 1160000, 50, 23200, "Trả trước", {{"Tendoituongno", kTo1}})}));
    inDollars(voucher(QStringLiteral("18/03/2015"), QStringLiteral("PT9"),
                      {dollars("4611", "3311", 6960000, 300, 23200, "Nhận nợ", {{"Tendoituongco", kTo2}})}));
    // A deposit to the dong account of Ngân hàng Hà Nội, beside its two withdrawals.
    voucher(QStringLiteral("30/06/2015"), QStringLiteral("BC2"),
            {{"1121", "4611", 2500000, QStringLiteral("Nhận kinh phí"),
              {{"Tennganhangno", QStringLiteral("Ngân hàng Hà Nội")}, {"SHtaikhoannganhangno", "0011000123"}}}});
    open();
    for (const Running& c : cases) {
        SCOPED_TRACE(c.layout);
        choose(QString::fromUtf8(c.book));
        c.choose();
        activate();
        click(win->controls().cmdin);
        ASSERT_EQ(win->lastRunners().size(), 1u) << (rec->texts.isEmpty() ? "" : rec->last().toStdString());
        EXPECT_EQ(layout(), QLatin1String(c.layout));
        const testsupport::PrintedTable t = shown(testsupport::printedTable(*win->lastRunners().front()));
        testsupport::expectTable(t, c.columns, c.rows);
    }
}

} // namespace
