/*
 * Assembles the RunContext from the shared state and keeps the holders of copies up to date.
 * RunContext::of takes the unit's names from a one-entry cache, which reloadUnitInfo marks stale.
 * Each KeptRunContext lists itself while it lives, so refreshAll can overwrite its copy. To spread
 * changed names, call reloadUnitInfo, then of, then refreshAll with the result. The cache and the
 * list are process-wide and have no lock.
 */
#include "core/runcontext.h"

#include "core/globals.h"
#include "platform/db/recordset.h"

#include <utility>
#include <vector>

namespace {
// The pointers are not owned. Built on first use, the list outlives a static KeptRunContext, whose
// constructor calls this before it finishes.
std::vector<KeptRunContext*>& kept()
{
    static std::vector<KeptRunContext*> all;
    return all;
}
} // namespace

namespace {
// The unit's names as last read, with what they were read from: read again
// only when told they may have changed (reloadUnitInfo) or when the run is on
// other files.
struct KeptUnitNames {
    bool valid = false;
    // Compared by address only, to notice another connection; it is not dereferenced.
    const db::Session* session = nullptr;
    QString referencePath;
    UnitInfo info;
};

KeptUnitNames& keptNames()
{
    static KeptUnitNames k;
    return k;
}

// readUnitNames; false when the reference file could not be read (the names
// are then read again at the next opening).
bool readNames(const db::Database& reference, const QString& financePath, UnitInfo& info)
{
    // Names that belong to another finance file are dropped, but the five settings survive, since
    // the table read below does not supply them.
    if (info.financeFile.compare(financePath, Qt::CaseInsensitive) != 0) {
        UnitInfo fresh;
        fresh.fullStyle = info.fullStyle;
        fresh.grassroots = info.grassroots;
        fresh.serviceUnit = info.serviceUnit;
        fresh.commonUnit = info.commonUnit;
        fresh.manyFunds = info.manyFunds;
        info = fresh;
        info.financeFile = financePath;
    }
    if (!reference.isOpen())
        return false;
    // An open file without the table, or with an empty one, counts as read, so RunContext::of does
    // not look again until a reload or a change of file.
    if (!reference.hasTable(QStringLiteral("thongtinchung")))
        return true;
    db::Recordset rs = db::Recordset::snapshot(*reference.session(), QStringLiteral("SELECT * FROM ") +
                                                                         reference.qualify(QStringLiteral("thongtinchung")));
    if (!rs.ok())
        return false;
    if (rs.recordCount() == 0)
        return true;
    rs.moveFirst();
    const std::pair<const char*, QString*> fields[] = {
        {"TencaptrenTT", &info.upperLevel},
        {"Tendonvi", &info.unitName},
        {"Tentinhnganh", &info.provinceOrBranch},
        {"Tenquanhuyen", &info.district},
        {"Loaidonvi", &info.unitKind},
        {"Diadanh", &info.place},
        {"Nguoilapbaocao", &info.preparer},
        {"Phutrachketoan", &info.chiefAccountant},
        {"chucdanhphutrachketoan", &info.chiefAccountantTitle},
        {"TenThutruong", &info.headOfUnit},
        {"Khoidonvi", &info.staffCount},
        {"DekyBC1", &info.signingLine1},
        {"DekyBC2", &info.signingLine2},
        {"DekyBC3", &info.signingLine3},
        {"TennguoikyBC", &info.signatory},
    };
    for (const auto& [column, field] : fields) {
        const QString name = QLatin1String(column);
        if (!rs.hasField(name))
            continue;
        const QVariant v = rs.value(name);
        // A null leaves the field as it was, while an empty text overwrites it.
        if (!v.isNull())
            *field = v.toString();
    }
    return true;
}
} // namespace

void readUnitNames(const db::Database& reference, const QString& financePath, UnitInfo& info)
{
    readNames(reference, financePath, info);
}

RunContext RunContext::of(SharedState& g, db::Session* fallback)
{
    RunContext c;
    static_cast<WriteContext&>(c) = writeContextOf(g, fallback);
    c.programFolder = g.gThuMucChuongTrinh;
    KeptUnitNames& k = keptNames();
    const QString referencePath = c.reference.isOpen() ? c.reference.path() : QString();
    if (!k.valid || k.session != c.reference.session() || k.referencePath != referencePath ||
        k.info.financeFile.compare(g.gDuongDanTCCD, Qt::CaseInsensitive) != 0) {
        // Read whole again: a name emptied since is not kept from before.
        k.info = UnitInfo{};
        // After a failed read valid is false, so the next call tries again.
        k.valid = readNames(c.reference, g.gDuongDanTCCD, k.info);
        k.session = c.reference.session();
        k.referencePath = referencePath;
    }
    // The names as kept; the settings as the start-up made them of the unit.
    c.unit = k.info;
    // Taken from the shared state on each call, so a changed setting needs no reload.
    c.unit.fullStyle = g.gCoDungTaiKhoan;
    c.unit.grassroots = g.gLaCongDoanCoSo;
    c.unit.serviceUnit = g.gLaDonViSNCT;
    c.unit.commonUnit = g.gLaDonViChung;
    c.unit.manyFunds = g.gDungNhieuNguonKP;
    return c;
}

void RunContext::reloadUnitInfo()
{
    // Contexts already handed out keep their old names until they are refreshed.
    keptNames().valid = false;
}

KeptRunContext::KeptRunContext(const RunContext& c)
    : mContext(c)
{
    kept().push_back(this);
}

KeptRunContext::~KeptRunContext()
{
    auto& all = kept();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (*it == this) {
            // Erasing invalidates the iterator, so the loop must stop here.
            all.erase(it);
            break;
        }
}

int KeptRunContext::refreshAll(const RunContext& c)
{
    for (KeptRunContext* k : kept())
        k->mContext = c;
    return int(kept().size());
}

int KeptRunContext::alive()
{
    return int(kept().size());
}
