// Sections of the budget-item, item summary, asset and materials books: the
// groups their layouts carry show and hide as the book's boxes, section
// formats and group-tree flag say.
#include "books/books2_stock_fixture.h"
#include "platform/report/reportlayout.h"

#include <QtCore/QFileInfo>
#include <functional>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTreeWidget>
#include "support/seed.h"

using bookstest::holdsRun;
using bookstest::lines;

namespace {

using bookstest::S;

struct Sections : bookstest::StockFixture {
    // Spending on items by unit and counterparty: PC1 (31/01 2.000.000)
    // Phòng A / Tổ 1, CK1 (31/01 4.000.000) Phòng A / Tổ 2, PC2 (31/02
    // 1.500.000 and 37/01 500.000) Phòng B / Tổ 1.
    void itemsByUnit()
    {
        items();
        for (auto [number, unit, who] : {std::tuple{"PC1", "Phòng A", "Tổ 1"}, std::tuple{"CK1", "Phòng A", "Tổ 2"},
                                         std::tuple{"PC2", "Phòng B", "Tổ 1"}})
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET Tenphongbanno = ?, Tendoituongno = ? WHERE"
                                              " idct = (SELECT id FROM finance.chungtu WHERE sohieuct = ?) AND"
                                              " Matkno LIKE '661%'"),
                               {S(unit), S(who), S(number)}));
    }
    // Ticks or clears a box from the keyboard.
    void setBox(QCheckBox* box, bool on)
    {
        if (box->isChecked() == on)
            return;
        activate();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
    }
    // Chooses the book and period, sets the boxes and prints from the keyboard.
    QList<QStringList> printWith(const char* book, const char* period, bool unit, bool who)
    {
        if (!win)
            open();
        choose(S(book));
        if (*period)
            enter(win->controls().Txtthang, S(period));
        setBox(win->controls().Checkphongban, unit);
        setBox(win->controls().Checkdoituong, who);
        activate();
        before_ = QApplication::topLevelWidgets();
        win->controls().cmdin->setFocus();
        QTest::keyClick(win->controls().cmdin, Qt::Key_Space);
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << lines(r->renderText());
        return out;
    }
    // The group tree of a preview: each entry's level and text.
    QStringList tree(int runner = 0) const
    {
        QStringList out;
        const auto doc = win->lastRunners().at(runner)->render();
        for (const report::GroupMark& m : doc->groupTree)
            out << QString::number(m.level) + u' ' + m.text;
        return out;
    }
    // The tree beside the preview this print opened with the runner's title,
    // as the user sees it: each entry indented by its depth.
    QStringList shownTree(int runner = 0) const
    {
        const QString title = win->lastRunners().at(runner)->windowTitle();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before_.contains(w) || w->windowTitle() != title)
                continue;
            QStringList out;
            if (auto* t = w->findChild<QTreeWidget*>(QStringLiteral("cayNhom"))) {
                std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* it, int depth) {
                    out << QString(depth * 2, u' ') + it->text(0);
                    for (int i = 0; i < it->childCount(); ++i)
                        walk(it->child(i), depth + 1);
                };
                for (int i = 0; i < t->topLevelItemCount(); ++i)
                    walk(t->topLevelItem(i), 0);
            }
            return out;
        }
        return {QStringLiteral("(no preview)")};
    }
    bool treeShown(int runner = 0) const { return win->lastRunners().at(runner)->showGroupTree(); }
    QString format(int i) const { return win->lastRunners().front()->sectionFormat(i).section(u';', 0, 1); }
    QWidgetList before_;
    static bool anyStartsWith(const QStringList& dump, const QString& head)
    {
        for (const QString& l : dump)
            if (l.trimmed().startsWith(head))
                return true;
        return false;
    }
};

