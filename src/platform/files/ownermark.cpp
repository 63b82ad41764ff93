#include "platform/files/ownermark.h"

#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// A write lock on the mark's first byte, without waiting.
bool lockFirstByte(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

// Whether the open file is still the one at `path`: a copy that swept the
// mark away between our open and our lock leaves us holding a file no one
// else can find.
bool stillThere(int fd, const QByteArray& path)
{
    struct stat a = {}, b = {};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

OwnerMark::~OwnerMark()
{
    if (fd_ >= 0)
        ::close(fd_);
}

OwnerMark::OwnerMark(OwnerMark&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    other.fd_ = -1;
    other.path_.clear();
}

OwnerMark& OwnerMark::operator=(OwnerMark&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

bool OwnerMark::hold(const QString& path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // A copy that sweeps the mark of a gone process whose id this one now
    // has holds it a moment: wait for it rather than go without a mark.
    for (int tries = 0; tries < 40; ++tries) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (!lockFirstByte(fd)) {
            const int err = errno;
            ::close(fd);
            if (err != EACCES && err != EAGAIN)
                return false;
            ::usleep(25000);
            continue;
        }
        if (stillThere(fd, name)) {
            fd_ = fd;
            path_ = path;
            return true;
        }
        ::close(fd);
    }
    return false;
}

OwnerMark::Claim OwnerMark::claim(const QString& path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Claim::Absent : Claim::Failed;
    if (!lockFirstByte(fd)) {
        const int err = errno;
        ::close(fd);
        return err == EACCES || err == EAGAIN ? Claim::InUse : Claim::Failed;
    }
    if (!stillThere(fd, name)) {
        ::close(fd);
        return Claim::Absent;
    }
    fd_ = fd;
    path_ = path;
    return Claim::Taken;
}

void OwnerMark::release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked: a copy that opens it meanwhile finds it gone
    // once it holds the lock, and makes its own.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace files
