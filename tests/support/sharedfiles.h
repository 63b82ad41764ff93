#pragma once
// The bytes of the shared data files attached to the run's session (finance,
// reference and assets), each with a mark for a journal beside it: equal
// before and after when nothing was written to them.
#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace testsupport {
QList<QByteArray> sharedFileBytes();
} // namespace testsupport
