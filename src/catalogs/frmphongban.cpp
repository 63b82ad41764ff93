#include "catalogs/frmphongban.h"
#include "startup/globals.h"
#include "platform/db/session.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

frmphongban::frmphongban(QWidget* parent) : forms::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmphongban"));
    setWindowTitle(QStringLiteral("Danh sách đơn vị, phòng ban"));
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
    DBGrid1->addColumn(QStringLiteral("tenphongban"), QStringLiteral("Tên đơn vị, phòng ban"), 3000 / 15);
    DBGrid1->addColumn(QStringLiteral("loaidonvi"), QStringLiteral("Loại đơn vị"), 1800 / 15);
    DBGrid1->addColumn(QStringLiteral("khoidonvi"), QStringLiteral("Khối đơn vị"), 1800 / 15);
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
    lay->addLayout(buttons);
}

void frmphongban::Form_Load()
{
    loaded_ = true;
    locDanhSach();
}

QString frmphongban::sqlDanhSach()
{
    const SharedState& g = G();
    const QString order = QStringLiteral(" ORDER BY loaidonvi, khoidonvi, matt");
    if (g.gMoTuMenuChinh.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0) {
        if (g.gTruyVanDanhSach.compare(QLatin1String("qrphongbantrongchitietct"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("SELECT * FROM qrphongbanKT WHERE true") + order;
        if (g.gTruyVanDanhSach.compare(QLatin1String("qrphongbantrongbaocaonscd"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("SELECT * FROM qrphongbanNSCD WHERE true") + order;
    }
    return QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Reference) +
           QStringLiteral(".phongban WHERE true") + order;
}

void frmphongban::locDanhSach()
{
    SharedState& g = G();
    const QString& marker = g.gTruyVanDanhSach;
    QString* last = &g.gSqlDsPhongBan;
    if (marker.compare(QLatin1String("qrphongbantrongchitietct"), Qt::CaseInsensitive) == 0)
        last = &g.gSqlDsPhongBanKT;
    else if (marker.compare(QLatin1String("qrphongbantrongbaocaonscd"), Qt::CaseInsensitive) == 0)
        last = &g.gSqlDsPhongBanNSCD;
    // The used-name lists are for picking only.
    const bool chiChon = marker.startsWith(QLatin1String("qrphongban"), Qt::CaseInsensitive);
    for (QPushButton* b : {cmdnapmoi, cmdxoa, cmdsua, cmdghi})
        b->setVisible(!chiChon);

    const QString sql = sqlDanhSach();
    if (sql == *last && Data1->isOpen())
        return;
    Data1->setDatabase(g.gDbThamKhao);
    Data1->setRecordSource(sql);
    Data1->refresh();
    *last = sql;
}
