#pragma once
// The shared reference lists (read-only snapshots of the catalogues that every
// entry window binds to and searches) and the lists of names already used on
// voucher lines and in budget reports, served by hidden instances of the
// department and counterparty windows.
#include "core/referencelists.h"

#include <QtCore/QString>
#include <functional>

class QWidget;

// Opens every shared reference list anew, then prepares the two used-name
// lists of the voucher lines. Returns false at the first list that cannot be
// opened: the lists after it keep what they held and the used-name lists are
// not rebuilt.
bool NapDanhMucThamKhao();

// The lists the start-up read, as the shared state holds them now.
ReferenceLists sharedReferenceLists();

// Prepares one list of department or counterparty names, by kind (letter case
// ignored): "bangphongban", "phongbanKT", "phongbanNSCD", "bangdoituong",
// "doituongKT". Any other kind does nothing.
void TaoTruyVanDaDung(const QString& kind);

// After a catalogue editor closed: with the key "Bangloaict" (letter case
// ignored) and the voucher window open for work, its list of voucher kinds is
// bound again to gRsLoaiCT.
void CapNhatBangLoaiCT(const QString& listKey);

namespace referencelists {

// The lists as a colleague left them: when the reference file changed since
// the lists were read (one look at its change counter), they are read again
// and true is returned; otherwise, or before the lists were first read,
// nothing is read and false is returned.
bool refreshIfChanged();

// SQL of the union budget items offered in accounting, by the unit settings.
QString unionItemsSql();
// SQL texts of the stored used-name queries, as this run builds them.
QString querySql(const QString& name);

// The windows behind the used-name lists, installed by the window layer.
enum class ListWindow { Departments, Counterparties };
struct Windows {
    // A new hidden instance, not yet loaded (it loads at its first pick).
    std::function<QObject*(ListWindow)> create;
    // Disposes of an instance no slot holds any more.
    std::function<void(QObject*)> dispose;
    // Binds the voucher window's list of voucher kinds to gRsLoaiCT again.
    std::function<void()> rebindVoucherKinds;
};
Windows& windows();

} // namespace referencelists
