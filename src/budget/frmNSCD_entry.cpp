// Starting and abandoning a new budget report in the report window, the
// "Chưa quyết toán" box, and the load of a report's lines into the scratch
// tables of the work database. The scratch header and lines are made by the
// windowless loader (budgettemplates.h); the window points its data views at
// them and keeps what it needs to return to the report of before.
#include "budget/frmNSCD.h"

#include "budget/budgettemplates.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

const QString kCancelEntry = QStringLiteral("&Huỷ nhập");
const QString kCancelEdit = QStringLiteral("&Huỷ sửa");

} // namespace

void frmNSCD::connectEntryCommands()
{
    connect(cmdAdd, &QPushButton::clicked, this, &frmNSCD::cmdAdd_Click);
    connect(cmdsua, &QPushButton::clicked, this, &frmNSCD::cmdsua_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmNSCD::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmNSCD::cmdDelete_Click);
    connect(Combotenloaibaocao, &QComboBox::activated, this, &frmNSCD::Combotenloaibaocao_Click);
    connect(Combotenkybaocao, &QComboBox::activated, this, &frmNSCD::Combotenkybaocao_Click);
    connect(CheckDaduyet, &QCheckBox::clicked, this, &frmNSCD::CheckDaduyet_Click);
    connectCellRules();
}

void frmNSCD::setStatusColors(const QColor& text, const QColor& back)
{
    for (QLabel* l : {lbltrangthai, Lbltrangthai1}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, text);
        l->setPalette(p);
    }
}

void frmNSCD::CheckDaduyet_Click()
{
    // In view mode the box only shows whether the report stands for a unit
    // that has not settled; with no report on show it stays unticked.
    if (isEntering(windowMode()))
        return;
    CheckDaduyet->setChecked(Txtidphongban->text().trimmed().toLongLong() != 0);
}

