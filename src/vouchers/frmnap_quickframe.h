#pragma once
#include "platform/windowlayer.h"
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

    // The control arrays' elements of this frame by their names (null when
    // the frame does not build them).
    QLabel* lblff() const { return lblff_; }
    QLabel* lblnguoigiaodich() const { return lblnguoigiaodich_; }
    QLabel* lbldiachidienthoai() const { return lbldiachidienthoai_; }
    QLabel* lblnoidunggiaodich() const { return lblnoidunggiaodich_; }
    QLabel* lblsotienvnd() const { return lblsotienvnd_; }
    QLabel* lbltaikhoanNH() const { return lbltaikhoanNH_; }
    QLabel* lbltennganhang() const { return lbltennganhang_; }
    QLabel* lblmasonsnn() const { return lblmasonsnn_; }
    QLabel* lbltaikhoanNHnoco() const { return lbltaikhoanNHnoco_; }
    QLabel* lblnganhangnoco() const { return lblnganhangnoco_; }
    QLabel* lblmuc() const { return lblmuc_; }
    QLabel* lbltieumuc() const { return lbltieumuc_; }
    QLabel* lblchitieu() const { return lblchitieu_; }
    QLabel* lbltonquy() const { return lbltonquy_; }
    QLabel* lbldoituongnoco() const { return lbldoituongnoco_; }
    QLineEdit* Mtxtnguoigiaodich() const { return Mtxtnguoigiaodich_; }
    QLineEdit* Mtxtdiachidienthoai() const { return Mtxtdiachidienthoai_; }
    QLineEdit* Mtxtnoidunggiaodich() const { return Mtxtnoidunggiaodich_; }
    QLineEdit* MtxtStrsotienvnd() const { return MtxtStrsotienvnd_; }
    QLineEdit* MtxttaikhoanNH() const { return MtxttaikhoanNH_; }
    QLineEdit* Mtxttennganhang() const { return Mtxttennganhang_; }
    QLineEdit* Mtxtmasonsnn() const { return Mtxtmasonsnn_; }
    QLineEdit* MtxtSHtaikhoannganhangnoco() const { return MtxtSHtaikhoannganhangnoco_; }
    QLineEdit* Mtxttennganhangnoco() const { return Mtxttennganhangnoco_; }
    QLineEdit* MtxtmucNSCD() const { return MtxtmucNSCD_; }
    QLineEdit* MtxttieumucNSCD() const { return MtxttieumucNSCD_; }
    QLineEdit* MtxtchitieuNSCD() const { return MtxtchitieuNSCD_; }
    QLineEdit* Mtxttendoituongnoco() const { return Mtxttendoituongnoco_; }

private:
    void build(QObject* boxFilter);
    int index_;
    QLabel *lblff_ = nullptr, *lblnguoigiaodich_ = nullptr, *lbldiachidienthoai_ = nullptr,
           *lblnoidunggiaodich_ = nullptr, *lblsotienvnd_ = nullptr, *lbltaikhoanNH_ = nullptr,
           *lbltennganhang_ = nullptr, *lblmasonsnn_ = nullptr, *lbltaikhoanNHnoco_ = nullptr,
           *lblnganhangnoco_ = nullptr, *lblmuc_ = nullptr, *lbltieumuc_ = nullptr, *lblchitieu_ = nullptr,
           *lbltonquy_ = nullptr, *lbldoituongnoco_ = nullptr;
    QLineEdit *Mtxtnguoigiaodich_ = nullptr, *Mtxtdiachidienthoai_ = nullptr, *Mtxtnoidunggiaodich_ = nullptr,
              *MtxtStrsotienvnd_ = nullptr, *MtxttaikhoanNH_ = nullptr, *Mtxttennganhang_ = nullptr,
              *Mtxtmasonsnn_ = nullptr, *MtxtSHtaikhoannganhangnoco_ = nullptr, *Mtxttennganhangnoco_ = nullptr,
              *MtxtmucNSCD_ = nullptr, *MtxttieumucNSCD_ = nullptr, *MtxtchitieuNSCD_ = nullptr,
              *Mtxttendoituongnoco_ = nullptr;
};
