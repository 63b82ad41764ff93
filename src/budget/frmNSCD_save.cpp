// Saving the report in the report window ("&Ghi đĩa"), and the kind and
// period lists of its header. The window checks the header, asks about the
// "Chưa quyết toán" mark and hands the header and lines to the windowless
// writer (budgetsave.h), which stores them in one transaction.
#include "budget/frmNSCD.h"
#include "budget/gridcolumns.h"

#include "budget/budgetsave.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

struct WaitCursor {
    WaitCursor() { shell::waitCursor(true); }
    ~WaitCursor() { shell::waitCursor(false); }
};

} // namespace

// The header boxes and the fields they hold.
QList<std::pair<QLineEdit*, QString>> frmNSCD::headerBoxes() const
{
    return {{Mloaibaocao, QStringLiteral("Loaibaocao")},   {Txttendonvi, QStringLiteral("Tendonvi")},
            {Txtmadonvi, QStringLiteral("madonvi")},       {Txtmatt, QStringLiteral("matt")},
            {Txtidphongban, QStringLiteral("IDphongban")}, {TxtloaiTS, QStringLiteral("loaits")},
            {Txtkybaocao, QStringLiteral("Kybaocao")},     {Txtloaidonvi, QStringLiteral("Loaidonvi")},
            {Txtkhoidonvi, QStringLiteral("Khoidonvi")},   {TxttencaptrenTT, QStringLiteral("TencaptrenTT")},
            {TxtTendonvicap2, QStringLiteral("Tendonvicap2")}, {TxtTendonvicap3, QStringLiteral("Tendonvicap3")},
            {Txtnhanxet, QStringLiteral("Nhanxet")},       {Txtthuyetminh, QStringLiteral("Thuyetminh")}};
}

