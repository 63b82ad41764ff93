#pragma once
// The mark a running copy of the program holds beside files it keeps in a
// folder that several copies, on one machine or on several, may share: a
// small file with a byte-range lock on it. The system drops the lock when the
// process ends, however it ends (a kill, a crash, a power cut of the machine
// that held it as the file server sees it), so another copy can tell files of
// a copy that has gone from those of one that still runs, on any machine that
// the folder's locks reach.
//
// The lock is the system's record lock, the one the database engine itself
// relies on; a process must not open a mark it holds a second time (closing
// any handle of the file would drop its lock).
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace files {

class OwnerMark {
public:
    OwnerMark();
    ~OwnerMark();
    OwnerMark(const OwnerMark&) = delete;
    OwnerMark& operator=(const OwnerMark&) = delete;
    // The hold passes on whole; the one moved from holds nothing.
    OwnerMark(OwnerMark&& other) noexcept;
    OwnerMark& operator=(OwnerMark&& other) noexcept;

    // Makes the mark at `path` (or takes one left there) and holds it. False
    // when the file cannot be made or another process holds it.
    bool hold(const QString& path);

    enum class Claim {
        Taken,  // its owner is gone: held now, until release()
        InUse,  // a running copy holds it
        Absent, // no mark at the path
        Failed, // it cannot be opened or locked: its owner may still run
    };
    // Takes the mark of an owner that is gone, never making one.
    Claim claim(const QString& path);

    bool held() const { return fd_ >= 0; }
    QString path() const { return path_; }
    // Whether the file at the mark's path is still the one held: a mark
    // removed or made anew by another copy (one that took this copy for gone
    // while its locks were let go of) is not.
    bool stillAtItsPath() const;
    // Removes the mark's file and lets go of it.
    void release();
    // Lets go of a mark taken by claim() without removing it.
    void letGo();

    // While the mark is held, a count in it is written again every
    // `intervalMs`: the file's time, put by the clock of the disk that holds
    // it, stays fresh while the copy runs, which another machine can tell
    // where the folder's locks do not reach it (see age()).
    void keepFresh(int intervalMs);

    // How long before the file `reference` was last written the mark at
    // `path` was (both times as the disk holding them put them, whatever
    // this machine's clock says); nothing when either cannot be looked at.
    static std::optional<qint64> ageMs(const QString& path, const QString& reference);
    // The count the mark holds now ("" none or unreadable).
    static QByteArray beat(const QString& path);

    // What tells the processes of this running system from those of any
    // other (the boot, the process-id space): a process of another machine
    // that happens to have this machine's name and a process id free here is
    // not one that ended here. keepFresh writes it into the mark; "" when
    // the system does not tell.
    static QByteArray thisSystem();
    // The system whose process keeps the mark at `path` fresh ("" none
    // written, or unreadable).
    static QByteArray systemOf(const QString& path);
    // Whether the mark at `path` is kept by a process of this very system,
    // so that its process id tells whether it still runs (false when the
    // system does not tell).
    static bool keptByThisSystem(const QString& path);

private:
    void stopBeat();
    int fd_ = -1;
    QString path_;
    struct Beat;
    std::unique_ptr<Beat> beat_;
};

} // namespace files
