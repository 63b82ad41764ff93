// The voucher window in its quick-entry style (a unit that does not post by
// accounts) against a model of the test's own: receipts typed into the frame
// of a transaction kind picked from the kinds list (a fee collected, whose
// budget item is typed; funds from above, whose item is the kind's own), the
// person, address, content and amount boxes, saved or given up; a saved
// voucher opened with "Sửa", its frame's boxes changed and saved again or
// given up; vouchers deleted. After every command the stored vouchers, their
// one line each, the summary lines and the change stamp are read and
// compared field by field with what the model predicts. QuickPaymentModel
// does the same with payments among them: an advance paid to a counterparty
// in cash (its frame's party from the counterparty list) and a budget
// expense paid from the bank (its frame's own bank account and bank, and a
// budget item), each frame its own boxes.
#include "support/storedrows.h"
#include "model/common.h"
#include "model/voucherwindow.h"

#include <QtWidgets/QMdiArea>

#include <algorithm>
#include <memory>
#include "support/voucherprobe_ui.h"

namespace {

using namespace modeltest;
using storedrows::Row;

const QString kReceipt = QStringLiteral("Phiếu thu");
const QString kPayment = QStringLiteral("Phiếu chi");

// Kinds of the fixture's list: two receipts (its rows 0 and 1), a cash
// advance (row 3) and a payment from the bank (row 6).
struct Kind {
    const char* code;
    const char* name;
    const char* credit;
    const char* debit = "1111";
    bool payment = false;
    int row = 0; // its row in the kinds list
};
const Kind kKinds[] = {{"TKPTM", "Thu kinh phí bằng tiền mặt", "4611", "1111", false, 0},
                       {"NKPTM", "Nhận kinh phí cấp trên bằng tiền mặt", "4612", "1111", false, 1},
                       {"TUTM", "Chi tạm ứng bằng tiền mặt", "1111", "312", true, 3},
                       {"CKPTG", "Chi kinh phí bằng tiền gửi", "1121", "661", true, 6}};
// The counterparty an advance is paid to, the unit's own bank account.
const QString kCounterparty = QStringLiteral("Công ty Sao Mai");
const QString kOwnAccount = QStringLiteral("0011223");
const QString kOwnBank = QStringLiteral("Vietcombank");
// The account a payment from the bank goes to, and its bank.
const QString kPayeeAccount = QStringLiteral("0099887");
const QString kPayeeBank = QStringLiteral("BIDV");

// --- the model ---

struct Quick {
    int no = 0;       // "PT <no>" ("PC <no>" for a payment)
    int kind = 0;     // the place in kKinds
    QString date, person, address, content;
    Typed amount;
    QString item;     // TKPTM's item, "22".."24"; CKPTG's "27", "29", "31", "34" (their sub-item "01")
    // An amount beyond the largest typed first: the save refuses it, and
    // the amount is typed again ("" none).
    Typed refused;

