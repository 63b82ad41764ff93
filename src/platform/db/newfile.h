#pragma once
// The permissions a file newly made by this process gets: read and write for
// whom the user's file-creation mask lets in, as the system gives any new
// file, and always read and write for the owner.
#include <QtCore/QFileDevice>

namespace db {

QFileDevice::Permissions newFilePermissions();

} // namespace db
