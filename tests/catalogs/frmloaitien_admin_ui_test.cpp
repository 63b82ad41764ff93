// The user list through the main window's menu while a user who may only look
// at the books is logged in: the administrator's second login opens it, and
// what is changed there is written with the administrator's rights.
#include "catalogs/catalogopeners_ui.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "catalogs/frmloaitien.h"
#include "platform/forms/dataview.h"
#include "startup/password.h"
#include "startup/yearunit_fixture.h"
#include "support/keys_ui.h"
#include "support/qtwarnings.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include "support/seed.h"

namespace {

class AdminUsers : public yearunit::ProgramFixture {
protected:
    void SetUp() override
    {
        yearunit::ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testsupport::seed(s(), 
            QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, matkhau, quyenhan, cothesua) VALUES"
                           " (?, ?, ?, ?, 'C'), (?, ?, ?, ?, 'C')"),
            {QStringLiteral("Nguyễn Thị Lan"), QStringLiteral("lan"), password::hash(QStringLiteral("mk1")),
             QStringLiteral("Q-Ks-Ts-Ns"), QStringLiteral("Trần Văn Xem"), QStringLiteral("xem"),
             password::hash(QStringLiteral("mk2")), QStringLiteral("-Kx")}))
            << s().lastError().toStdString();
        // The one logged in may only look at the books.
        G().gTenNguoiDung = QStringLiteral("Trần Văn Xem");
        G().gQuyenHan = QStringLiteral("-Kx");
        shell::windows().adminLogin = [this] { return frmLogin::checkAdmin(main); };
        // The user list's menu command, as the program registers it.
        frmmain::setOpener(QStringLiteral("mnunguoidung"),
                           [this] { catalog::openCatalog(testsupport::sharedRunContext(), QStringLiteral("mnunguoidung"), main); });
    }
    void TearDown() override
    {
        frmmain::clearRegistrations();
        yearunit::ProgramFixture::TearDown();
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeKeys(box, text);
    }
    QString stored(const QString& login)
    {
        return s().scalar(QStringLiteral("SELECT matkhau FROM reference.nguoidung WHERE tentrenmang = ?"), {login}).toString();
    }
    yearunit::ModalDriver driver;
};

TEST_F(AdminUsers, WhatTheAdministratorChangesIsSaved)
{
    yearunit::answerLogin(driver, QStringLiteral("lan"), QStringLiteral("mk1"));
    QStringList modes;
    driver.then("frmloaitien", [&](QWidget* w) {
        auto* f = qobject_cast<frmloaitien*>(w);
        ASSERT_NE(f, nullptr);
        // A new password for the viewer.
        f->Data1->moveLast();
        ASSERT_EQ(f->Mloaitien->text(), QStringLiteral("Trần Văn Xem"));
        QTest::mouseClick(f->Cmdsua, Qt::LeftButton);
        type(f->Mstygia, QStringLiteral("moi9"));
        QTest::mouseClick(f->cmdUpdate, Qt::LeftButton);
        modes << f->mode();
        // A third user added, then deleted.
        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
        type(f->Mloaitien, QStringLiteral("Lê Văn Ba"));
        type(f->mchutat, QStringLiteral("ba"));
        // A new user holds no right until one is ticked.
        f->Checkxemketoan->setFocus();
        QTest::keyClick(f->Checkxemketoan, Qt::Key_Space);
        QTest::mouseClick(f->cmdUpdate, Qt::LeftButton);
        modes << f->mode() + u'|' + QString::number(f->rowCount());
        QTest::mouseClick(f->cmdDelete, Qt::LeftButton);
        modes << QString::number(f->rowCount());
        QTest::mouseClick(f->cmdclose, Qt::LeftButton);
    });
    testsupport::QtWarnings warnings;
    main->tbMenu_ButtonClick(QStringLiteral("mnunguoidung"));
    EXPECT_TRUE(warnings.texts().filter(QStringLiteral("closeEditor")).isEmpty())
        << qPrintable(warnings.texts().join(u'\n'));
    EXPECT_EQ(driver.left(), 0);
    EXPECT_TRUE(driver.unexpected.isEmpty()) << qPrintable(driver.unexpected.join(u' '));
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join(u'|'));
    EXPECT_EQ(modes, (QStringList{QString(), QStringLiteral("|3"), QStringLiteral("2")}));
    EXPECT_TRUE(password::verify(QStringLiteral("moi9"), stored(QStringLiteral("xem"))));
    // The one logged in keeps the rights of the login.
    EXPECT_EQ(G().gQuyenHan, QStringLiteral("-Kx"));
}

} // namespace
