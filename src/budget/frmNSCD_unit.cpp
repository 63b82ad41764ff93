// The unit of the report header: the unit name box (its focus handlers, the
// abbreviation or code typed into it, the F5 lookup), the choice of a unit
// for the report being entered, the unit-name search of the register in view
// mode, and the own unit's header with its number of full-time officials.
#include "budget/frmNSCD.h"

#include "budget/budgetsave.h"
#include "budget/budgetunit.h"
#include "lookup/lookuprequest_ui.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/sortcode.h"

#include <QtWidgets/QLineEdit>

namespace {

const QString kUnitBoxName = QStringLiteral("Mtxttendonvi");

} // namespace

bool frmNSCD::inEntryMode() const
{
    return isEntering(windowMode());
}

void frmNSCD::Mtxttendonvi_GotFocus()
{
    mTextOnEntry = kUnitBoxName + Mtxttendonvi->text();
    Mtxttendonvi->setSelection(0, int(Mtxttendonvi->text().trimmed().size()));
    mViTriVaoTenDonVi = Data1.absolutePosition();
}

void frmNSCD::Mtxttendonvi_LostFocus()
{
    SharedState& g = G();
    // The lookup, not the user, fills the box; or another report came up
    // while the box had the focus.
    if (mChuoiGhiNho == QLatin1String("F5") || Data1.absolutePosition() != mViTriVaoTenDonVi) {
        mChuoiGhiNho.clear();
        mViTriVaoTenDonVi = Data1.absolutePosition();
        return;
    }
    if (kUnitBoxName + Mtxttendonvi->text() == mTextOnEntry)
        return;
    // An abbreviation or a code before the caret becomes its unit's name.
    const budget::ChosenUnit u = budget::unitByAbbreviation(g.gRsPhongBan, Mtxttendonvi->text(),
                                                         Mtxttendonvi->cursorPosition());
    std::optional<lookup::Pick> chosen;
    if (u.found && !u.name.isEmpty()) {
        expandAbbreviationIn(Mtxttendonvi, keys::Forced, g.gRsPhongBan, QStringLiteral("tenphongban"),
                             QStringLiteral("Maphongban"));
        mTextOnEntry = kUnitBoxName + Mtxttendonvi->text();
        // The unit is chosen when its abbreviation or code was expanded.
        if (g.gDaThayDoi) {
            chosen = lookup::Pick{};
            chosen->second = u.name;
            chosen->third = u.kind;
            chosen->fourth = u.block;
            chosen->code = u.code;
            chosen->sortKey = u.sortKey;
        }
    }
    ChonDonViBaoCao(chosen);
    DienThongTinDonViMinh();
}

