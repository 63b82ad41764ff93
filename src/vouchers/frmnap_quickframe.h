#pragma once
// One frame of the voucher window's quick-entry style (ff(0)..ff(8)): the
// boxes of a transaction kind with their captions. The frame builds the
// boxes its index uses; a box it does not use stays null. The window fills,
// shows and checks the frames.
#include <QtCore/QList>
#include <QtWidgets/QFrame>

class QLabel;
class QLineEdit;

class QuickEntryFrame : public QFrame {
    Q_OBJECT
public:
    // Frame `index` over `parent`; `boxFilter` watches the boxes whose
    // focus the window follows.
    QuickEntryFrame(int index, QWidget* parent, QObject* boxFilter);

    int index() const { return index_; }
    // The frame's boxes that are built, in their tab order.
    QList<QLineEdit*> boxes() const;

    // The control arrays' elements of this frame (null when not built).
    QLabel *lblff = nullptr, *lblnguoigiaodich = nullptr, *lbldiachidienthoai = nullptr, *lblnoidunggiaodich = nullptr,
           *lblsotienvnd = nullptr, *lbltaikhoanNH = nullptr, *lbltennganhang = nullptr, *lblmasonsnn = nullptr,
           *lbltaikhoanNHnoco = nullptr, *lblnganhangnoco = nullptr, *lblmuc = nullptr, *lbltieumuc = nullptr,
           *lblchitieu = nullptr, *lbltonquy = nullptr, *lbldoituongnoco = nullptr;
    QLineEdit *Mtxtnguoigiaodich = nullptr, *Mtxtdiachidienthoai = nullptr, *Mtxtnoidunggiaodich = nullptr,
              *MtxtStrsotienvnd = nullptr, *MtxttaikhoanNH = nullptr, *Mtxttennganhang = nullptr, *Mtxtmasonsnn = nullptr,
              *MtxtSHtaikhoannganhangnoco = nullptr, *Mtxttennganhangnoco = nullptr, *MtxtmucNSCD = nullptr,
              *MtxttieumucNSCD = nullptr, *MtxtchitieuNSCD = nullptr, *Mtxttendoituongnoco = nullptr;

private:
    void build(QObject* boxFilter);
    int index_;
};
