// Starting a new voucher in the voucher window, abandoning it, and the next
// number and code of a voucher kind.
#include "vouchers/frmnap.h"
#include "core/changestamp.h"
#include "core/dates.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "vouchers/voucherchecks.h"
#include "vouchers/voucherscratch.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtCore/QDate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
QDate& pinnedToday()
{
    static QDate d;
    return d;
}

// Text of a stored value for the remembered fields: a null blanks it.
QString remembered(const forms::DataView& v, const char* field)
{
    return v.text(QLatin1String(field));
}
} // namespace

QDate frmnap::todayDate()
{
    return pinnedToday().isValid() ? pinnedToday() : QDate::currentDate();
}

void frmnap::setTodayForTesting(const QDate& d)
{
    pinnedToday() = d;
}

void frmnap::cmdAdd_Click()
{
    if (cmdAdd->text().compare(QStringLiteral("&Huỷ nhập"), Qt::CaseInsensitive) == 0)
        cancelNewVoucher();
    else
        beginNewVoucher();
}

void frmnap::beginNewVoucher()
{
    SharedState& g = G();
    if (isReviewing()) {
        cmdAdd->setEnabled(false);
        return;
    }
    const QDate today = todayDate();
    const QString machineYear = QString::number(today.year());
    if (machineYear != mRun->year && !mDaCanhBaoNam) {
        showNotice(QStringLiteral("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm ") + mRun->year +
                         QStringLiteral(", không phải là năm hiện hành trên máy tính là ") + machineYear,
                     NoticeKind::Ok);
        mDaCanhBaoNam = true;
    }

    // The scratch tables first: a voucher can only start when they can hold it.
    const WriteContext ctx = run();
    QString errorText;
    const bool ok = vouchers::prepareVoucherScratch(ctx, &errorText);
    if (!ok) {
        GhiLog(QStringLiteral("frmnap, bảng tạm chứng từ mới : ") + errorText);
        showNotice(accessFailedMessage(), NoticeKind::Ok);
        return;
    }

    mDaDoiLoaiCT = false;
    mDraft.proposed = {};
    lbltrangthai->setText(vouchers::statusText(vouchers::DraftMode::New, mDraft.review));
    {
        QPalette p = lbltrangthai->palette();
        p.setColor(QPalette::Window, Qt::red);
        p.setColor(QPalette::WindowText, Qt::yellow);
        lbltrangthai->setPalette(p);
        QPalette p1 = Lbltrangthai1->palette();
        p1.setColor(QPalette::Window, Qt::red);
        Lbltrangthai1->setPalette(p1);
    }
    Txtsotientonquy->clear();

    // The voucher shown: what F6 copies back later, and where "&Huỷ nhập" returns.
    g.gIdBanGhiCu = 0;
    mDraft.previous.paymentOrder = false;
    if (Data1.recordCount() > 0 && Data1.absolutePosition() >= 0) {
        g.gIdBanGhiCu = Data1.value(QStringLiteral("id")).toInt();
        // A payment order's lines are in chitietUNC, not under its id in chitietct.
        mDraft.previous.paymentOrder = isPaymentOrder(Data1.value(QStringLiteral("Loaict")).toString());
        vouchers::rememberVoucher(mDraft.previous, [this](const char* f) { return remembered(Data1, f); },
                                  Data1.value(QStringLiteral("soct")));
        mDraft.previous.kindCode = remembered(Data1, "manv");
    }
    // F6 on the first line copies from the last line of the voucher shown.
    if (Datachitietct.recordCount() > 0)
        GhiNhoDongChiTiet(RowMemory::LastLineShown);
    mKeptOrderLines.clear();

    mDraft.mode = vouchers::DraftMode::New;
    cmdAdd->setText(QStringLiteral("&Huỷ nhập"));
    cmdUpdate->setEnabled(true);
    cmdsua->setEnabled(false);
    cmdclose->setEnabled(false);
    Cmdin->setEnabled(false);
    cmdtracuu->setEnabled(false);
    DatCheDoForm(vouchers::DraftMode::New);

    mNguonDanhSachCT = Data1.recordSource();
    mListParams = Data1.recordSourceParams();
    mListBeforeNew = Data1.recordset();
    Data1.setDatabase(ctx.work);
    Data1.setRecordSource(QStringLiteral("SELECT * FROM ") + ctx.work.qualify(QStringLiteral("chungtutemp")));
    Data1.refresh();
    Data1.addNew();

    Datachitietct.setDatabase(ctx.work);
    Datachitietct.setRecordSource(QStringLiteral("SELECT * FROM ") + ctx.work.qualify(QStringLiteral("chitietcttemp")) +
                                  QStringLiteral(" ORDER BY chitietctid"));
    Datachitietct.refresh();

    if (g.gCoNhapNgayCT) {
        // Today's day and month in the working year; 29 February falls back
        // to the 28th in a common year.
        const int year = mRun->year.toInt();
        int day = today.day();
        if (!QDate::isValid(year, today.month(), day))
            day = 28;
        const QString dateText = NgayThangSo(QDate(year, today.month(), day));
        Txtngaynhap->setText(dateText);
        Txtngayct->setText(dateText);
    }

    if (!TxtloaiCT->text().isEmpty()) {
        Mloaict->setText(TxtloaiCT->text());
        txtSohieuct->setText(LaySoChungTuMoi(-1));
    }
    DatConTroSauCheDo();
    Txtngayct->setFocus(Qt::OtherFocusReason);
    framesForNew();
}

