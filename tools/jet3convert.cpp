// The conversion helper: turns one Jet 3 file into a SQLite file, in a
// process of its own, so that a fault of libmdb on a damaged file ends this
// process only. The program starts it under limits and reads its exit
// status; the reason for a refusal is written on stdout.
#include "platform/jet/jet3reader.h"

#include <QtCore/QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: jet3convert SOURCE.mdb TARGET.sqlite\n", stderr);
        return 2;
    }
    QString why;
    if (!jet3::convertInProcess(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]), &why)) {
        std::fputs(why.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        return 1;
    }
    return 0;
}