    bool payment() const { return kKinds[kind].payment; }
    QString code() const { return QStringLiteral("%1 %2").arg(payment() ? QStringLiteral("PC") : QStringLiteral("PT")).arg(no); }
    bool hasItem() const { return kind == 0 || kind == 3; }
};
std::string show(const Quick& q)
{
    return "Quick{0, " + std::to_string(q.kind) + ", " + modelcheck::lit(q.date) + ", " + modelcheck::lit(q.person) +
           ", " + modelcheck::lit(q.address) + ", " + modelcheck::lit(q.content) + ", " + show(q.amount) + ", " +
           modelcheck::lit(q.item) + (q.refused.whole.isEmpty() ? std::string() : ", " + show(q.refused)) + "}";
}

struct Model {
    QList<Quick> vouchers; // those the commands made, in the order made
    qint64 stamp = 0;
    bool payments = false; // payments drawn among the receipts
    int year = 0;          // the working year (InYear), 0 for the fixture's own
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

// Receipts only (QuickModel), or payments among them.
rc::Gen<Quick> genQuick(bool payments, int year)
{
    return rc::gen::exec([payments, year] {
        Quick q;
        q.kind = payments ? *rc::gen::weightedElement<int>({{1, 0}, {1, 1}, {2, 2}, {2, 3}}) : *rc::gen::element(0, 1);
        q.date = *genDate(year);
        q.person = q.kind == 2 ? kCounterparty : *genText();
        q.address = *rc::gen::weightedElement<QString>({{2, QString()}, {1, QStringLiteral("Tổ 3")}});
        q.content = *genText();
        q.amount = *genAmount(2, 13);
        if (beyondLargest(q.amount)) {
            q.refused = q.amount;
            q.amount = withinLargest(q.amount);
        }
        if (q.kind == 0)
            q.item = *rc::gen::element(QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"));
        else if (q.kind == 3)
            q.item = *rc::gen::element(QStringLiteral("27"), QStringLiteral("29"), QStringLiteral("31"), QStringLiteral("34"));
        return q;
    });
}

// --- what the model predicts ---

Row predictedHeader(const Quick& q)
{
    const QString key = q.date.mid(6, 4) + q.date.mid(3, 2) + q.date.left(2);
    const Kind& k = kKinds[q.kind];
    return Row{{"idloaict", q.no},
               {"loaict", q.payment() ? kPayment : kReceipt},
               {"soct", q.no},
               {"sohieuct", q.code()},
               {"ngayct", q.date},
               {"ngayctchuan", key},
               {"ngaynhap", q.date},
               {"ngaynhapchuan", key},
               {"nguoigiaodich", q.person},
               {"diachidienthoai", q.address},
               {"noidunggiaodich", q.content},
               {"manv", QLatin1String(k.code)},
               {"tennv", QString::fromUtf8(k.name)},
               {"tsovnd", double(q.amount.thousandths())},
               {"strtsovnd", shownThousandths(q.amount.thousandths(), true)},
               // The payee's bank account and bank go into the header.
               {"taikhoan", q.kind == 3 ? QVariant(kPayeeAccount) : QVariant()},
               {"tennganhang", q.kind == 3 ? QVariant(kPayeeBank) : QVariant()}};
}
Row predictedLine(const Quick& q, qint64 voucherId)
{
    const Kind& k = kKinds[q.kind];
    QString text = q.person;
    if (!q.address.isEmpty())
        text += QStringLiteral(" - ") + q.address;
    text += QStringLiteral(": ") + q.content;
    Row r{{"chitietctid", 1},
          {"idct", voucherId},
          {"matkno", QLatin1String(k.debit)},
          {"matkco", QLatin1String(k.credit)},
          {"diengiai", text},
          {"loaitien", QStringLiteral("Đồng Việt Nam")},
          {"sotienvnd", double(q.amount.thousandths())},
          {"strsotienvnd", q.amount.shown()},
          // The unit's default fund on both sides.
          {"tennguonkinhphino", QStringLiteral("Kinh phí CĐ")},
          {"tennguonkinhphico", QStringLiteral("Kinh phí CĐ")}};
    if (q.hasItem()) {
        r.insert(QStringLiteral("mucnscd"), q.item);
        r.insert(QStringLiteral("tieumucnscd"), QStringLiteral("01"));
        if (q.kind == 3) {
            // From the bank: the frame's own account and bank on the credit side.
            r.insert(QStringLiteral("shtaikhoannganhangco"), kOwnAccount);
            r.insert(QStringLiteral("tennganhangco"), kOwnBank);
        }
    } else if (q.kind == 2) {
        // An advance: the party is the counterparty of the debit side.
        r.insert(QStringLiteral("tendoituongno"), kCounterparty);
    } else {
        // The kind's own item, its first sub-item.
        r.insert(QStringLiteral("mucnscd"), QStringLiteral("25"));
        r.insert(QStringLiteral("tieumucnscd"), QStringLiteral("01"));
        r.insert(QStringLiteral("chitieunscd"), QStringLiteral("Kinh phí cấp trên cấp"));
    }
    return r;
}

// The commands' vouchers: those after the fixture's own.
qint64& lastFixtureId()
{
    static qint64 id = 0;
    return id;
}
QString mine() { return QStringLiteral("id > %1").arg(lastFixtureId()); }

QStringList allRows(const QString& sql)
{
    QStringList out;
    const db::Recordset r = S().query(sql);
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList f;
        const Row row = storedrows::rowOf(r, i);
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            f << it.key() + u'=' + it.value().toString();
        out << f.join(u'|');
    }
    return out;
}
// The fixture's own vouchers, lines and summary lines, which no command touches.
QStringList untouchedNow()
{
    const QString others = QStringLiteral("SELECT id FROM finance.chungtu WHERE NOT (%1)").arg(mine());
    return allRows(QStringLiteral("SELECT * FROM finance.chungtu WHERE NOT (%1) ORDER BY id").arg(mine())) +
           allRows(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct IN (%1) ORDER BY id").arg(others)) +
           allRows(QStringLiteral("SELECT * FROM finance.tonghopchitietct WHERE idct IN (%1) ORDER BY id").arg(others));
}
QStringList& untouched()
{
    static QStringList u;
    return u;
}

QString compare(const Model& m, const QString& after)
{
    QStringList differ;
    if (const qlonglong stamp = financeStamp(); stamp != m.stamp)
        differ << QStringLiteral("the finance file's change stamp predicted %1, stored %2").arg(m.stamp).arg(stamp);
    if (untouchedNow() != untouched())
        differ << QStringLiteral("the fixture's vouchers changed");
    const db::Recordset heads = S().query(QStringLiteral("SELECT * FROM finance.chungtu WHERE %1 ORDER BY soct").arg(mine()));
    QStringList stored, predicted;
    for (int i = 0; i < heads.recordCount(); ++i)
        stored << heads.valueAt(i, QStringLiteral("sohieuct")).toString();
    for (const Quick& q : m.vouchers)
        predicted << q.code();
    QStringList a = predicted, b = stored;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        differ << QStringLiteral("vouchers predicted [%1], stored [%2]").arg(a.join(u','), b.join(u','));
    for (const Quick& q : m.vouchers) {
        const int at = int(stored.indexOf(q.code()));
        if (at < 0)
            continue;
        Row h = storedrows::rowOf(heads, at);
        const qint64 id = h.value(QStringLiteral("id")).toLongLong();
        Row want = predictedHeader(q);
        want.insert(QStringLiteral("idloaict"), id);
        // Half a đồng shows as either whole đồng beside it.
        const qint64 t = q.amount.thousandths();
        if (t % 1000 == 500 && h.value(QStringLiteral("strtsovnd")).toString() == grouped(QString::number(t / 1000)))
            h[QStringLiteral("strtsovnd")] = want.value(QStringLiteral("strtsovnd"));
        for (const QString& d : storedrows::differences(want, h, {QStringLiteral("id")}))
            differ << QStringLiteral("%1: %2").arg(q.code(), d);
        const db::Recordset lines =
            S().query(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct = ? ORDER BY chitietctid, id"), {id});
        if (lines.recordCount() != 1)
            differ << QStringLiteral("%1: 1 line predicted, %2 stored").arg(q.code()).arg(lines.recordCount());
        if (lines.recordCount() > 0)
            for (const QString& d : storedrows::differences(predictedLine(q, id), storedrows::rowOf(lines, 0), {QStringLiteral("id")}))
                differ << QStringLiteral("%1 line 1: %2").arg(q.code(), d);
        const db::Recordset sum = S().query(
            QStringLiteral("SELECT matkno, matkco, sotienvnd FROM finance.tonghopchitietct WHERE idct = ?"), {id});
        QStringList got;
        for (int i = 0; i < sum.recordCount(); ++i)
            got << sum.valueAt(i, 0).toString() + u'|' + sum.valueAt(i, 1).toString() + u'|' +
                       QString::number(qint64(std::llround(sum.valueAt(i, 2).toDouble())));
        const QString wantSum =
            QStringLiteral("%1|%2|%3").arg(QLatin1String(kKinds[q.kind].debit), QLatin1String(kKinds[q.kind].credit)).arg(t);
        if (got != QStringList{wantSum})
            differ << QStringLiteral("%1: summary predicted [%2], stored [%3]").arg(q.code(), wantSum, got.join(u';'));
    }
    const qlonglong orphans =
        S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"))
            .toLongLong();
    if (orphans)
        differ << QStringLiteral("%1 lines without their voucher").arg(orphans);
    return afterCommand(after, differ);
}

// --- the window ---

using voucherwindow::Window;
using Command = rc::state::Command<Model, Window>;

using voucherwindow::check;
using voucherwindow::expectMode;

// Pages the list of the voucher's kind (typed into the kind box by its
// abbreviation when another kind is listed) to it.
bool goTo(Window& sut, const Quick& q)
{
    const QString kind = q.payment() ? kPayment : kReceipt;
    if (control<QLineEdit>(sut.w(), "TxtloaiCT")->text() != kind)
        sut.hand->type(boxKeys("TxtloaiCT", q.payment() ? QStringLiteral("pc") : QStringLiteral("pt")) + QStringLiteral(" <Enter>"));
    return voucherwindow::goTo(sut, q.code());
}

// What the save of an amount beyond the largest tells (among the lines of
// its message).
const QString kBeyondLargest = QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999.");
// The keys of a save refused for an amount beyond the largest, and of the
// amount typed again.
QString refusedSaveKeys(const Typed& within)
{
    return QStringLiteral("<A-g> ") + boxKeysOrClear("MtxtStrsotienvnd", within.keys());
}
// Each amount beyond the largest told once by its save.
void expectSaveRefusals(Window& sut, int refused, const std::string& what)
{
    const auto told = std::count_if(sut.hand->messages.cbegin(), sut.hand->messages.cend(),
                                    [](const QString& m) { return m.contains(kBeyondLargest); });
    if (told != refused)
        modelcheck::fail(what + ": \"" + kBeyondLargest.toStdString() + "\" told " + std::to_string(told) +
                         " times, predicted " + std::to_string(refused) + " (messages: " +
                         sut.hand->messages.join(QStringLiteral(" / ")).toStdString() + ")");
}

// The keys of the frame's boxes (those of the kind: the item row for TKPTM).
QString frameKeys(const Quick& q)
{
    QStringList k{boxKeysOrClear("Mtxtnguoigiaodich", q.person), boxKeysOrClear("Mtxtdiachidienthoai", q.address),
                  boxKeysOrClear("Mtxtnoidunggiaodich", q.content), boxKeysOrClear("MtxtStrsotienvnd", q.amount.keys())};
    if (q.hasItem())
        k << boxKeysOrClear("MtxtmucNSCD", q.item) << boxKeysOrClear("MtxttieumucNSCD", QStringLiteral("01"));
    if (q.kind == 3)
        k << boxKeys("MtxtSHtaikhoannganhangnoco", kOwnAccount) << boxKeys("Mtxttennganhangnoco", kOwnBank)
          << boxKeys("MtxttaikhoanNH", kPayeeAccount) << boxKeys("Mtxttennganhang", kPayeeBank);
    return k.join(u' ');
}

// "&Nhập mới", the kind clicked in the kinds list, the date, the frame's
// boxes, "&Ghi đĩa"; with `cancel` "&Huỷ nhập".
struct NewQuick : Command {
    Quick q;
    bool cancel = false;
    explicit NewQuick(const Model& m)
        : q(*genQuick(m.payments, voucherwindow::workingYear(m))),
          cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
    {
    }
    NewQuick(Quick given, bool cancelled) : q(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(m.vouchers.size() < 8);
        RC_PRE(yearOf(q.date) == voucherwindow::workingYear(m));
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Quick made = q;
        // After the fixture's PT 1..3 and PC 1..2.
        made.no = made.payment() ? 3 : 4;
        for (const Quick& x : m.vouchers)
            if (x.payment() == made.payment())
                made.no = std::max(made.no, x.no + 1);
        m.vouchers.append(made);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "NewQuickCancelled" : std::string("NewQuick ") + kKinds[q.kind].code);
        sut.hand->clear();
        sut.hand->answerQuestions = QStringLiteral("no");
        sut.hand->type(QStringLiteral("<A-n>"));
        expectMode(sut, "nap", "\"Nhập mới\"");
        Quick typed = q;
        if (!q.refused.whole.isEmpty())
            typed.amount = q.refused;
        sut.hand->type(QStringLiteral("<Click:DBGridnghiepvu:%1:0> ").arg(kKinds[q.kind].row) + boxKeysOrClear("Txtngayct", q.date) + u' ' +
                       frameKeys(typed));
        if (!q.refused.whole.isEmpty()) {
            sut.hand->type(refusedSaveKeys(q.amount));
            expectMode(sut, "nap", "a new voucher's amount beyond the largest saved");
        }
        if (cancel) {
            sut.hand->answerQuestions = QStringLiteral("yes");
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
        }
        expectMode(sut, "xem", cancel ? "\"Huỷ nhập\"" : "the new voucher's save");
        check(nextState(m), sut, cancel ? "a new voucher given up" : "a new voucher saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
        expectSaveRefusals(sut, q.refused.whole.isEmpty() ? 0 : 1, "the new voucher");
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<NewQuick>(" << ::show(q) << ", " << (cancel ? "true" : "false") << "),";
    }
};

// One change of a frame under "Sửa": a box typed over.
struct QuickChange {
    enum Kind { Person, Address, Content, Amount, Item } kind = Person;
    QString value;
    Typed amount;
};
std::string show(const QuickChange& c)
{
    static const char* kinds[] = {"Person", "Address", "Content", "Amount", "Item"};
    return std::string("QuickChange{QuickChange::") + kinds[c.kind] + ", " + modelcheck::lit(c.value) + ", " +
           show(c.amount) + "}";
}
void applyChange(const QuickChange& c, Quick& q)
{
    switch (c.kind) {
    case QuickChange::Person:
        q.person = c.value;
        break;
    case QuickChange::Address:
        q.address = c.value;
        break;
    case QuickChange::Content:
        q.content = c.value;
        break;
    case QuickChange::Amount:
        q.amount = withinLargest(c.amount);
        break;
    case QuickChange::Item:
        q.item = c.value;
        break;
    }
}
QString changeKeys(const QuickChange& c)
{
    switch (c.kind) {
    case QuickChange::Person:
        return boxKeysOrClear("Mtxtnguoigiaodich", c.value);
    case QuickChange::Address:
        return boxKeysOrClear("Mtxtdiachidienthoai", c.value);
    case QuickChange::Content:
        return boxKeysOrClear("Mtxtnoidunggiaodich", c.value);
    case QuickChange::Amount:
        // Beyond the largest: the save refuses it, the amount is typed again.
        return boxKeysOrClear("MtxtStrsotienvnd", c.amount.keys()) +
               (beyondLargest(c.amount) ? u' ' + refusedSaveKeys(withinLargest(c.amount)) : QString());
    case QuickChange::Item:
        return boxKeysOrClear("MtxtmucNSCD", c.value);
    }
    return {};
}

// A saved voucher opened with "&Sửa", boxes of its frame typed over, saved
// with "&Ghi đĩa" or given up with "&Huỷ sửa".
struct EditQuick : Command {
    int which = 0;
    QList<QuickChange> changes;
    bool cancel = false;
    explicit EditQuick(const Model& m)
    {
        which = *genIndex(int(m.vouchers.size()));
        const int n = *rc::gen::inRange(1, 4);
        for (int i = 0; i < n; ++i) {
            QuickChange c;
            // An advance's party stays the counterparty it is paid to.
            const Quick& q = m.vouchers[which];
            c.kind = QuickChange::Kind(*rc::gen::weightedElement<int>(
                {{q.kind == 2 ? 0 : 2, 0}, {1, 1}, {2, 2}, {3, 3}, {q.hasItem() ? 1 : 0, 4}}));
            if (c.kind == QuickChange::Amount)
                c.amount = *genAmount(2, 13);
            else if (c.kind == QuickChange::Item && q.kind == 3)
                c.value = *rc::gen::element(QStringLiteral("27"), QStringLiteral("29"), QStringLiteral("31"), QStringLiteral("34"));
            else if (c.kind == QuickChange::Item)
                c.value = *rc::gen::element(QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"));
            else if (c.kind == QuickChange::Address)
                c.value = *rc::gen::element(QString(), QStringLiteral("Tổ 3"), QStringLiteral("Lê Văn"));
            else
                c.value = *genText();
            changes << c;
        }
        cancel = *rc::gen::weightedElement<bool>({{4, false}, {1, true}});
    }
    EditQuick(int w, QList<QuickChange> c, bool cancelled) : which(w), changes(std::move(c)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override
    {
        RC_PRE(which < m.vouchers.size());
        for (const QuickChange& c : changes) {
            RC_PRE(c.kind != QuickChange::Item || m.vouchers[which].hasItem());
            RC_PRE(c.kind != QuickChange::Person || m.vouchers[which].kind != 2);
        }
    }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        for (const QuickChange& c : changes)
            applyChange(c, m.vouchers[which]);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count(cancel ? "EditQuickCancelled" : "EditQuick");
        const Quick& q = m.vouchers[which];
        voucherwindow::startEdit(sut, q.code().toStdString(), [&] { return goTo(sut, q); });
        int refused = 0;
        for (const QuickChange& c : changes) {
            sut.hand->type(changeKeys(c));
            refused += c.kind == QuickChange::Amount && beyondLargest(c.amount) ? 1 : 0;
        }
        voucherwindow::endEdit(sut, cancel);
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
        expectSaveRefusals(sut, refused, "the edit");
    }
    void show(std::ostream& os) const override { voucherwindow::showEdit(os, "EditQuick", "QuickChange", which, changes, cancel); }
};

// A saved voucher deleted with "&Xoá", its question answered "Có".
struct DeleteQuick : voucherwindow::Delete<Model, DeleteQuick> {
    using Delete::Delete;
    static constexpr const char* kName = "DeleteQuick";
    static constexpr const char* kTally = "DeleteQuick";
    static modelcheck::Tally& tally() { return ::tally(); }
    static std::string code(const Quick& q) { return q.code().toStdString(); }
    static bool goTo(Window& sut, const Quick& q) { return ::goTo(sut, q); }
};

using InYear = voucherwindow::InYear<Model>;

class QuickModel : public voucherwindow::WindowModel<Model> {
protected:
    void prepareYear() override
    {
        // The quick-entry style: no posting by accounts.
        G().gCoDungTaiKhoan = false;
        lineReferences({"1111", "4611", "4612"});
        workInYear();
    }
    void openWindow() override
    {
        openVouchers();
        lastFixtureId() = S().scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM finance.chungtu")).toLongLong();
        untouched() = untouchedNow();
    }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        return m;
    }

    // `payments`: payments drawn among the receipts.
    std::function<void()> property(bool payments = false)
    {
        Model start;
        start.payments = payments;
        const auto commands = *fullRangeCommands(start, [](const Model& m) {
            using namespace rc::state::gen;
            if (m.year == 0)
                return execOneOfWithArgs<InYear>()(m);
            if (m.vouchers.isEmpty())
                return execOneOfWithArgs<NewQuick>()(m);
            return execOneOfWithArgs<NewQuick, EditQuick, EditQuick, DeleteQuick>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }
};

TEST_F(QuickModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 112;
    s.runs = 8;
    s.length = 10;
    modelcheck::run("QuickModel", "replay", s, [this] { return property(); }, tally());
}

// Payments among the receipts: a cash advance and a payment from the bank.
class QuickPaymentModel : public QuickModel {
protected:
    void prepareYear() override
    {
        QuickModel::prepareYear();
        for (const char* tk : {"312", "661", "1121"})
            insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", tk}, {"tentaikhoan", tk}, {"lachitiet", "CT"}});
        // Cash and money in the bank for any payment (none overdraws), an
        // amount of thirteen figures typed before its save refuses it among
        // them: 20.000 billion đồng (in thousandths, exact as a double).
        const QString dong = QStringLiteral("Đồng Việt Nam");
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "1111"}, {"loaitien", dong}, {"sodudaunamvndno", 2e16}});
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "1121"}, {"loaitien", dong}, {"SHtaikhoannganhang", kOwnAccount}, {"sodudaunamvndno", 2e16}});
    }
    Model initial() override
    {
        Model m = QuickModel::initial();
        m.payments = true;
        return m;
    }
};

TEST_F(QuickPaymentModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 118;
    s.runs = 6;
    s.length = 10;
    modelcheck::run("QuickPaymentModel", "replay", s, [this] { return property(true); }, tally());
}

// A cash advance of thirteen figures typed: above the cash the year holds
// the box's running balance told the till below zero and kept the save from
// telling the amount beyond the largest (the cash now holds more than any
// amount a cell takes); typed again, saved.
TEST_F(QuickPaymentModel, AdvanceBeyondTheLargestRefusedBySave)
{
    replay({
        std::make_shared<NewQuick>(Quick{0, 2, "31/12/2015", "Công ty Sao Mai", "", "Thu", Typed{"906407310846", "48"}, "", Typed{"9064073108469", "48"}}, false),
    });
}

} // namespace
