/*
 * Turns the boxes of the quick-entry form into a voucher header and a single accounting line, and
 * stores that line in the work file. checkQuickEntry() gathers the complaints about the boxes,
 * while quickEntryHeader() and quickEntryLine() build rows without checking anything, so the check
 * belongs before them. The code of the voucher kind drives both the check and the line: it decides
 * which boxes count and whether they land on the debit (`no`) or credit (`co`) side.
 * writeQuickEntryLine() replaces the scratch lines with the result, and a budget item can be
 * filled in on the row beforehand or on the stored line afterwards.
 */
#include "vouchers/quickentry.h"
#include "core/linebreak.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "startup/databases.h"
#include "core/expressions.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <cmath>

namespace vouchers {

namespace {


bool is(const QString& code, const char* list) { return inList(code, QLatin1String(list)); }

// A hidden box never counts as blank, so a kind that does not show a box is not asked to fill it.
bool shownBlank(const QuickBox& b) { return b.shown && b.text.trimmed().isEmpty(); }

// Whether a text lies from `lo` to `hi`, compared as texts.
bool between(const QString& v, const char* lo, const char* hi)
{
    // The order is by characters, not by value: "23" lies between "22" and "24", and so does
    // "221".
    return QString::compare(v, QLatin1String(lo)) >= 0 && QString::compare(v, QLatin1String(hi)) <= 0;
}

// The name is matched whole against the list; callers trim it first and skip the query for an
// empty one.
bool counterpartyExists(const db::Database& reference, const QString& name)
{
    return reference.session()
               ->scalar(QStringLiteral("SELECT count(*) FROM ") + reference.qualify(QStringLiteral("doituong")) +
                            QStringLiteral(" WHERE tendoituong = ?"),
                        {name})
               .toInt() > 0;
}

bool unitExists(const db::Database& reference, const QString& name)
{
    return reference.session()
               ->scalar(QStringLiteral("SELECT count(*) FROM ") + reference.qualify(QStringLiteral("phongban")) +
                            QStringLiteral(" WHERE tenphongban = ?"),
                        {name})
               .toInt() > 0;
}

} // namespace

double leadingNumber(const QString& text) { return leadingValue(text); }

// Every rule is tried rather than stopping at the first failure, so the user gets all complaints
// in one message. Each complaint starts with a line break, which puts the first one below the
// heading added at the end. An empty result means the entry passed.
QString checkQuickEntry(const QuickFrame& f, const QuickKind& kind, const QString& shownCode, bool grassroots,
                        const db::Database& reference)
{
    QString m;
    const auto add = [&m](const QString& line) { m += kCrLf + line; };
    const QString code = kind.code;

    if (shownBlank(f.party))
        add(QStringLiteral("- Cần nhập tên người hoặc tên đơn vị giao dịch vào ô '") + f.partyCaption + u'\'');
    if (shownBlank(f.content))
        add(QStringLiteral("- Cần nhập nội dung giao dịch."));
    if (shownBlank(f.bankAccount)) {
        // The caption's last character, such as a colon, is dropped so that the sentence can end
        // in a full stop: "Tài khoản:" becomes "Tài khoản.".
        QString cap = f.bankAccountCaption.trimmed();
        cap.chop(1);
        add(QStringLiteral("- Cần nhập ") + cap + u'.');
    }
    // In these patterns a ? stands in the place of an accented letter, so "chuy?n" finds "chuyển".
    if (shownBlank(f.ownAccount))
        add(like(f.ownAccountCaption, QStringLiteral("*chuy?n*")) ? QStringLiteral("- Cần nhập tài khoản ngân hàng chuyển tiền.")
                                                                  : QStringLiteral("- Cần nhập tài khoản ngân hàng nhận tiền."));
    // The amount must read wholly as a number, not only start with one.
    if (f.amount.text.trimmed().isEmpty() || leadingNumber(f.amount.text) == 0 || !isValidNumber(f.amount.text))
        add(QStringLiteral("- Cần nhập ô số tiền."));
    else if (std::abs(DocSo(f.amount.text, 1)) > kMaxAmount)
        add(QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999."));
    // The item rules are independent and can add up. Under a TKPT code, item 30 is reported twice:
    // it is outside 22 to 24 and not 45, and it is also among the codes not to be used.
    if (f.item.shown) {
        const QString item = f.item.text, sub = f.subItem.text;
        if (item.trimmed().isEmpty()) {
            const QString cap = f.itemCaption;
            if (like(cap, QStringLiteral("Ghi gi?m m?c thu*")))
                add(QStringLiteral("- Cần nhập mục thu phải ghi giảm."));
            else if (like(cap, QStringLiteral("Ghi gi?m m?c chi*")))
                add(QStringLiteral("- Cần nhập mục chi phải ghi giảm."));
            else if (like(cap, QStringLiteral("*thu*")))
                add(QStringLiteral("- Cần nhập mục thu TCCĐ."));
            else
                add(QStringLiteral("- Cần nhập mục chi TCCĐ."));
        }
        if ((like(shownCode, QStringLiteral("TKPT*")) || like(shownCode, QStringLiteral("GTT*"))) && !item.isEmpty() &&
            !between(item, "22", "24") && item != QLatin1String("45"))
            add(QStringLiteral("- Cần nhập đúng các mục thu từ 22 đến 24, hoặc mục 45"));
        // The list of unused codes further down narrows this range: of 27 to 34 only 27, 29, 31
        // and 34 pass both rules, besides 40. An empty item is left out here because it has been
        // reported above.
        if ((like(shownCode, QStringLiteral("CKPT*")) || like(shownCode, QStringLiteral("GCT*"))) && !item.isEmpty() &&
            !between(item, "27", "34") && item != QLatin1String("40"))
            add(QStringLiteral("- Cần nhập đúng các mục chi từ 27 đến 34, hoặc mục 40"));
        if (item == QLatin1String("24") && sub == QLatin1String("00"))
            add(QStringLiteral("- Phải nhập các tiểu mục 01, 02 ..., không dùng tiểu mục 00 cho mục 24."));
        if (inList(item, QStringLiteral("-28-30-32-33-35-36-")))
            add(QStringLiteral("- Không sử dụng các mã mục 28,30,32,33,35,36."));
        // Applies above the grassroots level only; a grassroots unit may keep sub-item 00 under
        // item 22, but not under item 24.
        if (!grassroots && item == QLatin1String("22") && sub == QLatin1String("00"))
            add(QStringLiteral("- CĐ cấp trên cơ sở khi nhập mục thu 22 phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'"));
    }
    // The first pattern that fits the kind's name picks the wording, so the order of the tests
    // matters for a name that fits several.
    if (shownBlank(f.name)) {
        if (like(kind.name, QStringLiteral("*x? h?i*")))
            add(QStringLiteral("- Cần nhập tên quỹ."));
        else if (like(kind.name, QStringLiteral("*cho vay*")))
            add(QStringLiteral("- Cần nhập tên khoản cho vay, đầu tư."));
        else if (like(kind.name, QStringLiteral("*ph?i tr*")))
            add(QStringLiteral("- Cần nhập tên khoản phải trả."));
        else if (like(kind.name, QStringLiteral("*t?ch lu?*")))
            add(QStringLiteral("- Cần nhập tên đơn vị có tích luỹ bàn giao."));
        else if (like(code, QStringLiteral("*CDTM")))
            add(QStringLiteral("- Cần nhập tên đơn vị cấp dưới."));
    }
    // The name must be one of the list, as written there (letter case aside).
    if (is(code, "-TUTM-TUTG-TTUTM-TTUTG-CDTTCTM-CDTTCTG-TDTTCTM-TDTTCTG-TTGTM-TTGTG-CTGTM-CTGTG-")) {
        // "*TUTM" also matches TTUTM, so both codes take the name from the party box and the rest
        // from the name box. quickEntryLine() makes the same choice; change the two together, or
        // the name checked will not be the name stored.
        const QString name = (like(code, QStringLiteral("*TUTM")) ? f.party.text : f.name.text).trimmed();
        if (!name.isEmpty() && !counterpartyExists(reference, name))
            add(QStringLiteral("- Cần dùng F5 để nhập đúng tên đối tượng từ bảng đối tượng."));
    } else if (is(code, "-TCDTG-TCDTM-CCDTG-CCDTM-NTL-BGTL-")) {
        // Here TCDTG and CCDTG use the party box, the other codes the name box, again as in
        // quickEntryLine().
        const QString name = (like(code, QStringLiteral("*CDTG")) ? f.party.text : f.name.text).trimmed();
        if (!name.isEmpty() && !unitExists(reference, name))
            add(QStringLiteral("- Cần dùng F5 để nhập đúng tên đơn vị từ bảng đơn vị."));
    }
    return m.isEmpty() ? QString() : QStringLiteral("(căn trái)") + m;
}

// The texts are taken as typed, untrimmed, and whether or not their boxes are shown.
Row quickEntryHeader(const QuickFrame& f)
{
    return Row{{QStringLiteral("Nguoigiaodich"), f.party.text},      {QStringLiteral("Noidunggiaodich"), f.content.text},
               {QStringLiteral("Diachidienthoai"), f.address.text},  {QStringLiteral("taikhoan"), f.bankAccount.text},
               {QStringLiteral("tennganhang"), f.bankName.text},     {QStringLiteral("masonsnn"), f.budgetCode.text}};
}

// Adds the main and the extra amount. A blank one is skipped, so two blanks leave the sum empty; a
// text that is not a plain number is worked out as an expression before it is read.
AmountSum quickEntrySum(const QuickFrame& f)
{
    AmountSum total;
    for (const QString& t : {f.amount.text, f.extraAmount}) {
        if (blank(t))
            continue;
        total.add(Amount::read(isValidNumber(t) ? t : TinhBieuThuc(t, 103)));
    }
    return total;
}

QString quickEntryTotal(const QuickFrame& f) { return quickEntrySum(f).shownWhole(); }

// quickEntryLine() writes no budget item for any of these codes, so their item has to come from
// elsewhere, as applyDefaultItem() supplies it.
bool needsDefaultItem(const QString& code) { return is(code, "-NKPTM-NKPTG-TCDTM-TCDTG-NOPNSTM-NOPNSTG-CCDTM-CCDTG-CTG-"); }

Row quickEntryLine(const QuickFrame& f, const QuickKind& kind)
{
    Row l;
    // A fixed id is enough because writeQuickEntryLine() empties the scratch table first, leaving
    // this as its one line.
    l.set(QStringLiteral("chitietctid"), 1);
    l.set(QStringLiteral("Matkno"), kind.debit);
    l.set(QStringLiteral("Matkco"), kind.credit);
    // Stored in its grouped form, as the line grid stores it.
    l.set(QStringLiteral("StrSotienVND"), groupedNumber(f.amount.text));
    // The number is stored times 1000, so 250 is kept as 250000; it must come from the same text
    // as the grouped form above, or the two would disagree.
    l.set(QStringLiteral("Sotienvnd"), DocSo(f.amount.text, 1000));

    // Party and address come before the content: "Tổ 1", "Huế" and "tạm ứng" give "Tổ 1 - Huế: tạm
    // ứng". With neither, the content stands alone and no colon is added.
    QString desc;
    if (f.party.shown && !blank(f.party.text))
        desc = f.party.text.trimmed();
    if (f.address.shown && !blank(f.address.text))
        desc += QStringLiteral(" - ") + f.address.text.trimmed();
    desc = desc.isEmpty() ? f.content.text : desc + QStringLiteral(": ") + f.content.text;
    l.set(QStringLiteral("Diengiai"), desc);

    const QString code = kind.code;
    // Cash and bank kinds share the branches below; a name containing "tiền gửi" marks the bank
    // ones, and in most branches only those get the unit's own account.
    const bool deposit = like(kind.name, QStringLiteral("*ti?n g?i*"));
    const auto bankNo = [&] {
        l.set(QStringLiteral("SHtaikhoannganhangno"), f.ownAccount.text);
        l.set(QStringLiteral("Tennganhangno"), f.ownBank.text);
    };
    const auto bankCo = [&] {
        l.set(QStringLiteral("SHtaikhoannganhangco"), f.ownAccount.text);
        l.set(QStringLiteral("Tennganhangco"), f.ownBank.text);
    };
    // Only the reducing kinds set idNSCD; for the others the field is left out of the row instead
    // of being written as 0.
    const auto budget = [&](bool reduction) {
        l.set(QStringLiteral("MucNSCD"), f.item.text);
        l.set(QStringLiteral("TieumucNSCD"), f.subItem.text);
        l.set(QStringLiteral("ChitieuNSCD"), f.itemName.text);
        if (reduction)
            l.set(QStringLiteral("idNSCD"), 1);
    };
    // The counterparty goes on the debit side, so the unit's own account goes on the credit side.
    // The next branch is its mirror image.
    if (is(code, "-TUTM-TUTG-CDTTCTM-CDTTCTG-CTGTM-CTGTG-")) {
        if (deposit)
            bankCo();
        l.set(QStringLiteral("Tendoituongno"), vntext::equalNoCase(code, u"TUTM") ? f.party.text : f.name.text);
    } else if (is(code, "-TTUTM-TTUTG-TDTTCTM-TDTTCTG-TTGTM-TTGTG-")) {
        if (deposit)
            bankNo();
        l.set(QStringLiteral("Tendoituongco"), vntext::equalNoCase(code, u"TTUTM") ? f.party.text : f.name.text);
    } else if (is(code, "-RT-")) {
        // For this code and GT the account is set without looking at the kind's name.
        bankCo();
    } else if (is(code, "-GT-")) {
        bankNo();
    } else if (is(code, "-NTL-BGTL-")) {
        l.set(like(kind.name, QStringLiteral("Nh?n t?ch*")) ? QStringLiteral("Tenphongbanno") : QStringLiteral("Tenphongbanco"),
              f.name.text);
    } else if (is(code, "-TKPTM-TKPTG-GCTM-GCTG-")) {
        if (deposit)
            bankNo();
        budget(is(code, "-GCTM-GCTG-"));
    } else if (is(code, "-NKPTM-NKPTG-TCDTM-TCDTG-")) {
        if (deposit)
            bankNo();
        if (vntext::equalNoCase(code, u"TCDTG"))
            l.set(QStringLiteral("Tenphongbanco"), f.party.text);
        else if (vntext::equalNoCase(code, u"TCDTM"))
            l.set(QStringLiteral("Tenphongbanco"), f.name.text);
    } else if (is(code, "-CKPTM-CKPTG-GTTM-GTTG-")) {
        if (deposit)
            bankCo();
        budget(is(code, "-GTTM-GTTG-"));
    } else if (is(code, "-NOPNSTM-NOPNSTG-CCDTM-CCDTG-")) {
        if (deposit)
            bankCo();
        if (vntext::equalNoCase(code, u"CCDTG"))
            l.set(QStringLiteral("Tenphongbanno"), f.party.text);
        else if (vntext::equalNoCase(code, u"CCDTM"))
            l.set(QStringLiteral("Tenphongbanno"), f.name.text);
    } else if (is(code, "-CTG-")) {
        if (deposit)
            bankCo();
        // The other party's account fills the debit side whatever the kind's name, while the
        // unit's own account fills the credit side for bank kinds only.
        l.set(QStringLiteral("SHtaikhoannganhangno"), f.bankAccount.text);
        l.set(QStringLiteral("Tennganhangno"), f.bankName.text);
    } else if (is(code, "-TQXHTM-TQXHTG-")) {
        l.set(QStringLiteral("Tendoituongco"), f.name.text);
        if (deposit)
            bankNo();
    } else if (is(code, "-CQXHTM-CQXHTG-")) {
        l.set(QStringLiteral("Tendoituongno"), f.name.text);
        if (deposit)
            bankCo();
    }
    // Set for every code, including one that matched no branch above.
    l.set(QStringLiteral("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ"));
    l.set(QStringLiteral("Tennguonkinhphico"), QStringLiteral("Kinh phí CĐ"));
    l.set(QStringLiteral("Loaitien"), QStringLiteral("Đồng Việt Nam"));
    return l;
}

// Fills the line with the first row of `items` that fits. The kind's own mucNSCD only decides
// whether there is a default at all; the item searched for is the caller's itemOfCurrentKind. When
// false is returned, the line is untouched.
bool applyDefaultItem(const db::Database& finance, const QString& code, const QString& itemOfCurrentKind,
                      const db::Recordset& items, Row& line)
{
    const db::Recordset kinds = db::Recordset::snapshot(
        *finance.session(), QStringLiteral("SELECT * FROM ") + finance.qualify(QStringLiteral("nghiepvu")) + QStringLiteral(" WHERE manv = ?"),
        {code});
    if (kinds.recordCount() == 0 || kinds.valueAt(0, QStringLiteral("mucNSCD")).toString().isEmpty())
        return false;
    const QString sub = kinds.valueAt(0, QStringLiteral("tieumucNSCD")).toString();
    for (int r = 0; r < items.recordCount(); ++r) {
        if (!vntext::equalNoCase(items.valueAt(r, QStringLiteral("muc")).toString(), itemOfCurrentKind))
            continue;
        // An empty sub-item accepts the first row of the item. With rows 22/01 and 22/02 and item
        // 22, sub-item "02" picks the second row and an empty one the first.
        if (!sub.isEmpty() && !vntext::equalNoCase(items.valueAt(r, QStringLiteral("tieumuc")).toString(), sub))
            continue;
        line.set(QStringLiteral("MucNSCD"), items.valueAt(r, QStringLiteral("muc")));
        line.set(QStringLiteral("TieumucNSCD"), items.valueAt(r, QStringLiteral("tieumuc")));
        line.set(QStringLiteral("ChitieuNSCD"), items.valueAt(r, QStringLiteral("chitieu")));
        return true;
    }
    return false;
}

// The last line is the one with the greatest chitietctid. In an empty table the maximum is null,
// which equals nothing, so no row is updated.
bool writeLastLineBudgetItem(const WriteContext& ctx, const Row& item)
{
    db::Session& s = ctx.db();
    const QString table = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    return s.exec(QStringLiteral("UPDATE ") + table +
                      QStringLiteral(" SET MucNSCD = ?, TieumucNSCD = ?, ChitieuNSCD = ? WHERE chitietctid = "
                                     "(SELECT max(chitietctid) FROM ") +
                      table + u')',
                  {item.value(QStringLiteral("MucNSCD")), item.value(QStringLiteral("TieumucNSCD")),
                   item.value(QStringLiteral("ChitieuNSCD"))});
}

bool writeQuickEntryLine(const WriteContext& ctx, const Row& line, QString* error)
{
    // Scratch lines only: no wait on another machine's save.
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    const QString table = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    // The chain stops at the first failure: nothing is deleted unless the transaction has begun,
    // and the commit below is reached only after both the delete and the insert succeeded. Old and
    // new lines thus change over in one step.
    bool ok = tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + table) &&
              insertRow(s, table, s.columns(ctx.work.schemaName(), QStringLiteral("chitietcttemp")), line);
    ok = ok && tx.commit();
    if (!ok && error)
        *error = s.lastError();
    return ok;
}

} // namespace vouchers
