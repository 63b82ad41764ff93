#pragma once
// The files of a budget year that the budget benches work on: the finance,
// reference and work files of 2015 in one folder, made once and attached,
// the shared state pointed at them.
#include "platform/db/session.h"
#include "schema/schema.h"
#include "core/globals.h"

#include <QtCore/QDir>

namespace benchbudget {

inline QString yearFile(const QString& dir, const char* name)
{
    return QDir(dir).filePath(QLatin1String(name));
}

// Makes the three files in `dir`.
inline bool createYear(const QString& dir)
{
    return schemadef::createFile(schemadef::FileKind::Finance, yearFile(dir, "TCCD2015.MDB")) &&
           schemadef::createFile(schemadef::FileKind::Reference, yearFile(dir, "HT2015.MDB")) &&
           schemadef::createFile(schemadef::FileKind::Work, yearFile(dir, "HT.MDB"));
}

// Attaches them (again, after another bench attached its own) and points the
// shared state at them.
inline bool attachYear(const QString& dir)
{
    db::Session& s = db::Session::instance();
    s.detachAll();
    const bool ok = s.attach(db::schema::Finance, yearFile(dir, "TCCD2015.MDB")) &&
                    s.attach(db::schema::Reference, yearFile(dir, "HT2015.MDB")) &&
                    s.attach(db::schema::Work, yearFile(dir, "HT.MDB"));
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gNamLamViec = QStringLiteral("2015");
    g.gThuMucChuongTrinh = dir;
    return ok;
}

// Whether the finance file attached is the one of `dir`.
inline bool attachedYear(const QString& dir)
{
    return db::Session::instance().pathOf(db::schema::Finance) == yearFile(dir, "TCCD2015.MDB");
}

} // namespace benchbudget
