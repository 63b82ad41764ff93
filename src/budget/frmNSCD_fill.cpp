// The accounting-data command of the budget report window ("&Dữ liệu KT" in
// the input book): the header checks and questions, then the own unit's
// identity in the header and the report's lines filled from the year's
// accounts by the windowless fill (budget/budgetfill.h), shown in the kind's
// grid. Every refusal and every question comes before anything is written,
// so a refusal or a "Không" leaves header and lines as they were.
#include "budget/budgetfill.h"
#include "core/linebreak.h"
#include "budget/budgetamounts.h"
#include "budget/frmNSCD.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

bool blank(const QLineEdit* e)
{
    return e->text().trimmed().isEmpty();
}

bool like(const QString& text, std::initializer_list<const char16_t*> patterns)
{
    for (const char16_t* p : patterns)
        if (vntext::jetLikeMatch(QStringView(p), text))
            return true;
    return false;
}


// The unit-type check of the kinds filled from the accounts: the message
// when the own unit's type does not suit the kind, "" when it does.
QString unitKindMismatch(budget::KindCode kind, const QString& unitKind)
{
    using K = budget::KindCode;
    if (budget::isOneOf(kind, {K::B08, K::B08c}) && !like(unitKind, {u"C? quan*", u"Kevarra*"}))
        return QStringLiteral("Đây là mẫu biểu tổng hợp quyết toán dùng cho các CĐ cấp trên cơ sở.") + kCrLf +
               QStringLiteral("Cần mở thực đơn 'Nạp sửa thông tin chung', đặt lại ô 'Loại đơn vị' là cơ quan CĐ tỉnh "
                              "ngành hoặc quận huyện mới dùng mẫu báo cáo này được!");
    if (budget::isOneOf(kind, {K::B07, K::B07b}) && !like(unitKind, {u"C? s? *", u"Doanh nghi?p*", u"Nghi?p ?o?n*"}))
        return QStringLiteral("Đây là mẫu biểu quyết toán dùng cho các CĐ cơ sở.") + kCrLf +
               QStringLiteral("Cần mở thực đơn 'Nạp sửa thông tin chung', đặt lại ô 'Loại đơn vị' là cơ sở HCSN hoặc "
                              "là doanh nghiệp mới dùng mẫu báo cáo này được!");
    // The built-in kind "Đơn vị trực thuộc" has nothing after its last word.
    if (budget::isOneOf(kind, {K::B09, K::B08b}) && !like(unitKind, {u"??n v? tr?c thu?c*"}))
        return QStringLiteral("Đây là mẫu biểu quyết toán dùng cho các đơn vị sự nghiệp.") + kCrLf +
               QStringLiteral("Cần mở thực đơn 'Nạp sửa thông tin chung', đặt lại ô 'Loại đơn vị' là đơn vị trực "
                              "thuộc quận huyện, tỉnh ngành hoặc trực thuộc Kevarra mới dùng mẫu báo cáo này được!");
    return QString();
}

} // namespace

void frmNSCD::connectFetchCommands()
{
    connect(Cmdcapnhatdulieu, &QPushButton::clicked, this, &frmNSCD::Cmdcapnhatdulieu_Click);
}

