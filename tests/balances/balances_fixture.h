#pragma once
// A year of 2015 with every reference list the opening balances window reads
// (chart of accounts with parent and detail accounts, units, counterparties,
// currencies, banks, funding sources, both budget code lists) and the unit's
// information; the window opened as the menu opens it.
#include "balances/frmsodudaunam.h"
#include "support/runcontexts.h"
#include "catalogs/catalogs_fixture.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "core/numbers.h"
#include "startup/referencelists.h"

#include <QtCore/QPointer>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include "support/seed.h"

namespace balancestest {

class Fixture : public catalogstest::Fixture {
protected:
    Fixture() : catalogstest::Fixture(true) {}
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        SharedState& g = G();
        g.gNgayKhoaSo = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gCoDungTaiKhoan = true;
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.thongtinchung SET tendonvi = ?, TencaptrenTT = ?"),
                           {QStringLiteral("Công đoàn Trường Tiểu học Hoà Bình"), QStringLiteral("LĐLĐ Quận Ba Đình")}));
        for (auto [ma, ct] : {std::pair{"111", "K"}, {"1111", "CT"}, {"112", "K"}, {"1121", "CT"}, {"1122", "CT"},
                              {"311", "K"}, {"3118", "CT"}, {"312", "CT"}, {"331", "CT"}, {"341", "CT"}, {"461", "CT"},
                              {"462", "K"}, {"4624", "CT"}})
            insert(db::schema::Reference, QStringLiteral("taikhoan"),
                   {{"mataikhoan", QString::fromLatin1(ma)}, {"tentaikhoan", QStringLiteral("TK ") + QString::fromLatin1(ma)},
                    {"lachitiet", QString::fromLatin1(ct)}});
        phongBan(QStringLiteral("Phòng Tài vụ"), QStringLiteral("PTV"), QStringLiteral("tv"));
        phongBan(QStringLiteral("CĐ cơ sở Trường A"), QStringLiteral("CDA"), QStringLiteral("cda"));
        doiTuong(QStringLiteral("Nguyễn Văn An"), QStringLiteral("Phòng Tài vụ"), QStringLiteral("Cá nhân"),
                 QStringLiteral("nva"));
        insert(db::schema::Reference, QStringLiteral("loaitien"),
               {{"loaitien", QStringLiteral("Đô la Mỹ")}, {"chutat", QStringLiteral("usd")}, {"matt", 2}});
        insert(db::schema::Reference, QStringLiteral("nganhang"),
               {{"tennganhang", QStringLiteral("Ngân hàng Công thương")},
                {"Sohieutaikhoannganhang", QStringLiteral("102010000123")},
                {"chutat", QStringLiteral("ct")}});
        insert(db::schema::Reference, QStringLiteral("nguonkp"),
               {{"nguonkp", QStringLiteral("Kinh phí CĐ")}, {"chutat", QStringLiteral("kp")}});
        for (auto [muc, tm, ct] : {std::tuple{"26", "00", "Kinh phí công đoàn"}, {"43", "00", "Chi hoạt động"},
                                   {"43", "01", "Chi tổ chức phong trào"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", QString::fromLatin1(muc)}, {"tieumuc", QString::fromLatin1(tm)},
                    {"chitieu", QString::fromUtf8(ct)}, {"ketoan", 1}, {"ketoansnct", 1}});
        insert(db::schema::Reference, QStringLiteral("MLNSNN"),
               {{"nhom", QStringLiteral("1")}, {"muc", QStringLiteral("6000")}, {"tieumuc", QStringLiteral("6001")},
                {"chitieu", QStringLiteral("Lương ngạch bậc")}});
        ASSERT_TRUE(NapDanhMucThamKhao());
    }
    void TearDown() override
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible())
                t->hide();
        delete w.data();
        catalogstest::Fixture::TearDown();
    }

    // A stored row: account, unit, counterparty, debit and credit amounts.
    qint64 dong(const QString& matk, double no, double co, const QString& pb = {}, const QString& dt = {},
                const QString& muc = {})
    {
        return insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                      {{"matk", matk},
                       {"Tenphongban", pb},
                       {"Tendoituong", dt},
                       {"Loaitien", QStringLiteral("Đồng Việt Nam")},
                       {"StrSodudaunamvndno", DinhDangSo(no, 2)},
                       {"Sodudaunamvndno", no * 1000},
                       {"StrSodudaunamvndco", DinhDangSo(co, 2)},
                       {"Sodudaunamvndco", co * 1000},
                       {"MucNSCD", muc}});
    }

    void open()
    {
        w = frmsodudaunam::openWindow(testsupport::sharedRunContext());
        w->resize(1200, 700);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        grid = w->controls().DBGridchitietct;
    }

    // Types into whatever has the focus (Vietnamese letters as text events).
    static void type(const QString& t)
    {
        for (QChar ch : t) {
            QWidget* f = QApplication::focusWidget();
            if (ch.unicode() < 128)
                QTest::keyClick(f, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // Types a cell of the current row and commits it with Enter.
    void cell(int col, const QString& t)
    {
        grid->setFocus();
        grid->setCol(col);
        type(t);
        key(Qt::Key_Return);
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A box given a text as typed: focus in, text, focus out to the grid.
    void box(QLineEdit* e, const QString& t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        type(t);
    }
    QString at(const QString& sql, const QVariantList& p = {}) { return text(sql, p); }
    int rows() { return int(number(QStringLiteral("SELECT count(*) FROM finance.sodudaunam"))); }

    QPointer<frmsodudaunam> w;
    forms::DataGrid* grid = nullptr;
};

} // namespace balancestest