void frmNSCD::cmdUpdate_Click()
{
    SharedState& g = G();
    if (!isEntering(windowMode()))
        return;
    WaitCursor wait;
    const bool editing = windowMode() == WindowMode::Edit;
    const QString title = Txtloaibaocao->text();
    const bool landscapeReport = mDraft.landscape();
    DocThongTinDonVi();
    mLastMessage.clear();

    // The header checks; the stored name is the unit's from here on.
    budget::HeaderCheckInput h;
    h.book = mDraft.book;
    h.mode = mDraft.mode;
    h.title = mDraft.kindTitle();
    h.period = Txtkybaocao->text();
    h.unitName = Mtxttendonvi->text();
    h.storedName = Txttendonvi->text();
    h.unitKind = Txtloaidonvi->text();
    h.ownName = mDraft.unit.unitName;
    h.editingId = editing ? currentId() : 0;
    const QString msg = budget::checkReportHeader(mRun->finance, g.gRsPhongBan, h);
    Txttendonvi->setText(Mtxttendonvi->text());
    if (!msg.isEmpty()) {
        notify(msg, NoticeKind::Ok);
        return;
    }
    // A cell still being typed reaches its line.
    if (mLuoiHienHanh && mLuoiHienHanh->cellEditor() && !mLuoiHienHanh->commitEdit())
        return;
    // The line is written as leaving it would write it, so that its totals
    // and group lines follow it before the save reads them.
    if (!writePendingLine()) {
        notify(budget::saveFailedMessage(), NoticeKind::Ok);
        return;
    }
    if (mDuLieuHienHanh && !mDuLieuHienHanh->updateRecord()) {
        notify(budget::saveFailedMessage(), NoticeKind::Ok);
        return;
    }
    // The settlement against the accounts; "yes" goes back to the report.
    if (mKhongHoi == 0 && !checkPostingsBeforeSave())
        return;

    // The "Chưa quyết toán" mark: asked first, written with the report.
    qint64 mark = Txtidphongban->text().trimmed().toLongLong();
    if (!editing) {
        if (CheckDaduyet->isChecked())
            mark = budget::tempPeriodCode(Txtkybaocao->text());
    } else if (!landscapeReport && mDraft.enteredBook()) {
        if (!CheckDaduyet->isChecked()) {
            mark = 0;
        } else if (mark == 0) {
            if (notify(QStringLiteral("Có thực sự muốn đánh dấu 'Chưa quyết toán' cho báo cáo này không ?"),
                         NoticeKind::YesNo) == QLatin1String("yes"))
                mark = budget::tempPeriodCode(Txtkybaocao->text());
        } else if (notify(QStringLiteral("Có muốn bỏ dấu 'Chưa quyết toán' cho báo cáo này không ?"),
                            NoticeKind::YesNo) == QLatin1String("yes")) {
            mark = 0;
        }
    }

    budget::ReportToSave r;
    r.book = mDraft.book;
    r.edit = editing;
    r.id = editing ? currentId() : 0;
    r.title = mDraft.kindTitle();
    r.unitName = Mtxttendonvi->text();
    // The header row as it stands (fields the unit choice wrote), then the
    // boxes over it: one entry per column, whatever the letter case of its
    // name, so that the period or kind chosen is the one stored.
    auto put = [&r](const QString& field, const QVariant& value) {
        for (auto it = r.header.begin(); it != r.header.end();)
            it = it.key().compare(field, Qt::CaseInsensitive) == 0 ? r.header.erase(it) : std::next(it);
        r.header.insert(field, value);
    };
    const db::Recordset head = Data1.recordset();
    for (const QString& f : head.fieldNames())
        if (f.compare(QLatin1String("tendonvimoi"), Qt::CaseInsensitive) != 0)
            put(f, Data1.value(f));
    for (const auto& [box, field] : headerBoxes())
        put(field, box->text());
    put(QStringLiteral("Loaibaocao"), title);
    put(QStringLiteral("Tendonvi"), Mtxttendonvi->text());
    put(QStringLiteral("IDphongban"), mark);
    if (landscapeReport) {
        r.scratchRows = mBangNgangTam;
        r.storedRows = mBangNgang;
    }
    r.period = Txtkybaocao->text();
    r.ownName = mDraft.unit.unitName;
    r.closingByCode = Optionmadonvi->isChecked();
    const budget::BudgetSaveResult k = budget::saveReport(mRun.get(), r);
    mSaveFailed = !k.ok;
    if (!k.ok) {
        // Nothing was written: the window stays as it was, with what was typed.
        notify(k.message.isEmpty() ? budget::saveFailedMessage() : k.message, NoticeKind::Ok);
        return;
    }

    // Back to view mode on the saved report.
    mIdBaoCao = QStringLiteral(" ") + QString::number(k.id);
    g.gIdBanGhiCu = qint32(k.id);
    g.gSqlDsPhongBanNSCD.clear();
    Txtidphongban->setText(QString::number(mark));
    Data1.updateControls();
    mDraft.mode = WindowMode::View;
    if (editing)
        Data1.requery();
    else
        reopenList(mNguonDanhSach);
    if (g.gIdBanGhiCu > 0 && Data1.recordCount() > 0)
        findReport(g.gIdBanGhiCu);
    Data1_Reposition();
    if (mDuLieuHienHanh)
        mDuLieuHienHanh->updateControls();
    DatCheDoNhap(WindowMode::View);
    NapDanhMucLoaiBaoCao();
    NapHopDieuKienLoc();
    NapTinhNganhLoc();
    // The own unit's closing voucher was written with the report.
    if (!k.closingMessage.isEmpty())
        notify(k.closingMessage, NoticeKind::Ok);
    carrymark::tell(mRun.get(), k.staleCarry, QStringLiteral("Chứng từ kết chuyển vừa lập"), mNotices);
    // A consolidated S84 book's closing vouchers were written with it: the
    // closing shows how that went.
    if (k.bookClosing && sMakeS84ClosingEntries) {
        mClosingOnSave = k.bookClosing;
        sMakeS84ClosingEntries(this, true);
    }
}

bool frmNSCD::checkPostingsBeforeSave()
{
    sharePeriod(G(), KhoangThoiGian(Txtkybaocao->text(), mRun->year));
    budget::PostingCheckInput k;
    k.book = mDraft.book;
    k.title = mDraft.kindTitle();
    k.period = Txtkybaocao->text();
    k.unitName = Mtxttendonvi->text();
    k.storedName = Txttendonvi->text();
    k.ownName = mDraft.unit.unitName;
    if (mDraft.landscape())
        k.scratchRows = mBangNgangTam;
    double m43 = mTongMuc43, m44 = mTongMuc44;
    const QString verdict = budget::checkAccountingFigures(mRun.get(), k, &m43, &m44);
    mTongMuc43 = m43;
    mTongMuc44 = m44;
    if (verdict.isEmpty()) {
        mLastMessage.clear(); // figures that agree leave no word standing
        return true;
    }
    return notify(budget::postingCheckQuestion(verdict), NoticeKind::YesNo) != QLatin1String("yes");
}

