#pragma once
// Shared fixtures: a temporary program folder laid out like dist/ (data/
// templates copied from the build, an empty report/ folder or the real one).
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace testsupport {

// Folder where the build generated the data file templates.
QString templateDir();
// Source folder (for report layouts and fixtures).
QString sourceDir();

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

// Writes bytes to a file (creating folders).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace testsupport
