#include "assets/frmTSCD.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "startup/globals.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
QPointer<frmTSCD> g_window;
}

frmTSCD::frmTSCD(QWidget* parent) : forms::FormWindow(parent)
{
    setObjectName(QStringLiteral("frmTSCD"));
    setWindowTitle(QStringLiteral("Tài sản cố định"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_window = this;

    lbltrangthai = new QLabel(this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    QFont f = lbltrangthai->font();
    f.setBold(true);
    lbltrangthai->setFont(f);
    Checkloc = new QCheckBox(QStringLiteral("Chọn TS"), this);
    Checkloc->setObjectName(QStringLiteral("Checkloc"));
    Checkloc->setEnabled(false);
    DBGridchitietTSCD = new forms::DataGrid(this);
    DBGridchitietTSCD->setObjectName(QStringLiteral("DBGridchitietTSCD"));
    DBGridchitietTSCD->setDataSource(&Data1);
    DBGridchitietTSCD->setAllowUpdate(false);
    DBGridchitietTSCD->setAllowAddNew(false);
    DBGridchitietTSCD->addColumn(QStringLiteral("SohieuTS"), QStringLiteral("Số hiệu"), 80);
    DBGridchitietTSCD->addColumn(QStringLiteral("TenTS"), QStringLiteral("Tên tài sản"), 240);
    DBGridchitietTSCD->addColumn(QStringLiteral("MaloaiTS"), QStringLiteral("Mã loại"), 70);
    DBGridchitietTSCD->addColumn(QStringLiteral("TenloaiTS"), QStringLiteral("Loại tài sản"), 160);
    DBGridchitietTSCD->addColumn(QStringLiteral("Tenphongban"), QStringLiteral("Phòng ban"), 150);
    DBGridchitietTSCD->addColumn(QStringLiteral("Strsoluong"), QStringLiteral("Số lượng"), 70);
    DBGridchitietTSCD->addColumn(QStringLiteral("StrNguyengia"), QStringLiteral("Nguyên giá"), 110);
    DBGridchitietTSCD->addColumn(QStringLiteral("StrGiatriconlai"), QStringLiteral("Giá trị còn lại"), 110);
    DBGridchitietTSCD->addColumn(QStringLiteral("Ngaycttang"), QStringLiteral("Ngày tăng"), 80);
    mrecnum = new QLabel(this);
    mrecnum->setObjectName(QStringLiteral("mrecnum"));
    cmdclose = new QPushButton(QStringLiteral("&Kết thúc"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    cmdclose->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lbltrangthai, 1);
    top->addWidget(Checkloc);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(mrecnum, 1);
    bottom->addWidget(cmdclose);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(DBGridchitietTSCD, 1);
    box->addLayout(bottom);

    setTabOrder(DBGridchitietTSCD, Checkloc);
    setTabOrder(Checkloc, cmdclose);
    setCancelButton(cmdclose);
    setBusyFlag(&G().gDangNhapTaiSan);

    connect(Checkloc, &QCheckBox::clicked, this, [this] { Checkloc_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] {
        if (QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(&Data1, &forms::DataView::Reposition, this, [this] { showPosition(); });
    resize(900, 520);
}

frmTSCD::~frmTSCD() = default;

frmTSCD* frmTSCD::instance()
{
    return g_window;
}

void frmTSCD::Form_Load()
{
    Txtchedorieng = QStringLiteral("xem");
    // The register is what this window lists, whatever it was opened for.
    lbltrangthai->setText(QStringLiteral("Xem danh mục TSCĐ"));
    Data1.setDatabase(G().gDbVTTS);
    Data1.setRecordsetType(forms::DataView::Type::Snapshot);
    list(QStringLiteral("SELECT * FROM ") + G().gDbVTTS.qualify(QStringLiteral("TSCD")) +
         QStringLiteral(" ORDER BY MaloaiTS, SohieuTS, ID"));
}

void frmTSCD::Checkloc_Click()
{
    if (Txtchedorieng != QLatin1String("xem") || !vntext::jetLikeMatch(u"* ch?n", lbltrangthai->text()))
        return;
    const QString tscd = G().gDbVTTS.qualify(QStringLiteral("TSCD"));
    if (Checkloc->isChecked())
        list(QStringLiteral("SELECT * FROM ") + tscd + QStringLiteral(" WHERE idcu = 1 ORDER BY ID"));
    else
        list(QStringLiteral("SELECT * FROM ") + tscd + QStringLiteral(" ORDER BY MaloaiTS, SohieuTS, ID"));
}

void frmTSCD::list(const QString& sql)
{
    Data1.setRecordSource(sql);
    Data1.refresh();
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
    showPosition();
}

void frmTSCD::showPosition()
{
    const int n = Data1.recordCount();
    mrecnum->setText(n == 0 ? QString()
                            : QString::number(Data1.absolutePosition() + 1) + QStringLiteral("/") + QString::number(n));
}

bool frmTSCD::queryUnload()
{
    return Txtchedorieng == QLatin1String("xem");
}

void frmTSCD::formUnload()
{
    G().gChoPhepMenu = true;
}

frmTSCD* frmTSCD::MoCuaSoKiemTra()
{
    SharedState& g = G();
    g.gCheDoTaiSan = QStringLiteral("tscd");
    g.gDangNhapTaiSan = true;
    frmTSCD* w = instance();
    if (!w) {
        w = new frmTSCD;
        w->Form_Load();
    }
    w->lbltrangthai->setText(QStringLiteral("Xem tài sản đã chọn"));
    w->Checkloc->setEnabled(true);
    w->Checkloc->setChecked(true);
    w->Checkloc_Click();
    if (frmmain* m = frmmain::instance()) {
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            m->showChild(w);
        else
            w->parentWidget()->show();
    } else {
        w->show();
    }
    return w;
}
