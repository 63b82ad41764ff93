#pragma once
// The busy save, as each window's test of it goes: another machine holds a
// write of a data file from the start; what the window does before its save
// (opening, loading, typing) waits for nothing; the save waits once, as the
// voucher save does, and says the files are busy, with what was typed kept and
// nothing written; once the other machine is done the same save goes through.
#include "platform/db/session.h"
#include "support/sharedfiles.h"

#include <QtCore/QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

struct BusySave {
    // Opens the window and types the entry while the file is held.
    std::function<void()> enter;
    // Presses the save and answers the texts the window said.
    std::function<QStringList()> save;
    // What the refused save says, in its order.
    QStringList busyTexts;
    // The screen and the files after the refused save: the entry kept,
    // nothing written.
    std::function<void()> kept;
    // After the save once the other machine is done.
    std::function<void()> saved;
};

inline void runBusySave(db::Session& s, const QString& file, const BusySave& steps)
{
    ShortWriteWait wait(s);
    OtherMachineWrite other;
    ASSERT_TRUE(other.hold(file)) << file.toStdString();
    steps.enter();
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(wait.waits, 0) << "waited before the save";
    EXPECT_EQ(steps.save(), steps.busyTexts);
    EXPECT_EQ(wait.waits, 1) << "the save waits once";
    EXPECT_FALSE(s.inTransaction());
    steps.kept();
    if (::testing::Test::HasFatalFailure())
        return;
    other.release();
    steps.save();
    steps.saved();
}

} // namespace testsupport