// The item summary of the year (kind 28): the unit's sections total when
// "Đơn vị" is ticked, the counterparty's head its rows when "Đối tượng" is
// ticked but never totals them, and the tree follows the unit box.
TEST_F(Sections, ItemSummaryGroupsByUnitAndCounterparty)
{
    itemsByUnit();
    const QString n31 = S("Chi hội nghị, thăm hỏi"), n37 = S("Chi khác");
    const auto four = [](const char* v) { return QStringList(4, S(v)); };
    struct Case {
        bool unit, who;
        QString format1;
        QStringList tree;
        QList<QStringList> runs;
        QStringList absent;
    };
    const QList<Case> cases{
        {false, false, QString(), {},
         {QStringList{S("31"), n31} + four("7.500.000") + QStringList{S("37"), n37} + four("500.000") +
          QStringList{S("Tổng cộng")} + four("8.000.000")},
         {S("Đơn vị:"), S("Đối tượng:"), S("Cộng đơn vị"), S("Cộng đối tượng")}},
        {true, false, QString(), {S("0 Đơn vị: Phòng A"), S("0 Đơn vị: Phòng B")},
         {QStringList{S("Đơn vị: Phòng A"), S("31"), n31} + four("6.000.000") + QStringList{S("Cộng đơn vị")} +
              four("6.000.000"),
          QStringList{S("Đơn vị: Phòng B"), S("31"), n31} + four("1.500.000") + QStringList{S("37"), n37} +
              four("500.000") + QStringList{S("Cộng đơn vị")} + four("2.000.000") + QStringList{S("Tổng cộng")} +
              four("8.000.000")},
         {S("Đối tượng:"), S("Cộng đối tượng")}},
        {false, true, QString(), {},
         {QStringList{S("Đối tượng: Tổ 1"), S("31"), n31} + four("3.500.000") + QStringList{S("37"), n37} +
              four("500.000") + QStringList{S("Đối tượng: Tổ 2"), S("31"), n31} + four("4.000.000") +
              QStringList{S("Tổng cộng")} + four("8.000.000")},
         {S("Đơn vị:"), S("Cộng đơn vị"), S("Cộng đối tượng")}},
        {true, true, S("GF1;T"),
         {S("0 Đơn vị: Phòng A"), S("1 Đối tượng: Tổ 1"), S("1 Đối tượng: Tổ 2"), S("0 Đơn vị: Phòng B"),
          S("1 Đối tượng: Tổ 1")},
         {QStringList{S("Đơn vị: Phòng A"), S("Đối tượng: Tổ 1"), S("31"), n31} + four("2.000.000") +
              QStringList{S("Đối tượng: Tổ 2"), S("31"), n31} + four("4.000.000") + QStringList{S("Cộng đơn vị")} +
              four("6.000.000") + QStringList{S("Đơn vị: Phòng B"), S("Đối tượng: Tổ 1"), S("31"), n31} +
              four("1.500.000") + QStringList{S("37"), n37} + four("500.000") + QStringList{S("Cộng đơn vị")} +
              four("2.000.000")},
         {S("Cộng đối tượng")}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("unit ") + (c.unit ? "1" : "0") + " who " + (c.who ? "1" : "0");
        const QList<QStringList> v = printWith("Sổ tổng hợp chi hoạt động TCCĐ", "cn", c.unit, c.who);
        ASSERT_EQ(v.size(), 1) << what << " " << rec->last().toStdString();
        EXPECT_EQ(formula(0, "fcophongban"), c.unit ? S("1") : S("0")) << what;
        EXPECT_EQ(formula(0, "fcodoituong"), c.who ? S("1") : S("0")) << what;
        EXPECT_EQ(format(0), S("GF2;F")) << what;
        EXPECT_EQ(format(1), c.format1) << what;
        EXPECT_EQ(treeShown(), c.unit) << what;
        if (c.unit) {
            EXPECT_EQ(tree(), c.tree) << what;
        }
        if (c.unit && c.who) {
            EXPECT_EQ(shownTree(), (QStringList{S("Đơn vị: Phòng A"), S("  Đối tượng: Tổ 1"), S("  Đối tượng: Tổ 2"),
                                                S("Đơn vị: Phòng B"), S("  Đối tượng: Tổ 1")}));
        }
        for (const QStringList& run : c.runs)
            EXPECT_TRUE(holdsRun(v[0], run)) << what << "\n" << v[0].join(u'|').toStdString();
        for (const QString& head : c.absent)
            EXPECT_FALSE(anyStartsWith(v[0], head)) << what << " " << head.toStdString();
    }
}

// The state items' summary (kind 22) shares the layout: each unit totals its
// items over every source and the state budget's part apart (PC1's line on
// the state budget).
TEST_F(Sections, StateItemSummaryTotalsEachUnit)
{
    itemsByUnit();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6001' WHERE Matkno LIKE"
                                      " '661%' AND MucNSCD<>''")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET tennguonkinhphino=? WHERE Diengiai='Chi hội nghị'"),
                       {S("Kinh phí Nhà nước")}));
    insert(db::schema::Reference, QStringLiteral("MLNSNN"), {{"muc", "6000"}, {"tieumuc", "0000"}, {"chitieu", S("Tiền lương")}});
    const QList<QStringList> v = printWith("Sổ tổng hợp chi hoạt động NSNN", "cn", true, false);
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_TRUE(treeShown());
    EXPECT_EQ(format(0), S("GF2;F"));
    EXPECT_EQ(tree(), (QStringList{S("0 Đơn vị: Phòng A"), S("0 Đơn vị: Phòng B")}));
    EXPECT_TRUE(holdsRun(v[0], {S("Đơn vị: Phòng A"), S("6000"), S("Tiền lương"), S("6.000.000"), S("6.000.000"),
                                S("2.000.000"), S("2.000.000"), S("Cộng đơn vị"), S("6.000.000"), S("6.000.000"),
                                S("2.000.000"), S("2.000.000"), S("Đơn vị: Phòng B"), S("6000"), S("Tiền lương"),
                                S("2.000.000"), S("2.000.000")}))
        << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[0], {S("Tổng cộng"), S("8.000.000"), S("8.000.000"), S("2.000.000"), S("2.000.000")}));
}

