#include "platform/files/ownermark.h"

#include <QtCore/QFile>

#include <cstdio>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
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

// The thread that writes the count; it owns nothing of the mark but its
// descriptor's number, and stops before the descriptor closes.
struct OwnerMark::Beat {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

OwnerMark::OwnerMark() = default;

OwnerMark::~OwnerMark()
{
    stopBeat();
    if (fd_ >= 0)
        ::close(fd_);
}

OwnerMark::OwnerMark(OwnerMark&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), beat_(std::move(other.beat_))
{
    other.fd_ = -1;
    other.path_.clear();
}

OwnerMark& OwnerMark::operator=(OwnerMark&& other) noexcept
{
    if (this != &other) {
        stopBeat();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        beat_ = std::move(other.beat_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

namespace {

// The mark's bytes: the locked first one, the count and its line end, then
// the system's line.
constexpr off_t kCountAt = 1;
constexpr off_t kSystemAt = 22;

// Writes the next count into the mark (after its locked first byte).
void writeBeat(int fd, quint64 n)
{
    char text[24];
    const int len = std::snprintf(text, sizeof text, "%020llu\n", static_cast<unsigned long long>(n));
    if (len > 0)
        (void)!::pwrite(fd, text, size_t(len), kCountAt);
}

QByteArray readMark(const QString& path, int most)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray text(most, '\0');
    const ssize_t n = ::pread(fd, text.data(), size_t(most), 0);
    ::close(fd);
    return n > 0 ? text.left(int(n)) : QByteArray();
}

} // namespace

QByteArray OwnerMark::thisSystem()
{
    static const QByteArray id = [] {
        QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (!boot.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray b = boot.readAll().trimmed();
        char ns[64];
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns);
        if (b.isEmpty() || n <= 0)
            return QByteArray();
        return b + ' ' + QByteArray(ns, int(n));
    }();
    return id;
}

QByteArray OwnerMark::systemOf(const QString& path)
{
    const QByteArray text = readMark(path, 256);
    if (text.size() <= kSystemAt)
        return QByteArray();
    const qsizetype end = text.indexOf('\n', kSystemAt);
    return end < 0 ? QByteArray() : text.mid(kSystemAt, end - kSystemAt);
}

bool OwnerMark::keptByThisSystem(const QString& path)
{
    const QByteArray system = thisSystem();
    return !system.isEmpty() && systemOf(path) == system;
}

void OwnerMark::keepFresh(int intervalMs)
{
    stopBeat();
    if (fd_ < 0)
        return;
    beat_ = std::make_unique<Beat>();
    const int fd = fd_;
    Beat* b = beat_.get();
    writeBeat(fd, 1);
    if (const QByteArray system = thisSystem(); !system.isEmpty()) {
        const QByteArray line = system + '\n';
        (void)!::pwrite(fd, line.constData(), size_t(line.size()), kSystemAt);
    }
    b->thread = std::thread([b, fd, intervalMs] {
        quint64 n = 1;
        std::unique_lock<std::mutex> lock(b->mutex);
        while (!b->wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [b] { return b->stop; }))
            writeBeat(fd, ++n);
    });
}

void OwnerMark::stopBeat()
{
    if (!beat_)
        return;
    {
        std::lock_guard<std::mutex> lock(beat_->mutex);
        beat_->stop = true;
    }
    beat_->wake.notify_all();
    if (beat_->thread.joinable())
        beat_->thread.join();
    beat_.reset();
}

std::optional<qint64> OwnerMark::ageMs(const QString& path, const QString& reference)
{
    struct stat a = {}, b = {};
    if (::stat(QFile::encodeName(path).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(reference).constData(), &b) != 0)
        return std::nullopt;
    const auto ms = [](const struct timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    return ms(b.st_mtim) - ms(a.st_mtim);
}

QByteArray OwnerMark::beat(const QString& path)
{
    return readMark(path, int(kSystemAt));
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
    stopBeat();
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

namespace files {

bool OwnerMark::stillAtItsPath() const
{
    return fd_ >= 0 && stillThere(fd_, QFile::encodeName(path_));
}

void OwnerMark::letGo()
{
    stopBeat();
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace files