void frmNSCD::ChonDonViBaoCao(const std::optional<lookup::Pick>& chosen)
{
    if (!inEntryMode()) {
        // View mode: the box searches the register by unit-name words.
        const QString typed = Mtxttendonvi->text();
        mChuoiGhiNho = budget::findUnitByTyping(typed);
        if (Data1.recordCount() > 0) {
            const int previousPosition = Data1.absolutePosition();
            const QString words = mChuoiGhiNho;
            const bool replaced = !words.isEmpty() && Data1.findFirst([&words](const db::RowRef& r) {
                return budget::hasWords(r.text(QStringLiteral("tendonvi")), words);
            });
            if (!replaced) {
                if (previousPosition >= 0 && Data1.absolutePosition() != previousPosition)
                    Data1.setAbsolutePosition(previousPosition);
                mChuoiGhiNho.clear();
            }
        } else {
            mChuoiGhiNho.clear();
        }
        mViTriVaoTenDonVi = Data1.absolutePosition();
        Mtxttendonvi->setText(Data1.recordCount() > 0 ? Data1.text(QStringLiteral("Tendonvi")) : QString());
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
        mTextOnEntry = kUnitBoxName + typed;
        return;
    }
    if (!chosen)
        return;
    const bool enteredBook = mDraft.enteredBook();
    const QString ten = Mtxttendonvi->text();
    if (enteredBook && !Txtloaibaocao->text().isEmpty() && !Txtkybaocao->text().isEmpty() && !ten.isEmpty()) {
        const QString dup = budget::KiemTraTrungBaoCao(mRun->finance, Txtloaibaocao->text(), Txtkybaocao->text(), ten,
                                                       windowMode() == WindowMode::Edit ? currentId() : 0);
        mLastMessage = dup; // a unit the check lets through leaves no word standing
        if (!dup.isEmpty()) {
            // The header keeps the unit it had.
            Mtxttendonvi->setText(Txttendonvi->text());
            mTextOnEntry = kUnitBoxName + Mtxttendonvi->text();
            notify(dup, NoticeKind::Ok);
            Mtxttendonvi->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const std::pair<QLineEdit*, QString> headerValues[] = {{Txttendonvi, ten},
                                                  {Txtloaidonvi, chosen->third},
                                                  {Txtkhoidonvi, chosen->fourth},
                                                  {Txtmadonvi, chosen->code},
                                                  {Txtmatt, chosen->sortKey}};
    for (const auto& [box, text] : headerValues) {
        box->setText(text);
        Data1.setDataChanged(box, true);
    }
    if (!enteredBook)
        return;
    // The prefill from earlier figures is for the portrait estimates and
    // settlements only (the estimates with no task words, the settlements
    // with "dutoan-sodu-muc4344-luyke").
    static const QStringList kPrefillGrids = {QStringLiteral("DBGridquyettoan"), QStringLiteral("DBGridquyettoanDVSN"),
                                           QStringLiteral("DBGridtonghopquyettoan"), QStringLiteral("DBGriddutoan"),
                                           QStringLiteral("DBGridtonghopdutoan")};
    if (!mLuoiHienHanh || !kPrefillGrids.contains(mLuoiHienHanh->objectName(), Qt::CaseInsensitive) || ten.isEmpty() ||
        Txtloaibaocao->text().isEmpty() || Txtkybaocao->text().isEmpty())
        return;
    mKhoaTrichSoLieu.clear();
    const QString n = mLuoiHienHanh->objectName();
    const bool isEstimate = n.compare(QLatin1String("DBGriddutoan"), Qt::CaseInsensitive) == 0 ||
                         n.compare(QLatin1String("DBGridtonghopdutoan"), Qt::CaseInsensitive) == 0;
    TrichSoLieuKyTruoc(isEstimate ? budget::PrefillTasks(0) : budget::kPrefillAll);
}

void frmNSCD::DienThongTinDonViMinh()
{
    if (!inEntryMode())
        return;
    DocThongTinDonVi();
    if (mDraft.unit.unitName.isEmpty() || !vntext::equalNoCase(Mtxttendonvi->text(), mDraft.unit.unitName))
        return;
    Mtxttendonvi->setText(mDraft.unit.unitName);
    mTextOnEntry = kUnitBoxName + mDraft.unit.unitName;
    const std::pair<QLineEdit*, QString> headerValues[] = {{Txttendonvi, mDraft.unit.unitName},
                                                  {TxttencaptrenTT, mDraft.unit.upperLevel},
                                                  {TxtTendonvicap2, mDraft.unit.provinceOrBranch},
                                                  {TxtTendonvicap3, mDraft.unit.district},
                                                  {Txtloaidonvi, mDraft.unit.unitKind}};
    for (const auto& [box, text] : headerValues) {
        box->setText(text);
        Data1.setDataChanged(box, true);
    }
    if (mDuLieuHienHanh != &DataChitieuNSCD)
        return;
    budget::LineContext lc = currentLineContext();
    if (budget::writeStaffCount(lc, mDraft.unit.unitKind, mDraft.unit.staffCount))
        DataChitieuNSCD.reread();
    if (mLuoiHienHanh)
        mLuoiHienHanh->viewport()->update();
}

void frmNSCD::openUnitLookup()
{
    const QString t = Mtxttendonvi->text();
    if (!t.isEmpty())
        mChuoiTam = QStringLiteral("tenphongban like '*") + budget::patternAsTyped(LamSachChuoi(t)) + QStringLiteral("*'");
    mChuoiGhiNho = QStringLiteral("F5");
    const auto p = MoBangTraCuu(mRun, QStringLiteral("bangphongban"),
                                windowMode() == WindowMode::View ? QStringLiteral("dadung") : QStringLiteral("bangthamkhao"),
                                mChuoiTam, QString(), QString(), this, Mtxttendonvi);
    if (!p) {
        mChuoiGhiNho.clear();
        return;
    }
    Mtxttendonvi->setText(p->second);
    mChuoiGhiNho.clear();
    ChonDonViBaoCao(p);
    if (inEntryMode())
        mTextOnEntry = kUnitBoxName + Mtxttendonvi->text();
}