// The union expenditure book of the second quarter (kind 27): every volume
// puts each unit's or counterparty's items in a section of its own when the
// box is ticked, the items alone otherwise; the tree is always there.
// Brought forward: Phòng A / Tổ 1 31 2.000.000 (PC1); Phòng B / Tổ 1 31
// 1.500.000 and 37 500.000 (PC2); the quarter: CK1 Phòng A / Tổ 2 4.000.000.
TEST_F(Sections, ItemBookSectionsByUnitAndCounterparty)
{
    itemsByUnit();
    const QString m31 = S("Mục 31 - Chi hội nghị, thăm hỏi"), m37 = S("Mục 37 - Chi khác"), bf = S("Số dư đầu kỳ");
    struct Case {
        bool unit, who;
        QStringList tree;
        QStringList shown; // the tree beside the preview
        QList<QStringList> runs; // in the first volume
        QStringList absent;
    };
    const QList<Case> cases{
        {false, false, {S("2 ") + m31, S("2 ") + m37},
         {m31, m37},
         {{m31, S("1"), bf, S("3.500.000"), S("2.000.000"), S("1.500.000")},
          {S("CK1"), S("Chuyển khoản chi"), S("4.000.000"), S("4.000.000"), S("Cộng mục 31"), S("7.500.000"),
           S("6.000.000"), S("1.500.000")}},
         {S("Đơn vị:"), S("Đối tượng:"), S("Cộng đơn vị"), S("Cộng đối tượng")}},
        {true, false, {S("0 Đơn vị: Phòng A"), S("2 ") + m31, S("0 Đơn vị: Phòng B"), S("2 ") + m31, S("2 ") + m37},
         {S("Đơn vị: Phòng A"), S("  ") + m31, S("Đơn vị: Phòng B"), S("  ") + m31, S("  ") + m37},
         {{S("Đơn vị: Phòng A"), m31},
          {bf, S("2.000.000"), S("2.000.000")},
          {S("CK1"), S("Chuyển khoản chi"), S("4.000.000"), S("4.000.000"), S("Cộng mục 31"), S("6.000.000"),
           S("6.000.000"), S("Cộng đơn vị"), S("6.000.000"), S("6.000.000"), S("Đơn vị: Phòng B"), m31},
          {bf, S("1.500.000"), S("1.500.000"), S("Cộng mục 31"), S("1.500.000"), S("1.500.000"), m37},
          {bf, S("500.000"), S("500.000"), S("Cộng mục 37"), S("500.000"), S("500.000"), S("Cộng đơn vị"),
           S("2.000.000"), S("500.000"), S("1.500.000")}},
         {S("Đối tượng:"), S("Cộng đối tượng")}},
        {false, true, {S("1 Đối tượng: Tổ 1"), S("2 ") + m31, S("2 ") + m37, S("1 Đối tượng: Tổ 2"), S("2 ") + m31},
         {S("Đối tượng: Tổ 1"), S("  ") + m31, S("  ") + m37, S("Đối tượng: Tổ 2"), S("  ") + m31},
         {{S("Đối tượng: Tổ 1"), m31},
          {bf, S("3.500.000"), S("2.000.000"), S("1.500.000"), S("Cộng mục 31"), S("3.500.000"), S("2.000.000"),
           S("1.500.000"), m37},
          {S("Cộng đối tượng"), S("4.000.000"), S("2.500.000"), S("1.500.000"), S("Đối tượng: Tổ 2"), m31}},
         {S("Đơn vị:"), S("Cộng đơn vị")}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("unit ") + (c.unit ? "1" : "0") + " who " + (c.who ? "1" : "0");
        const QList<QStringList> v = printWith("Sổ chi tiết chi hoạt động TCCĐ", "q2", c.unit, c.who);
        ASSERT_EQ(v.size(), 2) << what << " " << rec->last().toStdString();
        for (int vol = 0; vol < 2; ++vol) {
            EXPECT_TRUE(treeShown(vol)) << what << " volume " << vol;
            EXPECT_EQ(tree(vol), c.tree) << what << " volume " << vol;
            EXPECT_EQ(shownTree(vol), c.shown) << what << " volume " << vol;
            for (const QString& head : c.absent)
                EXPECT_FALSE(anyStartsWith(v[vol], head)) << what << " " << head.toStdString();
        }
        for (const QStringList& run : c.runs)
            EXPECT_TRUE(holdsRun(v[0], run)) << what << " " << run.join(u'|').toStdString() << "\n"
                                             << v[0].join(u'|').toStdString();
    }
}

// The asset books: the tree where the book asks for it, with the kind or
// department sections the layout carries; the department layout of the
// agency register heads no section for assets without one.
TEST_F(Sections, AssetBooksShowTheirSectionsAndTree)
{
    fillYear();
    assets();
    // A5: a fixed asset of 2015 in the same department, with no section.
    asset("A5", "Máy chiếu", "211", "Máy móc thiết bị", "10/02/2015", "", 1, 5000000, 0, "",
          {{"10/02/2015", "2015", "", 1, 0, 5000000, 0, 0, 1, 5000000, 0, "T-A5", "Mua mới"}});
    open();
    enter(win->controls().Txtthang, QStringLiteral("q2"));
    const QString machines = S("0 211 - Máy móc thiết bị"), tools = S("0 711 - Dụng cụ lâu bền"),
                  office = S("0 Phòng ban: Văn phòng");
    struct Case {
        const char* book;
        bool tree;
        QStringList marks; // of the first preview
    };
    rec->answers = {QStringLiteral("no")};
    for (const Case& c : {Case{"Sổ tài sản cố định", true, {machines}},
                          Case{"Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng", false, {}},
                          Case{"Sổ theo dõi tài sản cơ quan", true, {}},
                          Case{"Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", true, {machines}},
                          Case{"Sổ theo dõi nguyên giá TSCĐ", true, {machines}},
                          Case{"Sổ theo dõi dụng cụ lâu bền", false, {tools}},
                          Case{"Biên bản kiểm kê TSCĐ", true, {office}},
                          Case{"Biên bản kiểm kê dụng cụ lâu bền", true, {office}}}) {
        rec->answers = {QStringLiteral("no")};
        const QList<QStringList> v = printWith(c.book, "", false, false);
        ASSERT_FALSE(v.isEmpty()) << c.book << " " << rec->last().toStdString();
        EXPECT_EQ(treeShown(), c.tree) << c.book;
        EXPECT_EQ(tree(), c.marks) << c.book;
    }

    // The department layout: the section's own heading and total for A1, none
    // for A5; the department totals both.
    rec->answers = {QStringLiteral("yes")};
    const QList<QStringList> v = printWith("Sổ theo dõi tài sản cơ quan", "", false, false);
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(files(), QStringList{QStringLiteral("brsotscoquan2")});
    EXPECT_TRUE(treeShown());
    EXPECT_EQ(tree(), (QStringList{office, S("1 Bộ phận: Tổ máy")}));
    EXPECT_TRUE(holdsRun(v[0], {S("Bộ phận: Tổ máy"), S("T-A1"), S("15/03/2014"), S("A1"), S("Máy tính")}))
        << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[0], {S("Cộng Tổ máy"), S("12.000.000")})) << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[0], {S("Cộng Văn phòng"), S("17.000.000")})) << v[0].join(u'|').toStdString();
    EXPECT_FALSE(v[0].contains(S("Bộ phận:")));
    EXPECT_FALSE(v[0].contains(S("Cộng")));
}

