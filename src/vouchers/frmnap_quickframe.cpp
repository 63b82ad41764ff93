// One frame of the voucher window's quick-entry style: the boxes and
// captions each frame index shows, in their places and tab order.
#include "vouchers/frmnap_quickframe.h"
#include "platform/forms/namedwidgets.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// Builds the boxes and captions for one frame index, once, while the frame is constructed. build()
// turns the index into a few row flags and adds the matching rows to a six-column grid from top to
// bottom. Member pointers for anything the index does not use keep their null value. boxes()
// leaves those nulls out and fixes the order in which build() finally chains the tab stops.
QuickEntryFrame::QuickEntryFrame(int index, QWidget* parent, QObject* boxFilter) : QFrame(parent), index_(index)
{
    build(boxFilter);
}

// The order of this list is the tab order, top to bottom and left to right as the grid places the
// boxes. A new box has to be added here at its place on screen, or it gets no link in the tab
// chain.
QList<QLineEdit*> QuickEntryFrame::boxes() const
{
    QList<QLineEdit*> out;
    for (QLineEdit* e : {Mtxtnguoigiaodich_, Mtxtdiachidienthoai_, MtxttaikhoanNH_, Mtxttennganhang_, Mtxtmasonsnn_,
                         Mtxtnoidunggiaodich_, MtxtStrsotienvnd_, MtxtSHtaikhoannganhangnoco_, Mtxttennganhangnoco_,
                         MtxtmucNSCD_, MtxttieumucNSCD_, MtxtchitieuNSCD_, Mtxttendoituongnoco_})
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
    // The frame stays hidden until the window shows it. The save code relies on this: it takes the
    // current frame's isHidden() to mean that no quick entry is on show.
    hide();
    // Frame 1 gets neither a layout nor a title label, so even lblff() returns null for it and
    // boxes() is empty.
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
    lblff_ = lbl("lblff");
    lblff_->setAutoFillBackground(true);
    QFont f = lblff_->font();
    f.setBold(true);
    lblff_->setFont(f);
    g->addWidget(lblff_, 0, 0, 1, 6);
    // Frame 7 holds only this title text. Row 1 takes the spare height to keep the title at the
    // top, and all box pointers stay null.
    if (i == 7) {
        lblff_->setText(QStringLiteral("Chưa có chứng từ."));
        g->setRowStretch(1, 1);
        return;
    }
    // Row 0 is the title. Each block places its widgets on row r and steps r with its last one.
    // Frame 3 uses rows 1 and 2 for party, 3 for otherBank, 4 and 5 for the next two boxes, 6 for
    // ownBank and 7 for the item row; frame 8 starts its first box on row 1.
    int r = 1;
    // Frame 3 has all four blocks, frame 4 only party, and frame 8 none of them.
    const bool party = i != 8;
    const bool otherBank = i == 3 || i == 6;
    const bool ownBank = i == 2 || i == 3 || i == 5 || i == 6;
    const bool itemRow = i == 0 || i == 2 || i == 3;
    if (party) {
        lblnguoigiaodich_ = lbl("lblnguoigiaodich", i == 3 || i == 6 ? QStringLiteral("Đơn vị nhận tiền :") : QString());
        Mtxtnguoigiaodich_ = box("Mtxtnguoigiaodich", 150);
        g->addWidget(lblnguoigiaodich_, r, 0);
        g->addWidget(Mtxtnguoigiaodich_, r++, 1, 1, 5);
        lbldiachidienthoai_ = lbl("lbldiachidienthoai", QStringLiteral("Địa chỉ :"));
        Mtxtdiachidienthoai_ = box("Mtxtdiachidienthoai", 255);
        g->addWidget(lbldiachidienthoai_, r, 0);
        g->addWidget(Mtxtdiachidienthoai_, r++, 1, 1, 5);
    }
    if (otherBank) {
        lbltaikhoanNH_ = lbl("lbltaikhoanNH", QStringLiteral("Tài khoản nhận tiền :"));
        MtxttaikhoanNH_ = box("MtxttaikhoanNH", 50);
        lbltennganhang_ = lbl("lbltennganhang", QStringLiteral("Ngân hàng"));
        Mtxttennganhang_ = box("Mtxttennganhang", 255);
        lblmasonsnn_ = lbl("lblmasonsnn", i == 3 ? QStringLiteral("Mã số NSNN ") : QStringLiteral("Mã số NSNN"));
        Mtxtmasonsnn_ = box("Mtxtmasonsnn", 50);
        g->addWidget(lbltaikhoanNH_, r, 0);
        g->addWidget(MtxttaikhoanNH_, r, 1);
        g->addWidget(lbltennganhang_, r, 2);
        g->addWidget(Mtxttennganhang_, r, 3);
        g->addWidget(lblmasonsnn_, r, 4);
        g->addWidget(Mtxtmasonsnn_, r++, 5);
    }
    lblnoidunggiaodich_ = lbl("lblnoidunggiaodich", i == 3 || i == 6 ? QStringLiteral("Nội dung chuyển tiền :")
                                                     : i == 8            ? QStringLiteral("Nội dung :")
                                                                         : QString());
    Mtxtnoidunggiaodich_ = box("Mtxtnoidunggiaodich", 255);
    g->addWidget(lblnoidunggiaodich_, r, 0);
    g->addWidget(Mtxtnoidunggiaodich_, r++, 1, 1, 5);
    lblsotienvnd_ = lbl("lblsotienvnd", i == 8 ? QStringLiteral("Số tích luỹ bàn giao : ") : QStringLiteral("Số tiền : "));
    MtxtStrsotienvnd_ = box("MtxtStrsotienvnd", 150);
    MtxtStrsotienvnd_->setAlignment(Qt::AlignRight);
    g->addWidget(lblsotienvnd_, r, 0);
    g->addWidget(MtxtStrsotienvnd_, r++, 1);
    if (ownBank) {
        lbltaikhoanNHnoco_ =
            lbl("lbltaikhoanNHnoco", i == 3 || i == 6 ? QStringLiteral("Tài khoản chuyển tiền :") : QString());
        MtxtSHtaikhoannganhangnoco_ = box("MtxtSHtaikhoannganhangnoco", 255);
        // In frame 6 the object name is Label3, so a search by name must use that, while
        // lblnganhangnoco() returns the label in either case.
        lblnganhangnoco_ = lbl(i == 6 ? "Label3" : "lblnganhangnoco", QStringLiteral("Ngân hàng"));
        Mtxttennganhangnoco_ = box("Mtxttennganhangnoco", 255);
        g->addWidget(lbltaikhoanNHnoco_, r, 0);
        g->addWidget(MtxtSHtaikhoannganhangnoco_, r, 1);
        g->addWidget(lblnganhangnoco_, r, 2);
        g->addWidget(Mtxttennganhangnoco_, r++, 3, 1, 3);
    }
    if (itemRow) {
        lblmuc_ = lbl("lblmuc");
        MtxtmucNSCD_ = box("MtxtmucNSCD", 10);
        lbltieumuc_ = lbl("lbltieumuc", QStringLiteral("Tiểu mục"));
        MtxttieumucNSCD_ = box("MtxttieumucNSCD", 10);
        lblchitieu_ = lbl("lblchitieu", QStringLiteral("Chỉ tiêu"));
        MtxtchitieuNSCD_ = box("MtxtchitieuNSCD", 150);
        // The item row does not step r, because the name row below is laid over the same cells.
        g->addWidget(lblmuc_, r, 0);
        g->addWidget(MtxtmucNSCD_, r, 1);
        g->addWidget(lbltieumuc_, r, 2);
        g->addWidget(MtxttieumucNSCD_, r, 3);
        g->addWidget(lblchitieu_, r, 4);
        g->addWidget(MtxtchitieuNSCD_, r, 5);
        // Only frame 0 shows its item row when the window is loaded.
        for (QWidget* w : std::initializer_list<QWidget*>{lblmuc_, MtxtmucNSCD_, lbltieumuc_, MtxttieumucNSCD_,
                                                          lblchitieu_, MtxtchitieuNSCD_})
            w->setVisible(i == 0);
    }
    // The name row: in frames 0, 2 and 3 on the item row's line.
    const QByteArray nameLabel = i == 6 ? QByteArray("Label2") : "lbldoituongnocoff" + QByteArray::number(i);
    // lbl() copies the name into the object name, so the pointer only has to last for the call.
    // Frame 3 gets lbldoituongnocoff3.
    lbldoituongnoco_ = lbl(nameLabel.constData(), i == 6   ? QStringLiteral("Chi số tiền này từ quỹ :")
                                                   : i == 8 ? QStringLiteral("Tên đơn vị có tích luỹ bàn giao :")
                                                            : QString());
    Mtxttendoituongnoco_ = box("Mtxttendoituongnoco", 150);
    // With this space, text() is not empty in frames 5 and 6 until something else is set.
    if (i == 5 || i == 6)
        Mtxttendoituongnoco_->setText(QStringLiteral(" "));
    g->addWidget(lbldoituongnoco_, r, 0);
    g->addWidget(Mtxttendoituongnoco_, r, 1, 1, 5);
    if (itemRow) {
        // Both rows share one grid line, so at most one may be visible. Frame 0 starts with the
        // item row; frames 2 and 3 start with neither.
        lbldoituongnoco_->hide();
        Mtxttendoituongnoco_->hide();
    }
    ++r;
    lbltonquy_ = lbl("lbltonquy");
    lbltonquy_->setWordWrap(true);
    lbltonquy_->hide();
    {
        // Blue on the window's own background.
        QPalette p = lbltonquy_->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        // parentWidget() is the frame's own parent, which must not be null for the frames that get
        // this far. The colour is read once, at construction.
        p.setColor(QPalette::Window, parentWidget()->palette().color(QPalette::Window));
        lbltonquy_->setPalette(p);
    }
    g->addWidget(lbltonquy_, r++, 0, 1, 6);
    // The first unused row takes the spare height, so the rows above stay together.
    g->setRowStretch(r, 1);
    // The box columns share the width the caption columns leave in the ratio 2:2:3, so 700 pixels
    // give about 200, 200 and 300 unless a minimum width needs more.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 3);

    // Frame 8, for example, has only the last two of these six boxes; the null test skips the
    // others.
    for (QLineEdit* e : {MtxtmucNSCD_, MtxttieumucNSCD_, MtxtSHtaikhoannganhangnoco_, Mtxtnguoigiaodich_,
                         Mtxttendoituongnoco_, MtxtStrsotienvnd_})
        if (e)
            e->installEventFilter(boxFilter);
    // Each call links one pair, so the pairs must be set in list order for the chain to hold.
    QWidget* previous = nullptr;
    for (QLineEdit* e : boxes()) {
        if (previous)
            setTabOrder(previous, e);
        previous = e;
    }
}
