#pragma once
// Another machine of the office on the same data folder: a session of its
// own over the files this machine's context writes (finance, reference and
// assets), with a work file of its own, and the context its voucher window
// hands the writer. Its saves and this machine's wait for one another on
// the files' locks, as two machines' do.
#include "support/testsupport.h"
#include "core/writecontext.h"
#include "platform/db/session.h"
#include "vouchers/voucherchecks.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace vouchertest {

class SecondMachine {
public:
    explicit SecondMachine(const WriteContext& first)
    {
        const QString work = dir_.filePath(QStringLiteral("HT.MDB"));
        ok_ = dir_.isValid() && QFile::copy(testsupport::templateDir() + QStringLiteral("/HTgoc.MDB"), work) &&
              QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner) &&
              s.attach(db::schema::Finance, first.finance.path()) && s.attach(db::schema::Work, work);
        if (ok_ && first.reference.isOpen())
            ok_ = s.attach(db::schema::Reference, first.reference.path());
        if (ok_ && first.assets.isOpen())
            ok_ = s.attach(db::schema::Assets, first.assets.path());
        ctx = first;
        ctx.session = &s;
        ctx.finance = db::Database(&s, db::schema::Finance);
        ctx.work = db::Database(&s, db::schema::Work);
        ctx.reference = first.reference.isOpen() ? db::Database(&s, db::schema::Reference) : db::Database();
        ctx.assets = first.assets.isOpen() ? db::Database(&s, db::schema::Assets) : db::Database();
        ctx.local = db::Database();
        ctx.carrySeen = nullptr;
    }
    ~SecondMachine() { s.detachAll(); }
    SecondMachine(const SecondMachine&) = delete;
    SecondMachine& operator=(const SecondMachine&) = delete;
    bool ok() const { return ok_; }

    // What its window proposes to a new voucher of `kind` now: the kind's
    // next number, and the code of `prefix` ("PT") and that number.
    vouchers::Row proposedHeader(const QString& kind, const QString& prefix) const
    {
        const qint64 n = vouchers::nextNumber(*ctx.session, ctx.finance, kind);
        return vouchers::Row{{QStringLiteral("Loaict"), kind},
                             {QStringLiteral("SOCT"), n},
                             {QStringLiteral("sohieuct"), prefix + u' ' + QString::number(n)},
                             {QStringLiteral("Ngayct"), QStringLiteral("15/06/2015")},
                             {QStringLiteral("Ngaynhap"), QStringLiteral("15/06/2015")}};
    }
    // A new voucher saved as its window saves one with the number proposed
    // in `header` left as it was.
    vouchers::SaveResult saveProposed(const vouchers::Row& header, const QList<vouchers::Row>& lines)
    {
        vouchers::Voucher v;
        v.header = header;
        v.lines = lines;
        vouchers::SaveOptions o;
        o.numberProposed = true;
        return vouchers::saveVoucher(ctx, v, o);
    }

    db::Session s;
    WriteContext ctx;

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

} // namespace vouchertest