void frmNSCD::cmdAdd_Click()
{
    SharedState& g = G();
    const bool enteredBook = mDraft.enteredBook();
    if (cmdAdd->text() == kCancelEntry) {
        // 1. Pending rows of the header and of the lines are dropped.
        Data1.updateControls();
        if (mDuLieuHienHanh)
            mDuLieuHienHanh->updateControls();
        // 2. The list as it was, with its filter.
        reopenList(mNguonDanhSach);
        // 3.-4. Back on the report of before, or on the last one.
        mDraft.mode = WindowMode::View;
        if (Data1.recordCount() > 0 && g.gIdBanGhiCu >= 1)
            findReport(g.gIdBanGhiCu);
        Data1_Reposition();
        // 5.
        DatCheDoNhap(WindowMode::View);
        return;
    }

    // 1. Default kind.
    const bool bookEmpty = Data1.recordCount() == 0;
    if (Txtloaibaocao->text().trimmed().isEmpty()) {
        if (bookEmpty) {
            if (enteredBook)
                Txtloaibaocao->setText(budget::kindTitle(1));
            else
                Txtloaibaocao->setText(mRun->unit.grassroots ? budget::kindTitle(27) : budget::kindTitle(2));
        } else {
            notify(QStringLiteral("Phải chọn loại báo cáo cho báo cáo mới"), NoticeKind::Ok);
            Txtloaibaocao->setFocus(Qt::OtherFocusReason);
        }
    }
    // 2.
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
    Mtxttendonvi->clear();
    // 3.-4. The report of before.
    const bool hasReport = !bookEmpty && Data1.absolutePosition() >= 0;
    g.gIdBanGhiCu = hasReport ? qint32(currentId()) : 0;
    mBaoCaoTruoc = {};
    if (hasReport) {
        mBaoCaoTruoc.khoidonvi = Data1.text(QStringLiteral("khoidonvi"));
        mBaoCaoTruoc.kybaocao = Data1.text(QStringLiteral("kybaocao"));
        mBaoCaoTruoc.loaibaocao = Data1.text(QStringLiteral("loaibaocao"));
        mBaoCaoTruoc.loaidonvi = Data1.text(QStringLiteral("loaidonvi"));
        mBaoCaoTruoc.tendonvi = Data1.text(QStringLiteral("tendonvi"));
        mBaoCaoTruoc.tencaptrenTT = Data1.text(QStringLiteral("tencaptrenTT"));
        mBaoCaoTruoc.Tendonvicap2 = Data1.text(QStringLiteral("Tendonvicap2"));
        mBaoCaoTruoc.Tendonvicap3 = Data1.text(QStringLiteral("Tendonvicap3"));
        mBaoCaoTruoc.matt = Data1.text(QStringLiteral("matt"));
        mBaoCaoTruoc.Madonvi = Data1.text(QStringLiteral("Madonvi"));
    }
    // 5. Status and mode.
    lbltrangthai->setText(enteredBook ? QStringLiteral("Nhập báo cáo mới") : QStringLiteral("Tổng hợp báo cáo mới"));
    setStatusColors(QColor(255, 255, 0), QColor(255, 0, 0));
    mDraft.mode = WindowMode::New;
    // 6. The commands of new mode.
    cmdAdd->setText(kCancelEntry);
    cmdAdd->setEnabled(true);
    cmdUpdate->setEnabled(true);
    Cmdcapnhatdulieu->setEnabled(true);
    for (QPushButton* b : {cmdsua, cmdclose, Cmdin, Cmdchuyenchedo, cmdchon, Cmdnhapfile, Cmdxuatfile})
        b->setEnabled(false);
    // 7.
    DatCheDoNhap(WindowMode::New);
    // 8.-9. The scratch header with one pending row, bound to the header
    // boxes; the list's source kept for the return.
    QString errorText;
    const QString scratchTableName = budget::prepareScratchHeader(mRun.get(), mDraft.book, &errorText);
    mNguonDanhSach = {Data1.recordSource(), Data1.recordSourceParams()};
    if (!scratchTableName.isEmpty()) {
        Data1.setDatabase(mRun->work);
        Data1.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->work.qualify(scratchTableName));
        Data1.refresh();
        Data1.addNew();
    } else {
        GhiLog(QStringLiteral("frmNSCD, bảng tạm đầu báo cáo : ") + errorText);
        notify(accessFailedMessage(), NoticeKind::Ok);
    }
    // 10.-11. What the new report takes of the one before.
    if (Txtloaibaocao->text().isEmpty() && !mBaoCaoTruoc.loaibaocao.isEmpty())
        Txtloaibaocao->setText(mBaoCaoTruoc.loaibaocao);
    const std::pair<QLineEdit*, QString> restoreBoxes[] = {{Txtkybaocao, mBaoCaoTruoc.kybaocao},
                                                     {TxtTendonvicap2, mBaoCaoTruoc.Tendonvicap2},
                                                     {TxtTendonvicap3, mBaoCaoTruoc.Tendonvicap3}};
    for (const auto& [box, text] : restoreBoxes) {
        box->setText(text);
        Data1.setDataChanged(box, true);
    }
    // 12.-13.
    CheckDaduyet->setChecked(false);
    if (enteredBook) {
        Mtxttendonvi->clear();
        MtxtMadonvi->clear();
    }
    // 14.-15. The kind's lines in its grid; without them the new report
    // is given up.
    if (!loadLinesAndChooseGrid()) {
        cmdAdd_Click();
        return;
    }
    // The box took the focus while the list still stood on the report of
    // before: its entry is taken again on the new report, or leaving it
    // would read as a move of the list and drop what was typed.
    if (QApplication::focusWidget() == Mtxttendonvi)
        Mtxttendonvi_GotFocus();
    else
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}

bool frmNSCD::loadLinesAndChooseGrid()
{
    if (!NapDongBaoCao()) {
        // The lines on show are another report's: the command ends here,
        // before anything could store them under this one.
        GhiLog(QStringLiteral("NapDongBaoCao : ") + mLineLoadError);
        QString which = Txtloaibaocao->text().trimmed();
        const QString unit = Mtxttendonvi->text().trimmed();
        if (!unit.isEmpty())
            which += QStringLiteral(" của ") + unit;
        notify(QStringLiteral("Không đọc được mẫu dòng của báo cáo ") + which + u'.', NoticeKind::Ok);
        return false;
    }
    ChonLuoiChiTiet(Txtloaibaocao->text(), mTenLuoiHienHanh);
    if (mLuoiHienHanh) {
        mLuoiHienHanh->setAllowUpdate(true);
        mLuoiHienHanh->setAllowDelete(mDraft.landscape());
    }
    if (windowMode() == WindowMode::New)
        showFirstLine();
    return true;
}

void frmNSCD::showFirstLine()
{
    // A grid shown again keeps the place it was scrolled to for the report
    // before: the view's move alone would leave the first line out of sight.
    if (mDuLieuHienHanh && mDuLieuHienHanh->recordCount() > 0)
        mDuLieuHienHanh->moveFirst();
    if (mLuoiHienHanh)
        mLuoiHienHanh->setFirstRow(0);
}

