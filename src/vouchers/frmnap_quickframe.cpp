// One frame of the voucher window's quick-entry style: the boxes and
// captions each frame index shows, in their places and tab order.
#include "vouchers/frmnap_quickframe.h"
#include "platform/forms/namedwidgets.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

QuickEntryFrame::QuickEntryFrame(int index, QWidget* parent, QObject* boxFilter) : QFrame(parent), index_(index)
{
    build(boxFilter);
}

QList<QLineEdit*> QuickEntryFrame::boxes() const
{
    QList<QLineEdit*> out;
    for (QLineEdit* e : {Mtxtnguoigiaodich, Mtxtdiachidienthoai, MtxttaikhoanNH, Mtxttennganhang, Mtxtmasonsnn,
                         Mtxtnoidunggiaodich, MtxtStrsotienvnd, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco,
                         MtxtmucNSCD, MtxttieumucNSCD, MtxtchitieuNSCD, Mtxttendoituongnoco})
        if (e)
            out << e;
    return out;
}

void QuickEntryFrame::build(QObject* boxFilter)
{
    const int i = index_;
    setObjectName(QStringLiteral("ff(%1)").arg(i));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    hide();
    if (i == 1)
        return; // never chosen
    auto* g = new QGridLayout(this);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    auto lbl = [&](const char* name, const QString& caption = {}) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto box = [&](const char* name, int length) {
        QLineEdit* e = forms::namedLineEdit(this, name, length);
        e->setReadOnly(true); // every frame field is locked at load
        // A lookup writes its pick into the element of the current frame.
        e->setProperty("index", i);
        return e;
    };
    lblff = lbl("lblff");
    lblff->setAutoFillBackground(true);
    QFont f = lblff->font();
    f.setBold(true);
    lblff->setFont(f);
    g->addWidget(lblff, 0, 0, 1, 6);
    if (i == 7) {
        lblff->setText(QStringLiteral("Chưa có chứng từ."));
        g->setRowStretch(1, 1);
        return;
    }
    int r = 1;
    const bool party = i != 8;
    const bool otherBank = i == 3 || i == 6;
    const bool ownBank = i == 2 || i == 3 || i == 5 || i == 6;
    const bool itemRow = i == 0 || i == 2 || i == 3;
    if (party) {
        lblnguoigiaodich = lbl("lblnguoigiaodich", i == 3 || i == 6 ? QStringLiteral("Đơn vị nhận tiền :") : QString());
        Mtxtnguoigiaodich = box("Mtxtnguoigiaodich", 150);
        g->addWidget(lblnguoigiaodich, r, 0);
        g->addWidget(Mtxtnguoigiaodich, r++, 1, 1, 5);
        lbldiachidienthoai = lbl("lbldiachidienthoai", QStringLiteral("Địa chỉ :"));
        Mtxtdiachidienthoai = box("Mtxtdiachidienthoai", 255);
        g->addWidget(lbldiachidienthoai, r, 0);
        g->addWidget(Mtxtdiachidienthoai, r++, 1, 1, 5);
    }
    if (otherBank) {
        lbltaikhoanNH = lbl("lbltaikhoanNH", QStringLiteral("Tài khoản nhận tiền :"));
        MtxttaikhoanNH = box("MtxttaikhoanNH", 50);
        lbltennganhang = lbl("lbltennganhang", QStringLiteral("Ngân hàng"));
        Mtxttennganhang = box("Mtxttennganhang", 255);
        lblmasonsnn = lbl("lblmasonsnn", i == 3 ? QStringLiteral("Mã số NSNN ") : QStringLiteral("Mã số NSNN"));
        Mtxtmasonsnn = box("Mtxtmasonsnn", 50);
        g->addWidget(lbltaikhoanNH, r, 0);
        g->addWidget(MtxttaikhoanNH, r, 1);
        g->addWidget(lbltennganhang, r, 2);
        g->addWidget(Mtxttennganhang, r, 3);
        g->addWidget(lblmasonsnn, r, 4);
        g->addWidget(Mtxtmasonsnn, r++, 5);
    }
    lblnoidunggiaodich = lbl("lblnoidunggiaodich", i == 3 || i == 6 ? QStringLiteral("Nội dung chuyển tiền :")
                                                     : i == 8            ? QStringLiteral("Nội dung :")
                                                                         : QString());
    Mtxtnoidunggiaodich = box("Mtxtnoidunggiaodich", 255);
    g->addWidget(lblnoidunggiaodich, r, 0);
    g->addWidget(Mtxtnoidunggiaodich, r++, 1, 1, 5);
    lblsotienvnd = lbl("lblsotienvnd", i == 8 ? QStringLiteral("Số tích luỹ bàn giao : ") : QStringLiteral("Số tiền : "));
    MtxtStrsotienvnd = box("MtxtStrsotienvnd", 150);
    MtxtStrsotienvnd->setAlignment(Qt::AlignRight);
    g->addWidget(lblsotienvnd, r, 0);
    g->addWidget(MtxtStrsotienvnd, r++, 1);
    if (ownBank) {
        lbltaikhoanNHnoco =
            lbl("lbltaikhoanNHnoco", i == 3 || i == 6 ? QStringLiteral("Tài khoản chuyển tiền :") : QString());
        MtxtSHtaikhoannganhangnoco = box("MtxtSHtaikhoannganhangnoco", 255);
        lblnganhangnoco = lbl(i == 6 ? "Label3" : "lblnganhangnoco", QStringLiteral("Ngân hàng"));
        Mtxttennganhangnoco = box("Mtxttennganhangnoco", 255);
        g->addWidget(lbltaikhoanNHnoco, r, 0);
        g->addWidget(MtxtSHtaikhoannganhangnoco, r, 1);
        g->addWidget(lblnganhangnoco, r, 2);
        g->addWidget(Mtxttennganhangnoco, r++, 3, 1, 3);
    }
    if (itemRow) {
        lblmuc = lbl("lblmuc");
        MtxtmucNSCD = box("MtxtmucNSCD", 10);
        lbltieumuc = lbl("lbltieumuc", QStringLiteral("Tiểu mục"));
        MtxttieumucNSCD = box("MtxttieumucNSCD", 10);
        lblchitieu = lbl("lblchitieu", QStringLiteral("Chỉ tiêu"));
        MtxtchitieuNSCD = box("MtxtchitieuNSCD", 150);
        g->addWidget(lblmuc, r, 0);
        g->addWidget(MtxtmucNSCD, r, 1);
        g->addWidget(lbltieumuc, r, 2);
        g->addWidget(MtxttieumucNSCD, r, 3);
        g->addWidget(lblchitieu, r, 4);
        g->addWidget(MtxtchitieuNSCD, r, 5);
        // Only frame 0 shows its item row when the window is loaded.
        for (QWidget* w : std::initializer_list<QWidget*>{lblmuc, MtxtmucNSCD, lbltieumuc, MtxttieumucNSCD,
                                                          lblchitieu, MtxtchitieuNSCD})
            w->setVisible(i == 0);
    }
    // The name row: in frames 0, 2 and 3 on the item row's line.
    const QByteArray nameLabel = i == 6 ? QByteArray("Label2") : "lbldoituongnocoff" + QByteArray::number(i);
    lbldoituongnoco = lbl(nameLabel.constData(), i == 6   ? QStringLiteral("Chi số tiền này từ quỹ :")
                                                   : i == 8 ? QStringLiteral("Tên đơn vị có tích luỹ bàn giao :")
                                                            : QString());
    Mtxttendoituongnoco = box("Mtxttendoituongnoco", 150);
    if (i == 5 || i == 6)
        Mtxttendoituongnoco->setText(QStringLiteral(" "));
    g->addWidget(lbldoituongnoco, r, 0);
    g->addWidget(Mtxttendoituongnoco, r, 1, 1, 5);
    if (itemRow) {
        lbldoituongnoco->hide();
        Mtxttendoituongnoco->hide();
    }
    ++r;
    lbltonquy = lbl("lbltonquy");
    lbltonquy->setWordWrap(true);
    lbltonquy->hide();
    {
        // Blue on the window's own background.
        QPalette p = lbltonquy->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        p.setColor(QPalette::Window, parentWidget()->palette().color(QPalette::Window));
        lbltonquy->setPalette(p);
    }
    g->addWidget(lbltonquy, r++, 0, 1, 6);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 3);

    for (QLineEdit* e : {MtxtmucNSCD, MtxttieumucNSCD, MtxtSHtaikhoannganhangnoco, Mtxtnguoigiaodich,
                         Mtxttendoituongnoco, MtxtStrsotienvnd})
        if (e)
            e->installEventFilter(boxFilter);
    QWidget* previous = nullptr;
    for (QLineEdit* e : boxes()) {
        if (previous)
            setTabOrder(previous, e);
        previous = e;
    }
}