void frmNSCD::TinhLaiTatCaBaoCao()
{
    if (windowMode() != WindowMode::View || Data1.recordCount() == 0)
        return;
    Data1.moveLast();
    Data1.moveFirst();
    const int n = Data1.recordCount();
    for (int pos = 0; pos < n && pos < Data1.recordCount(); ++pos) {
        Data1.setAbsolutePosition(pos);
        if (budget::isLandscapeKind(budget::kindCodeOf(Data1.text(QStringLiteral("loaibaocao")))))
            continue;
        cmdsua_Click();
        // Lines that could not be loaded end the run (the edit was given up).
        if (windowMode() != WindowMode::Edit)
            break;
        mSaveFailed = false;
        cmdUpdate_Click();
        const bool saveFailed = mSaveFailed;
        // A refused report is left as it was saved.
        if (windowMode() == WindowMode::Edit)
            cmdsua_Click();
        if (saveFailed)
            break;
        repaint();
    }
}

void frmNSCD::Combotenloaibaocao_Click()
{
    const QString chosen = Combotenloaibaocao->currentText();
    if (windowMode() == WindowMode::Edit) {
        Txtloaibaocao->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (windowMode() != WindowMode::New) {
        if (Data1.recordCount() == 0) {
            Txtloaibaocao->setText(chosen);
            HienLuoiTheoTen(mTenLuoiHienHanh, false);
            return;
        }
        if (!vntext::equalNoCase(chosen, Txtloaibaocao->text()) && Data1.absolutePosition() >= 0) {
            const qint64 id = currentId();
            const QString t = chosen.trimmed();
            if (!Data1.findFirst([&t](const db::RowRef& row) {
                    return vntext::equalNoCase(row.text(QStringLiteral("loaibaocao")), t);
                }))
                findReport(id);
        }
    } else {
        mChuoiGhiNho = Txtloaibaocao->text();
        if (vntext::equalNoCase(chosen, Txtloaibaocao->text())) {
            Mtxttendonvi->setFocus(Qt::OtherFocusReason);
            return;
        }
        Txtloaibaocao->setText(chosen);
        if (budget::startsWithWholeYear(mDraft.kind) && Txtkybaocao->text().isEmpty()) {
            Txtkybaocao->setText(QStringLiteral("Cả năm"));
            Data1.setDataChanged(Txtkybaocao, true);
        }
        if (mDraft.enteredBook() && !chosen.isEmpty() && !Txtkybaocao->text().isEmpty() &&
            !Mtxttendonvi->text().isEmpty()) {
            mLastMessage.clear();
            const QString dup = budget::KiemTraTrungBaoCao(mRun->finance, chosen, Txtkybaocao->text(),
                                                           Mtxttendonvi->text());
            if (!dup.isEmpty()) {
                Txtloaibaocao->setText(mChuoiGhiNho);
                notify(dup, NoticeKind::Ok);
                Mtxttendonvi->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (!loadLinesAndChooseGrid()) {
            cmdAdd_Click(); // the new report is given up
            return;
        }
        if (mDraft.enteredBook() && !Txtloaibaocao->text().isEmpty() && !Txtkybaocao->text().isEmpty() &&
            !Mtxttendonvi->text().isEmpty())
            TrichSoLieuKyTruoc(budget::kPrefillAll);
    }
    if (mLuoiHienHanh) {
        if (mLuoiHienHanh == DBGridchitietTSCD) {
            mLuoiHienHanh->setCol(budget::unitassetcols::Number);
            mLuoiHienHanh->setFocus(Qt::OtherFocusReason);
        } else {
            mLuoiHienHanh->setCol(budget::kFirstTypedColumn);
        }
    }
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::Combotenkybaocao_Click()
{
    const QString chosen = Combotenkybaocao->currentText();
    mChuoiGhiNho = Txtkybaocao->text();
    if (vntext::equalNoCase(chosen, Txtkybaocao->text()))
        return;
    Txtkybaocao->setText(chosen);
    Data1.setDataChanged(Txtkybaocao, true);
    if (mDraft.enteredBook() && !Mtxttendonvi->text().isEmpty() && !Txtloaibaocao->text().isEmpty()) {
        mLastMessage.clear();
        const QString dup = budget::KiemTraTrungBaoCao(mRun->finance, Txtloaibaocao->text(), chosen, Mtxttendonvi->text(),
                                                       windowMode() == WindowMode::Edit ? currentId() : 0);
        if (!dup.isEmpty()) {
            Txtkybaocao->setText(mChuoiGhiNho);
            notify(dup, NoticeKind::Ok);
            Txtkybaocao->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (inEntryMode() && !Mtxttendonvi->text().isEmpty() && !Txtloaibaocao->text().isEmpty())
        TrichSoLieuKyTruoc(budget::kPrefillAll);
}
