#pragma once
// The files of 2015 attached as the run attaches them (finance, reference,
// work database, assets), the finance file of 2016 made beside them but not
// opened, every message recorded and answered from a queue. Helpers write the
// chart of accounts, balances and voucher lines, and read either year's rows.
#include "support/yearfiles.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/log.h"
#include "core/messages.h"

#include <QtCore/QFile>
#include <memory>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace yearendtest {

inline const QString kDong = QStringLiteral("Đồng Việt Nam");
inline const QString kUsd = QStringLiteral("Đô la Mỹ");
// What the carry to the next year says when it is done.
inline const QString kDone = QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!");

class Fixture : public testsupport::YearFiles {
protected:
    void SetUp() override
    {
        resetRun();
        SharedState& g = G();
        g.gThuMucChuongTrinh = pf.path();
        g.gNamLamViec = QStringLiteral("2015");
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gNgayKhoaSo = QStringLiteral(" ");
        g.gCoDungTaiKhoan = true;
        g.gDuongDanTCCD = copyTemplate("TCCDgoc.MDB", pf.file(QStringLiteral("dulieu/TCCD2015.MDB")));
        g.gDuongDanHT = copyTemplate("HTTKgoc.MDB", pf.file(QStringLiteral("dulieu/HT2015.MDB")));
        g.gDuongDanVTTS = copyTemplate("VTTSgoc.mdb", pf.file(QStringLiteral("dulieu/VTTS.MDB")));
        g.gDuongDanHTLocal = copyTemplate("HTgoc.MDB", pf.data() + QStringLiteral("/HT.MDB"));
        next = copyTemplate("TCCDgoc.MDB", pf.file(QStringLiteral("dulieu/TCCD2016.MDB")));
        attach(db::schema::Finance, g.gDuongDanTCCD, &SharedState::gDbTaiChinh);
        attach(db::schema::Reference, g.gDuongDanHT, &SharedState::gDbThamKhao);
        attach(db::schema::Work, g.gDuongDanHTLocal, &SharedState::gDbHTLocal);
        attach(db::schema::Assets, g.gDuongDanVTTS, &SharedState::gDbVTTS);
        exec(QStringLiteral("DELETE FROM reference.taikhoan"));
        rec = std::make_unique<msg::Recorder>();
    }
    void TearDown() override
    {
        rec.reset();
        resetRun();
    }

public:
    // A chart row: code, carry digits (0: empty), detail flags as "loaitien,nganhang".
    void account(const QString& code, int digits = 0, const QString& flags = {})
    {
        QVariantMap row{{"mataikhoan", code}, {"tentaikhoan", QStringLiteral("TK ") + code}};
        if (digits > 0)
            row[QStringLiteral("chuyensodu")] = digits;
        for (const QString& f : flags.split(u',', Qt::SkipEmptyParts))
            row[f] = 1;
        insert(db::schema::Reference, QStringLiteral("taikhoan"), row);
    }
    // An opening balance of 2015 (amounts as shown).
    qint64 balance(const QString& code, double no, double co, const QString& currency = kDong, double ntNo = 0,
                   double ntCo = 0, const QVariantMap& extra = {})
    {
        QVariantMap row = extra;
        row[QStringLiteral("matk")] = code;
        row[QStringLiteral("sodudaunamvndno")] = no * 1000;
        row[QStringLiteral("sodudaunamvndco")] = co * 1000;
        row[QStringLiteral("sodudaunamngoaiteno")] = ntNo * 1000;
        row[QStringLiteral("sodudaunamngoaiteco")] = ntCo * 1000;
        row[QStringLiteral("loaitien")] = currency;
        return insert(db::schema::Finance, QStringLiteral("sodudaunam"), row);
    }
    // A voucher with its lines (each line's fields by name).
    qint64 voucher(const QString& date, const QList<QVariantMap>& lines, const QVariantMap& head = {})
    {
        QVariantMap h = head;
        h[QStringLiteral("ngayct")] = date;
        if (!h.contains(QStringLiteral("ngayctchuan")))
            h[QStringLiteral("ngayctchuan")] = date.mid(6, 4) + date.mid(3, 2) + date.left(2);
        if (!h.contains(QStringLiteral("sohieuct")))
            h[QStringLiteral("sohieuct")] = QStringLiteral("CT") + date.left(2);
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"), h);
        int n = 0;
        for (QVariantMap l : lines) {
            l[QStringLiteral("idct")] = id;
            l[QStringLiteral("chitietctid")] = ++n;
            insert(db::schema::Finance, QStringLiteral("chitietct"), l);
        }
        return id;
    }

    // Rows of a query on the 2016 file, read through a connection of its own.
    QStringList nextRows(const QString& sql)
    {
        db::Session other;
        if (!other.attach(QStringLiteral("n"), next))
            return {QStringLiteral("<cannot open 2016>")};
        QStringList out;
        const db::Recordset r = other.query(sql);
        if (!r.ok())
            out << QStringLiteral("<error ") + r.error() + u'>';
        out << testsupport::joinedRows(r);
        other.detachAll();
        return out;
    }
    // The 2016 opening balances: account|currency|debit|credit|foreign debit|foreign credit (as shown).
    QStringList nextBalances(const QString& table = QStringLiteral("sodudaunam"))
    {
        return nextRows(QStringLiteral("SELECT matk, loaitien, strsodudaunamvndno, strsodudaunamvndco,"
                                       " strsodudaunamngoaiteno, strsodudaunamngoaiteco FROM n.") +
                        table + QStringLiteral(" ORDER BY matk, loaitien, id"));
    }
    // Writes a 2016 opening balance through the 2016 file's own connection.
    void nextBalance(const QString& code, const QString& shown)
    {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("n"), next));
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO n.sodudaunam (matk, loaitien, strsodudaunamvndno) VALUES (?, ?, ?)"),
                               {code, kDong, shown}))
            << other.lastError().toStdString();
        other.detachAll();
    }
    void nextExec(const QString& sql)
    {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("n"), next));
        ASSERT_TRUE(testsupport::seed(other, sql)) << other.lastError().toStdString();
        other.detachAll();
    }
    QString log()
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Every row of every table of a schema, to compare a file before and after.
    QStringList dump(const QString& schema)
    {
        QStringList out;
        for (const QString& t : s.tables(schema)) {
            if (t.startsWith(QLatin1String("sqlite_")))
                continue;
            for (const QString& r : rows(QStringLiteral("SELECT * FROM %1.\"%2\"").arg(schema, t)))
                out << t + u':' + r;
        }
        return out;
    }
    QStringList nextDump()
    {
        db::Session other;
        if (!other.attach(QStringLiteral("n"), next))
            return {};
        QStringList out;
        for (const QString& t : other.tables(QStringLiteral("n"))) {
            const db::Recordset r = other.query(QStringLiteral("SELECT * FROM n.\"%1\"").arg(t));
            for (int i = 0; i < r.recordCount(); ++i) {
                QStringList cols;
                for (int c = 0; c < r.fieldCount(); ++c)
                    cols << r.valueAt(i, c).toString();
                out << t + u':' + cols.join(u'|');
            }
        }
        other.detachAll();
        return out;
    }

    QString next;
    std::unique_ptr<msg::Recorder> rec;
};

} // namespace yearendtest
