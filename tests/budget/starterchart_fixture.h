#pragma once
// The budget chart a fresh install ships, laid into the reference file of a
// test's year in place of the chart it had.
#include "platform/db/session.h"
#include "support/testsupport.h"
#include "support/seed.h"

namespace budgettest {

inline void copyStarterChart(db::Session& s)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.MLNSCD"))) << s.lastError().toStdString();
    ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.MLNSCD SELECT * FROM starter.MLNSCD")))
        << s.lastError().toStdString();
    ASSERT_TRUE(s.detach(QStringLiteral("starter")));
}

} // namespace budgettest