void frmnap::cancelNewVoucher()
{
    SharedState& g = G();
    const WriteContext ctx = run();
    returnOrderLines();
    // The pending rows are dropped: nothing of the scratch voucher is written.
    if (Data1.isAdding() || Data1.isEditing())
        Data1.recordset().cancelUpdate();
    if (Datachitietct.isAdding() || Datachitietct.isEditing())
        Datachitietct.recordset().cancelUpdate();
    Data1.updateControls();

    mDraft.mode = vouchers::DraftMode::View;
    Data1.setDatabase(ctx.finance);
    Data1.setRecordSource(mNguonDanhSachCT, mListParams);
    mListBeforeNew = db::Recordset();
    Datachitietct.setDatabase(ctx.finance);
    {
        const QSignalBlocker block(&Data1);
        Data1.refresh();
        if (Data1.recordCount() > 0 && g.gIdBanGhiCu >= 1) {
            const qint64 id = g.gIdBanGhiCu;
            if (!Data1.findFirst([id](const db::RowRef& r) { return r.value(QStringLiteral("id")).toLongLong() == id; }))
                Data1.moveLast();
        }
    }
    Data1_Reposition();
    TxtloaiCT->setText(Mloaict->text());
    DatCheDoForm(vouchers::DraftMode::View);
}

QString frmnap::codePrefix() const
{
    db::Recordset& kinds = G().gRsLoaiCT;
    if (kinds.isOpen() && kinds.findFirst(QStringLiteral("loaict"), TxtloaiCT->text().trimmed()))
        return kinds.text(QStringLiteral("chutat")).toUpper();
    return TxtloaiCT->text();
}

QString frmnap::LaySoChungTuMoi(int chosenMode)
{
    const db::Database& tc = mRun->finance;
    db::Session& s = *tc.session();
    const QString kind = TxtloaiCT->text().trimmed();
    qint64 voucherNo = 1;
    if (chosenMode == -1)
        voucherNo = vouchers::nextNumber(s, tc, kind);
    else
        voucherNo = vouchers::nextNumberAfter(mDraft.previous);

    Txtsoct->setText(QString::number(voucherNo));
    const QString code = codePrefix() + u' ' + Txtsoct->text().trimmed();
    // The kind's next number is the window's proposal, which a save may
    // move on when another voucher takes it first; F6's number is not one.
    if (chosenMode == -1)
        mDraft.proposed = {kind, Txtsoct->text().trimmed(), code};

    if (chosenMode == 0) {
        const QVariant found = s.scalar(QStringLiteral("SELECT sohieuct FROM ") +
                                            tc.qualify(QStringLiteral("chungtu")) + QStringLiteral(" WHERE sohieuct = ?"),
                                        {code});
        if (found.isValid() && !found.isNull())
            showNotice(QStringLiteral("Chú ý : Đã có chứng từ có số hiệu chứng từ này : ") + code,
                         NoticeKind::Ok);
    }
    return code;
}