void frmNSCD::Cmdcapnhatdulieu_Click()
{
    SharedState& g = G();
    update();
    DocThongTinDonVi();
    using K = budget::KindCode;
    const K kind = mDraft.kind;
    const bool enteredBook = mDraft.enteredBook();
    const QString unitLabel = mDraft.unit.unitName;

    // Header checks; the first that fails is shown.
    QString errorText;
    if (blank(Txtloaibaocao))
        errorText = QStringLiteral("Cần chọn loại báo cáo trước.");
    else if (blank(Txtkybaocao))
        errorText = QStringLiteral("Cần chọn kỳ báo cáo trước.");
    else if (unitLabel.trimmed().isEmpty())
        errorText = QStringLiteral("Phải điền tên đơn vị dùng phần mềm trong thực đơn 'Nạp sửa thông tin chung về đơn vị' "
                             "trước !");
    else if (!enteredBook && kind == K::B07 && blank(Txttendonvi))
        errorText = QStringLiteral("Phải điền tên đơn vị cần tổng hợp báo cáo quyết toán !");
    else if (budget::isOneOf(kind, {K::B15c, K::B08c}) && !like(mDraft.unit.unitKind, {u"Kevarra*"}))
        errorText = QStringLiteral("Phải chọn loại đơn vị trong thông tin hệ thống là 'Kevarra' mới được dùng loại "
                             "báo cáo này!");
    if (!errorText.isEmpty()) {
        notify(errorText, NoticeKind::Ok);
        return;
    }

    if (enteredBook) {
        // Another unit's report.
        const QString onlyForOwnUnit = QStringLiteral("Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng "
                                               "phần mềm này là '") +
                                unitLabel + u'\'';
        const QString typed = Mtxttendonvi->text().trimmed();
        if (!typed.isEmpty() && typed != unitLabel) {
            if (windowMode() == WindowMode::New) {
                if (notify(onlyForOwnUnit + kCrLf + QStringLiteral("Có muốn tiếp tục lập báo cáo cho ") + unitLabel +
                                 QStringLiteral(" không?"),
                             NoticeKind::YesNo) == QLatin1String("no"))
                    return;
            } else if (windowMode() == WindowMode::Edit) {
                notify(onlyForOwnUnit + kCrLf +
                             QStringLiteral("Đối với các báo cáo của đơn vị cấp dưới cần đưa con trỏ vào cột quyết "
                                            "toán và gõ phím F5 để cập nhật số liệu kế toán!"),
                         NoticeKind::Ok);
                if (mLuoiHienHanh)
                    mLuoiHienHanh->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }

    // What the input book does with the kind, checked before anything is
    // written: the unit type the header is about to take, the period.
    const bool fillsFigures = enteredBook && budget::fillsFromAccounts(kind);
    if (enteredBook && !fillsFigures && !budget::isOneOf(kind, {K::B14, K::B15})) {
        notify(QStringLiteral("Không trích dữ liệu kế toán cho loại báo cáo này!"), NoticeKind::Ok);
        return;
    }
    if (fillsFigures) {
        errorText = unitKindMismatch(kind, mDraft.unit.unitKind);
        if (errorText.isEmpty()) {
            const ReportPeriod period = KhoangThoiGian(Txtkybaocao->text(), mRun->year);
            sharePeriod(G(), period);
            if (!period.known())
                errorText = QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!");
        }
        if (!errorText.isEmpty()) {
            notify(errorText, NoticeKind::Ok);
            return;
        }
        if (windowMode() == WindowMode::Edit && mDuLieuHienHanh && mDuLieuHienHanh->recordCount() > 0
            && notify(QStringLiteral("Các số liệu hiện có của báo cáo này sẽ bị xoá và máy tính sẽ nhập lại các "
                                       "số liệu lấy từ phần kế toán. Có tiếp tục không ?"),
                        NoticeKind::YesNo) == QLatin1String("no"))
            return;
    }

    // The line being edited is written first.
    if (mDuLieuHienHanh)
        mDuLieuHienHanh->updateRecord();

    // The own unit's identity, unless a consolidated report names another.
    if (enteredBook || blank(Txttendonvi) || Txttendonvi->text() == unitLabel) {
        const std::pair<QLineEdit*, QString> headerBoxes[] = {
            {Txttendonvi, unitLabel},           {Mtxttendonvi, unitLabel},
            {TxttencaptrenTT, mDraft.unit.upperLevel}, {TxtTendonvicap2, mDraft.unit.provinceOrBranch},
            {TxtTendonvicap3, mDraft.unit.district},  {Txtloaidonvi, mDraft.unit.unitKind},
        };
        for (const auto& [box, text] : headerBoxes) {
            box->setText(text);
            Data1.setDataChanged(box, true);
        }
    }
    if (!enteredBook) {
        TongHopBaoCaoCapDuoi(mDraft.kindTitle());
        return;
    }
    if (!fillsFigures) {
        // B14- and B15-: the own unit's identity and its one value line.
        fillInfoAndAccumulated(false);
        return;
    }

    update();
    budget::FillInput in;
    in.title = mDraft.kindTitle();
    in.period = Txtkybaocao->text();
    in.headerKind = Txtloaidonvi->text();
    in.unitName = Mtxttendonvi->text();
    in.ownKind = mDraft.unit.unitKind;
    in.book = mDraft.book;
    in.mode = mDraft.mode;
    in.rateKP = g.gTyLeNopKP;
    in.rateDP = g.gTyLeNopDP;
    // The earlier figures (estimate, cumulative and opening) join the fill
    // inside its transaction, the cumulative column replaced without asking.
    const budget::FillResult r = budget::fillWithEarlierFigures(mRun.get(), in, prefillInput(0));
    if (!r.ok) {
        notify(r.message, NoticeKind::Ok);
        return;
    }
    if (r.task != budget::LineTask::None)
        mDraft.task = r.task;
    if (r.period != Txtkybaocao->text()) {
        Txtkybaocao->setText(r.period);
        Data1.setDataChanged(Txtkybaocao, true);
    }
    showFilledRows();
    fillInfoAndAccumulated(true);
}

void frmNSCD::showFilledRows()
{
    forms::DataView& v = DataChitieuNSCD;
    v.setDatabase(mRun->work);
    v.setRecordsetType(forms::DataView::Type::Dynaset);
    v.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->work.qualify(QStringLiteral("chitieuNSCDtemp")) +
                      QStringLiteral(" ORDER BY ") + budget::lineOrder(mDraft.kind));
    v.refresh();
    mDuLieuHienHanh = &v;
    if (mLuoiHienHanh) {
        mLuoiHienHanh->setFocus(Qt::OtherFocusReason);
        mLuoiHienHanh->viewport()->update();
    }
}

void frmNSCD::fillInfoAndAccumulated(bool accumulated)
{
    // The own unit's identity and its value line.
    DienThongTinDonViMinh();
    // After a fill, the cumulative column of the earlier data, replaced
    // without asking.
    if (!accumulated)
        return;
    mNoQuestionOnce = true;
    mKhoaTrichSoLieu.clear();
    TrichSoLieuKyTruoc(budget::PrefillTasks(budget::PrefillTask::Accumulated));
}
