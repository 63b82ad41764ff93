// Build step: writes the empty data file templates into the folder given.
#include "schema/schema.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <cstdio>

// Makes one file for each listed kind in turn and stops at the first failure, so exit status 1 can
// leave earlier templates in the folder; 2 means the argument was missing.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: maketemplates OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Also creates missing parent folders, and accepts a folder that already exists.
    QDir().mkpath(out);
    using schemadef::FileKind;
    for (FileKind k : {FileKind::Finance, FileKind::Reference, FileKind::Assets, FileKind::Work}) {
        QString err;
        const QString path = out + u'/' + schemadef::templateName(k);
        if (!schemadef::createFile(k, path, &err)) {
            std::fprintf(stderr, "template %s: %s\n", qPrintable(path), qPrintable(err));
            return 1;
        }
    }
    return 0;
}