// The materials and grassroots books set no section format and leave the
// tree off: the stock detail heads each warehouse and material and totals
// neither; the grassroots book totals each part.
TEST_F(Sections, MaterialsAndGrassrootsBooksKeepTheirOwnSections)
{
    fillYear();
    materials();
    open();
    choose(S("Sổ chi tiết Vật liệu,DC,SP,HH"));
    win->controls().DBCombotaikhoan->setFocus();
    keys(win->controls().DBCombotaikhoan, QStringLiteral("152"));
    QTest::keyClick(win->controls().DBCombotaikhoan, Qt::Key_Tab);
    enter(win->controls().Txtthang, QStringLiteral("q2"));
    QList<QStringList> v = run();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_FALSE(treeShown());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(win->lastRunners().front()->sectionFormat(i).isEmpty()) << i;
    EXPECT_TRUE(holdsRun(v[0], {S("Kho: Kho văn phòng"), S("Giấy A4 (Gram)")})) << v[0].join(u'|').toStdString();
    EXPECT_FALSE(anyStartsWith(v[0], S("Cộng")));

    win.reset();
    grassrootsYear();
    open();
    v = printWith("Sổ thu chi tài chính công đoàn cơ sở", "q2", false, false);
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    EXPECT_FALSE(treeShown());
    EXPECT_TRUE(holdsRun(v[0], {S("Cộng phần 2"), S("150.000")})) << v[0].join(u'|').toStdString();
}

} // namespace
