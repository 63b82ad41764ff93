#include "catalogs/frmdoituong.h"
#include "startup/globals.h"
#include "platform/db/session.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
bool dungTrongChungTu()
{
    const SharedState& g = G();
    return g.gTruyVanDanhSach.compare(QLatin1String("qrdoituongtrongchitietct"), Qt::CaseInsensitive) == 0 &&
           g.gMoTuMenuChinh.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0;
}
} // namespace

frmdoituong::frmdoituong(QWidget* parent) : forms::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmdoituong"));
    setWindowTitle(QStringLiteral("Danh sách đối tượng quản lý"));
    auto* lay = new QVBoxLayout(this);
    Data1 = new forms::DataView(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setRecordsetType(forms::DataView::Type::Snapshot);
    // A list whose queries cannot be read shows no rows; the lookup asks for
    // it again then.
    connect(Data1, &forms::DataView::Error, this, [](int, const QString&, bool* handled) { *handled = true; });
    DBGrid1 = new forms::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Data1);
    DBGrid1->addColumn(QStringLiteral("tendoituong"), QStringLiteral("Tên đối tượng"), 3000 / 15);
    DBGrid1->addColumn(QStringLiteral("tenphongban"), QStringLiteral("Đơn vị, phòng ban"), 2400 / 15);
    DBGrid1->addColumn(QStringLiteral("loaidoituong"), QStringLiteral("Loại đối tượng"), 1800 / 15);
    DBGrid1->addColumn(QStringLiteral("chutat"), QStringLiteral("Chữ tắt"), 900 / 15);
    DBGrid1->setAllowUpdate(false);
    lay->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    cmdnapmoi = button("cmdnapmoi", QStringLiteral("&Nạp mới"));
    cmdsua = button("cmdsua", QStringLiteral("&Sửa"));
    cmdxoa = button("cmdxoa", QStringLiteral("&Xoá"));
    cmdghi = button("cmdghi", QStringLiteral("&Ghi đĩa"));
    cmdcapnhat = button("cmdcapnhat", QStringLiteral("&Cập nhật danh sách"));
    cmdcapnhat->hide();
    lay->addLayout(buttons);
    // The used-name list is read again on request (names typed on vouchers
    // saved since).
    connect(cmdcapnhat, &QPushButton::clicked, this, [this] {
        G().gSqlDsDoiTuongKT.clear();
        locDanhSach();
    });
}

void frmdoituong::Form_Load()
{
    loaded_ = true;
    locDanhSach();
}

QString frmdoituong::sqlDanhSach()
{
    if (dungTrongChungTu())
        return QStringLiteral("SELECT * FROM qrdoituong1 WHERE true ORDER BY loaidoituong, tendoituong");
    return QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Reference) +
           QStringLiteral(".doituong WHERE true ORDER BY loaidoituong, tenphongban, matt");
}

void frmdoituong::locDanhSach()
{
    SharedState& g = G();
    const bool kt = dungTrongChungTu();
    QString* last = kt ? &g.gSqlDsDoiTuongKT : &g.gSqlDsDoiTuong;
    for (QPushButton* b : {cmdnapmoi, cmdxoa, cmdsua, cmdghi})
        b->setVisible(!kt);
    cmdcapnhat->setVisible(kt);

    const QString sql = sqlDanhSach();
    if (sql == *last && Data1->isOpen())
        return;
    Data1->setDatabase(g.gDbThamKhao);
    Data1->setRecordSource(sql);
    Data1->refresh();
    *last = sql;
}
