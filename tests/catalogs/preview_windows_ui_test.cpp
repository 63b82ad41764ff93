/*
 * Runs one preview check over the department window and over the counterparty window, each with
 * its own title text. Each fixture sets up its records and then calls dangKyDanhMuc in SetUp; the
 * test calls moEditor before it hands w and w->Cmdin to the check.
 */
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "catalogs/preview_check.h"
#include "catalogwindow_fixture.h"

using namespace catalogstest;

namespace {

class UnitPreview : public WindowFixture<frmphongban, &SharedState::gSqlDsPhongBan> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        phongBan(QStringLiteral("Phòng Xây dựng"), QStringLiteral("XD"), {}, QStringLiteral("Phòng ban"));
        dangKyDanhMuc();
    }
};

class CounterpartyPreview : public WindowFixture<frmdoituong, &SharedState::gSqlDsDoiTuong> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        phongBan(QStringLiteral("Phòng Xây dựng"), QStringLiteral("XD"));
        // The counterparty refers to the department by name, so this text must stay equal to the
        // one above.
        doiTuong(QStringLiteral("Nguyễn Văn An"), QStringLiteral("Phòng Xây dựng"), QStringLiteral("Cá nhân"));
        dangKyDanhMuc();
    }
};

TEST_F(UnitPreview, ComesUpOverTheModalWindowAndEscReturnsToIt)
{
    moEditor();
    previewcheck::previewOverModalWindow(w, w->Cmdin, QStringLiteral("Danh sách đơn vị, phòng ban"));
}

TEST_F(CounterpartyPreview, ComesUpOverTheModalWindowAndEscReturnsToIt)
{
    moEditor();
    previewcheck::previewOverModalWindow(w, w->Cmdin, QStringLiteral("Danh sách đối tượng quản lý"));
}

} // namespace
