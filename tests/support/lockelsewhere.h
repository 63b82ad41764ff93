#pragma once
// Another machine locks (or reopens) the books while this one works: its
// lock command writes the date into the finance file through a connection of
// its own, which this machine's windows and their kept contexts never hear of.
#include "core/writecontext.h"
#include "mainwindow/lockbooks.h"
#include "platform/db/session.h"

#include <gtest/gtest.h>

namespace testsupport {

// The books of the finance file at `path` locked at `date` ("dd/mm/yyyy"),
// or reopened (" ").
inline void lockBooksElsewhere(const QString& path, const QString& date)
{
    db::Session other;
    ASSERT_TRUE(other.attach(db::schema::Finance, path)) << other.lastError().toStdString();
    WriteContext c;
    c.session = &other;
    c.finance = db::Database(&other, db::schema::Finance);
    c.rights = QStringLiteral("Q");
    const WriteResult r = lockbooks::writeLockDate(c, date);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    other.detachAll();
}

} // namespace testsupport
