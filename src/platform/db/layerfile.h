#pragma once
// A file opened through the engine's file layer (the one every connection
// uses, which the tests' fault layer and the bench's counting layer wrap), so
// that its failures come back as the engine's codes with the system's error
// number; closed when it goes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

struct sqlite3_file;
struct sqlite3_vfs;

namespace db {

class LayerFile {
public:
    LayerFile() = default;
    ~LayerFile() { close(); }
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    // Opens `path` with the layer's open flags; the engine's result code.
    // On a failure `sysErrno` (when given) receives the system's error
    // number and nothing stays open.
    // `outFlags` (when given) receives the flags it was opened with (the
    // system's layer opens a file it may not write read-only).
    int open(const QString& path, int flags, int* sysErrno = nullptr, int* outFlags = nullptr);
    bool isOpen() const { return file_ != nullptr; }
    sqlite3_file* get() const { return file_; }
    // The system's error number behind the layer's last failure.
    int lastSysErrno() const;
    void close();

private:
    sqlite3_vfs* vfs_ = nullptr;
    sqlite3_file* file_ = nullptr;
    // The layer keeps the name for the life of the handle.
    QByteArray name_;
};

} // namespace db
