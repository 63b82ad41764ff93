// The voucher window in its quick-entry style (a unit that does not post by
// accounts) against a model of the test's own: receipts typed into the frame
// of a transaction kind picked from the kinds list (a fee collected, whose
// budget item is typed; funds from above, whose item is the kind's own), the
// person, address, content and amount boxes, saved or given up; a saved
// voucher opened with "Sửa", its frame's boxes changed and saved again or
// given up; vouchers deleted. After every command the stored vouchers, their
// one line each, the summary lines and the change stamp are read and
// compared field by field with what the model predicts.
#include "support/storedrows.h"
#include "model/common.h"

#include <QtWidgets/QMdiArea>

#include <algorithm>
#include <memory>

namespace {

using namespace modeltest;
using storedrows::Row;

const QString kReceipt = QStringLiteral("Phiếu thu");

// The two receipt kinds of the fixture's list (its rows 0 and 1).
struct Kind {
    const char* code;
    const char* name;
    const char* credit;
};
const Kind kKinds[] = {{"TKPTM", "Thu kinh phí bằng tiền mặt", "4611"},
                       {"NKPTM", "Nhận kinh phí cấp trên bằng tiền mặt", "4612"}};

// --- the model ---

struct Quick {
    int no = 0;       // "PT <no>"
    int kind = 0;     // the place in kKinds
    QString date, person, address, content;
    Typed amount;
    QString item;     // TKPTM's item, "22".."24" (its sub-item "01")
};
std::string show(const Quick& q)
{
    return "Quick{0, " + std::to_string(q.kind) + ", " + modelcheck::lit(q.date) + ", " + modelcheck::lit(q.person) +
           ", " + modelcheck::lit(q.address) + ", " + modelcheck::lit(q.content) + ", " + show(q.amount) + ", " +
           modelcheck::lit(q.item) + "}";
}

struct Model {
    QList<Quick> vouchers; // those the commands made, in the order made
    qint64 stamp = 0;
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

rc::Gen<Quick> genQuick()
{
    return rc::gen::exec([] {
        Quick q;
        q.kind = *rc::gen::element(0, 1);
        q.date = *genDate();
        q.person = *genText();
        q.address = *rc::gen::weightedElement<QString>({{2, QString()}, {1, QStringLiteral("Tổ 3")}});
        q.content = *genText();
        q.amount = *genAmount();
        if (q.kind == 0)
            q.item = *rc::gen::element(QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"));
        return q;
    });
}

// --- what the model predicts ---

Row predictedHeader(const Quick& q)
{
    const QString key = q.date.mid(6, 4) + q.date.mid(3, 2) + q.date.left(2);
    const Kind& k = kKinds[q.kind];
    return Row{{"idloaict", q.no},
               {"loaict", kReceipt},
               {"soct", q.no},
               {"sohieuct", QStringLiteral("PT %1").arg(q.no)},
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
               {"strtsovnd", shownThousandths(q.amount.thousandths(), true)}};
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
          {"matkno", QStringLiteral("1111")},
          {"matkco", QLatin1String(k.credit)},
          {"diengiai", text},
          {"loaitien", QStringLiteral("Đồng Việt Nam")},
          {"sotienvnd", double(q.amount.thousandths())},
          {"strsotienvnd", q.amount.shown()},
          // The unit's default fund on both sides.
          {"tennguonkinhphino", QStringLiteral("Kinh phí CĐ")},
          {"tennguonkinhphico", QStringLiteral("Kinh phí CĐ")}};
    if (q.kind == 0) {
        r.insert(QStringLiteral("mucnscd"), q.item);
        r.insert(QStringLiteral("tieumucnscd"), QStringLiteral("01"));
    } else {
        // The kind's own item, its first sub-item.
        r.insert(QStringLiteral("mucnscd"), QStringLiteral("25"));
        r.insert(QStringLiteral("tieumucnscd"), QStringLiteral("01"));
        r.insert(QStringLiteral("chitieunscd"), QStringLiteral("Kinh phí cấp trên cấp"));
    }
    return r;
}

QString mine() { return QStringLiteral("loaict = 'Phiếu thu' AND soct > 3"); }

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
    QList<int> stored, predicted;
    for (int i = 0; i < heads.recordCount(); ++i)
        stored << heads.valueAt(i, QStringLiteral("soct")).toInt();
    for (const Quick& q : m.vouchers)
        predicted << q.no;
    std::sort(predicted.begin(), predicted.end());
    if (stored != predicted) {
        QStringList a, b;
        for (int n : predicted)
            a << QStringLiteral("PT %1").arg(n);
        for (int n : stored)
            b << QStringLiteral("PT %1").arg(n);
        differ << QStringLiteral("vouchers predicted [%1], stored [%2]").arg(a.join(u','), b.join(u','));
    }
    for (const Quick& q : m.vouchers) {
        const int at = int(stored.indexOf(q.no));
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
            differ << QStringLiteral("PT %1: %2").arg(q.no).arg(d);
        const db::Recordset lines =
            S().query(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct = ? ORDER BY chitietctid, id"), {id});
        if (lines.recordCount() != 1)
            differ << QStringLiteral("PT %1: 1 line predicted, %2 stored").arg(q.no).arg(lines.recordCount());
        if (lines.recordCount() > 0)
            for (const QString& d : storedrows::differences(predictedLine(q, id), storedrows::rowOf(lines, 0), {QStringLiteral("id")}))
                differ << QStringLiteral("PT %1 line 1: %2").arg(q.no).arg(d);
        const db::Recordset sum = S().query(
            QStringLiteral("SELECT matkno, matkco, sotienvnd FROM finance.tonghopchitietct WHERE idct = ?"), {id});
        QStringList got;
        for (int i = 0; i < sum.recordCount(); ++i)
            got << sum.valueAt(i, 0).toString() + u'|' + sum.valueAt(i, 1).toString() + u'|' +
                       QString::number(qint64(std::llround(sum.valueAt(i, 2).toDouble())));
        const QString wantSum = QStringLiteral("1111|%1|%2").arg(QLatin1String(kKinds[q.kind].credit)).arg(t);
        if (got != QStringList{wantSum})
            differ << QStringLiteral("PT %1: summary predicted [%2], stored [%3]").arg(q.no).arg(wantSum, got.join(u';'));
    }
    const qlonglong orphans =
        S().scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"))
            .toLongLong();
    if (orphans)
        differ << QStringLiteral("%1 lines without their voucher").arg(orphans);
    return afterCommand(after, differ);
}

// --- the window ---

struct Window {
    modelcheck::Hand* hand = nullptr;
    frmnap* w() const { return frmnap::instance(); }
};
using Command = rc::state::Command<Model, Window>;

void expectMode(Window& sut, const char* mode, const std::string& what)
{
    modeltest::expectMode(sut.w() ? sut.w()->modeText() : QStringLiteral("(closed)"), mode, what, sut.hand->messages);
}
void check(const Model& after, Window& sut, const std::string& what, const QString& told = {})
{
    expectNoDifference(withCarry(compare(after, QString::fromStdString(what)), sut.hand->messages, carryMessage(told),
                                 !told.isEmpty()),
                       sut.hand->messages);
}

// Pages the list of receipts to PT `no` with PgUp and PgDn.
bool goTo(Window& sut, int no)
{
    frmnap* w = sut.w();
    const QString code = QStringLiteral("PT %1").arg(no);
    sut.hand->type(QStringLiteral("<Click:DBGridchitietct:0:12>"));
    const int n = w->ui().Data1.recordCount();
    for (int i = 0; i < n && w->ui().txtSohieuct->text() != code; ++i)
        sut.hand->type(QStringLiteral("<PgUp>"));
    for (int i = 0; i < n && w->ui().txtSohieuct->text() != code; ++i)
        sut.hand->type(QStringLiteral("<PgDn>"));
    return w->ui().txtSohieuct->text() == code;
}

// The keys of the frame's boxes (those of the kind: the item row for TKPTM).
QString frameKeys(const Quick& q)
{
    QStringList k{boxKeysOrClear("Mtxtnguoigiaodich", q.person), boxKeysOrClear("Mtxtdiachidienthoai", q.address),
                  boxKeysOrClear("Mtxtnoidunggiaodich", q.content), boxKeysOrClear("MtxtStrsotienvnd", q.amount.keys())};
    if (q.kind == 0)
        k << boxKeysOrClear("MtxtmucNSCD", q.item) << boxKeysOrClear("MtxttieumucNSCD", QStringLiteral("01"));
    return k.join(u' ');
}

// "&Nhập mới", the kind clicked in the kinds list, the date, the frame's
// boxes, "&Ghi đĩa"; with `cancel` "&Huỷ nhập".
struct NewQuick : Command {
    Quick q;
    bool cancel = false;
    explicit NewQuick(const Model&) : q(*genQuick()), cancel(*rc::gen::weightedElement<bool>({{5, false}, {1, true}})) {}
    NewQuick(Quick given, bool cancelled) : q(std::move(given)), cancel(cancelled) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.vouchers.size() < 8); }
    void apply(Model& m) const override
    {
        if (cancel)
            return;
        Quick made = q;
        made.no = 4;
        for (const Quick& x : m.vouchers)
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
        sut.hand->type(QStringLiteral("<Click:DBGridnghiepvu:%1:0> ").arg(q.kind) + boxKeysOrClear("Txtngayct", q.date) + u' ' +
                       frameKeys(q));
        if (cancel) {
            sut.hand->answerQuestions = QStringLiteral("yes");
            sut.hand->type(QStringLiteral("<A-h>"));
        } else {
            sut.hand->type(QStringLiteral("<A-g>"));
        }
        expectMode(sut, "xem", cancel ? "\"Huỷ nhập\"" : "the new voucher's save");
        check(nextState(m), sut, cancel ? "a new voucher given up" : "a new voucher saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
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
        q.amount = c.amount;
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
        return boxKeysOrClear("MtxtStrsotienvnd", c.amount.keys());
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
            c.kind = QuickChange::Kind(*rc::gen::weightedElement<int>(
                {{2, 0}, {1, 1}, {2, 2}, {3, 3}, {m.vouchers[which].kind == 0 ? 1 : 0, 4}}));
            if (c.kind == QuickChange::Amount)
                c.amount = *genAmount();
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
        for (const QuickChange& c : changes)
            RC_PRE(c.kind != QuickChange::Item || m.vouchers[which].kind == 0);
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
        sut.hand->clear();
        const Quick& q = m.vouchers[which];
        if (!goTo(sut, q.no))
            modelcheck::fail("PT " + std::to_string(q.no) + " is not found by paging the list");
        sut.hand->answerQuestions = QStringLiteral("no");
        sut.hand->type(QStringLiteral("<A-s>"));
        expectMode(sut, "sua", "\"Sửa\"");
        for (const QuickChange& c : changes)
            sut.hand->type(changeKeys(c));
        sut.hand->answerQuestions = cancel ? QStringLiteral("yes") : QStringLiteral("no");
        sut.hand->type(cancel ? QStringLiteral("<A-h>") : QStringLiteral("<A-g>"));
        expectMode(sut, "xem", cancel ? "\"Huỷ sửa\"" : "the edit's save");
        check(nextState(m), sut, cancel ? "an edit given up" : "an edit saved",
              cancel ? QString() : QStringLiteral("Chứng từ vừa ghi"));
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<EditQuick>(" << which << ", QList<QuickChange>{";
        for (const QuickChange& c : changes)
            os << ::show(c) << ", ";
        os << "}, " << (cancel ? "true" : "false") << "),";
    }
};

// A saved voucher deleted with "&Xoá", its question answered "Có".
struct DeleteQuick : Command {
    int which = 0;
    explicit DeleteQuick(const Model& m) : which(*genIndex(int(m.vouchers.size()))) {}
    explicit DeleteQuick(int w) : which(w) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(which < m.vouchers.size()); }
    void apply(Model& m) const override
    {
        m.vouchers.removeAt(which);
        ++m.stamp;
    }
    void run(const Model& m, Window& sut) const override
    {
        tally().count("DeleteQuick");
        sut.hand->clear();
        if (!goTo(sut, m.vouchers[which].no))
            modelcheck::fail("PT " + std::to_string(m.vouchers[which].no) + " is not found by paging the list");
        sut.hand->answerQuestions = QStringLiteral("yes");
        sut.hand->type(QStringLiteral("<A-x>"));
        expectMode(sut, "xem", "the delete");
        check(nextState(m), sut, "a delete", QStringLiteral("Chứng từ vừa xoá"));
    }
    void show(std::ostream& os) const override { os << "std::make_shared<DeleteQuick>(" << which << "),"; }
};

class QuickModel : public WindowModel<Model, Window> {
protected:
    void prepareYear() override
    {
        // The quick-entry style: no posting by accounts.
        G().gCoDungTaiKhoan = false;
        lineReferences({"1111", "4611", "4612"});
        markBalancesCarried();
    }
    void openWindow() override
    {
        main->tbStandard_ButtonClick(QStringLiteral("nap"));
        untouched() = untouchedNow();
    }
    QWidget* window() const override { return frmnap::instance(); }
    Model initial() override
    {
        Model m;
        m.stamp = financeStamp();
        return m;
    }
    Window sut() override { return Window{hand_.get()}; }
    void closeWindows() override
    {
        if (frmnap* f = frmnap::instance())
            f->setMode(vouchers::DraftMode::View);
    }

    std::function<void()> property()
    {
        const auto commands = *rc::state::gen::commands(Model{}, [](const Model& m) {
            using namespace rc::state::gen;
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

} // namespace
