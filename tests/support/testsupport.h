#pragma once
// Shared fixtures: a temporary program folder laid out like dist/ (data/
// templates copied from the build, an empty report/ folder or the real one).
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Folder where the build generated the data file templates.
QString templateDir();
// A library that, preloaded into a child process (LD_PRELOAD), puts the
// process's time of day an hour behind the clock of the disks it writes.
QString clockBehindLibrary();
// Source folder (for report layouts and fixtures).
QString sourceDir();
// Folder the tests copy report layouts from: report/ of the source tree, or
// the folder DORVANEL_TEST_LAYOUTS names (the column-swap checker runs its
// jobs side by side, each on its own altered copy).
QString layoutDir();

class ProgramFolder {
public:
    // withTemplates: copy the four templates into data/; withReports: copy
    // report/ from the source tree (an empty report/ folder otherwise).
    explicit ProgramFolder(bool withTemplates = true, bool withReports = false);
    QString path() const { return dir_.path(); }
    QString data() const { return dir_.path() + QStringLiteral("/data"); }
    QString file(const QString& rel) const { return dir_.path() + u'/' + rel; }

private:
    QTemporaryDir dir_;
};

// Second processes of a test: the test binary started again with
// --child=<name> runs the registered entry point instead of the tests.
using ChildMain = int (*)(const QStringList& args);
bool registerChild(const char* name, ChildMain main);
// Runs the child named on the command line; -1 when the command line names none.
int runChild(int argc, char** argv);

// A second process that holds an exclusive transaction on a database file
// with one uncommitted row in `table` (column `column` = `value`) until it is
// told to commit ("commit" on its input) or to give up ("rollback").
class LockHolder {
public:
    LockHolder();
    ~LockHolder();
    // Starts the process; true once it holds the lock.
    // `immediate`: the other connection's pending write (BEGIN IMMEDIATE plus
    // the insert), which still lets readers in; otherwise BEGIN EXCLUSIVE.
    bool start(const QString& dbPath, const QString& table, const QString& column, const QString& value,
               bool immediate = false);
    // Commits its row and ends; true when the process said it committed.
    bool commit();

private:
    struct Impl;
    Impl* d;
};

// After each test: the run's session lets go of the test's files and takes
// its main file back from the test's program folder, which is removed.
class SessionReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override;
};

// When REPORT_LAYOUT_TRACE names a file: the full name of each test as it
// starts ("T <process id> Suite.name"), in the file where the report runner
// notes each layout it reads ("L <process id> name"), so that a run tells
// which tests print which layout (a test's second processes write there too).
// Installed by both test mains; idle without the variable.
void installLayoutTrace();

// Writes bytes to a file (creating folders).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// A database file made by the statements `sql` (separated by ';'); false
// when one fails.
bool makeDatabase(const QString& path, const QByteArray& sql);

} // namespace testsupport