bool frmNSCD::NapDongBaoCao()
{
    budget::LineLoad load;
    load.title = mDraft.kindTitle();
    load.mode = mDraft.mode;
    load.book = mDraft.book;
    load.sortByCode = Optionmadonvi->isChecked();
    if (windowMode() == WindowMode::Edit) {
        load.reportId = currentId();
        mIdBaoCao = QStringLiteral(" ") + QString::number(load.reportId);
    }
    const budget::LoadedLines r = budget::NapDongBaoCao(mRun.get(), load);
    mLineLoadError = r.error;
    if (r.landscape) {
        mBangNgangTam = r.scratchTable;
        mBangNgang = r.storedTable;
        DatachitietTHSNCT.setDatabase(mRun->work);
        DatachitietTHSNCT.setRecordsetType(forms::DataView::Type::Dynaset);
        DatachitietTHSNCT.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->work.qualify(r.scratchTable));
        DatachitietTHSNCT.refresh();
        mDuLieuHienHanh = &DatachitietTHSNCT;
        return r.ok;
    }
    if (r.ok && windowMode() == WindowMode::New && budget::isOwnUnitReport(mDraft.kind)) {
        // The autonomy reports are the own unit's.
        Mtxttendonvi->setText(mDraft.unit.unitName);
        Txtloaidonvi->setText(mDraft.unit.unitKind);
        Data1.setDataChanged(Txtloaidonvi, true);
    }
    forms::DataView& v = DataChitieuNSCD;
    v.setDatabase(mRun->work);
    v.setRecordsetType(forms::DataView::Type::Dynaset);
    v.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->work.qualify(QStringLiteral("chitieuNSCDtemp")) +
                      QStringLiteral(" ORDER BY stt, id"));
    v.refresh();
    mDuLieuHienHanh = &v;
    if (v.recordCount() > 0 && r.currentLine > 0) {
        v.findFirst(QStringLiteral("id"), r.currentLine);
        const bool item22 =
            budget::dropsItem13(mDraft.kind) && v.text(QStringLiteral("masomuc")) == QLatin1String("22");
        if (item22 && mLuoiHienHanh)
            mLuoiHienHanh->setFirstRow(v.absolutePosition());
    }
    return r.ok;
}

void frmNSCD::cmdsua_Click()
{
    SharedState& g = G();
    const bool enteredBook = mDraft.enteredBook();
    if (cmdsua->text() == kCancelEdit) {
        // Nothing typed reaches the report.
        for (QLineEdit* b : {Txtkhoidonvi, Txtkybaocao, Txtloaibaocao, Txtloaidonvi, Txttendonvi, TxttencaptrenTT,
                             TxtTendonvicap2, TxtTendonvicap3})
            Data1.setDataChanged(b, false);
        mDraft.mode = WindowMode::View;
        Data1.updateControls();
        Data1_Reposition();
        if (mDuLieuHienHanh)
            mDuLieuHienHanh->updateControls();
        DatCheDoNhap(WindowMode::View);
        return;
    }
    if (Data1.recordCount() == 0)
        return;
    if (!isEntering(windowMode())) {
        lbltrangthai->setText(enteredBook ? QStringLiteral("Sửa báo cáo") : QStringLiteral("Sửa báo cáo tổng hợp"));
        setStatusColors(QColor(255, 255, 0), QColor(255, 0, 0));
        mDraft.mode = WindowMode::Edit;
        cmdsua->setText(kCancelEdit);
        cmdsua->setEnabled(true);
        cmdUpdate->setEnabled(true);
        Cmdcapnhatdulieu->setEnabled(true);
        for (QPushButton* b : {cmdAdd, cmdclose, Cmdin})
            b->setEnabled(false);
        Combotenloaibaocao->setEnabled(false);
        DatCheDoNhap(WindowMode::Edit);
        g.gIdBanGhiCu = qint32(currentId());
        if (!loadLinesAndChooseGrid()) {
            cmdsua_Click(); // the edit is given up: view mode on the report as saved
            return;
        }
    }
    if (budget::recomputedOnEdit(budget::kindCodeOf(Mloaibaocao->text())) && mDuLieuHienHanh == &DataChitieuNSCD) {
        budget::LineTask task = budget::LineTask::RecomputeLines;
        budget::LineContext lc = currentLineContext();
        const bool done = budget::TinhLaiCacDong(lc, task, QStringLiteral("tatca"), QString(), QString());
        mDraft.task = task;
        if (!done) {
            GhiLog(QStringLiteral("frmNSCD.TinhLaiCacDong : ") + lc.session->lastError());
            notify(accessFailedMessage(), NoticeKind::Ok);
        }
        DataChitieuNSCD.reread();
    }
    if (mLuoiHienHanh)
        mLuoiHienHanh->viewport()->update();
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}
