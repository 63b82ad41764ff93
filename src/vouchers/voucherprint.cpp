/*
 * Works out what to print for one voucher and returns it as a Plan of slips, with nothing printed
 * here. buildPrintPlan hands header, flags and settings to a Builder, whose run() has scanPostings
 * turn the posted accounts into flags, then has walk() gather sums and texts into w_. The slip
 * methods read w_ and the unit row, so a walk must come before them; they append the cash, stock,
 * bank and journal slips in that order. A slip carries a template path, a query with the voucher
 * id as parameter, and numbered "name = 'value'" formulas. A failed read stores the name of the
 * current step in the plan and ends the building.
 */
#include "vouchers/voucherprint.h"
#include "core/runcontext.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/sortcode.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace voucherprint {

namespace {

// The step in progress is copied into the slips added during it and, on failure, into the plan's
// failedStep.
const QString kStepData = QStringLiteral("lập dữ liệu in");
const QString kStepWalk = QStringLiteral("xử lý dữ liệu in");
const QString kStepSlip = QStringLiteral("lập phiếu");

// In Jet patterns "?" stands for one character and "*" for any run of them. The patterns here put
// "?" where an accented letter stands, and one without "*" has to match the whole text.
bool like(const QString& text, const char* pattern)
{
    return vntext::jetLikeMatch(QString::fromUtf8(pattern), text);
}

// This kind has its lines in chitietUNC. It skips the posting scan, the stock slip and the
// journal, so the bank slip is what it can print.
bool isUNC(const QString& kind) { return like(kind, "L?p phi?u UNC"); }
bool isStockKind(const QString& kind) { return like(kind, "Phi?u xu?t") || like(kind, "Phi?u nh?p"); }
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// "Ngày 05 tháng 01 năm 2015" from "05/01/2015".
QString dateInWords(const QString& ngayct)
{
    // The parts are cut by position, so day and month need two digits: "5/1/2015" would give "5/"
    // as the day and "/2" as the month.
    return QStringLiteral("Ngày ") + ngayct.left(2) + QStringLiteral(" tháng ") + ngayct.mid(3, 2)
           + QStringLiteral(" năm ") + ngayct.right(4);
}

// Position of the last blank within the first `width` characters, 1-based; 0 when none.
int lastBlankWithin(const QString& text, int width)
{
    // The 1-based result is also the length up to and including the blank, so left(cut) ends with
    // the blank and mid(cut) starts at the next word. "ab cd" with width 4 gives 3. An empty text
    // starts at -1, skips the loop and gives 0.
    const int from = std::min<int>(width, text.size()) - 1;
    for (int i = from; i >= 0; --i)
        if (text.at(i) == u' ')
            return i + 1;
    return 0;
}

// The unit information row and the preparer kept for this machine.
struct UnitInfo {
    QString tendonvi, diachidienthoai, tenthutruong, nguoikythay, jobTitle, phutrachketoan, nguoilapphieu,
        thuquy, thukho;
    // Stays true when the table has no row; bankSlip then prints four spaces as the unit name.
    bool tendonviNull = true;
    QString localPreparer; // "" when the machine's own file is the active one or holds none
};

// Fails only when the reference table cannot be read. An empty table leaves the fields as they
// were, and a failed read of the local file is passed over.
bool readUnit(const Settings& st, UnitInfo& u)
{
    db::Session& s = *st.session;
    const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM %1").arg(st.reference.qualify(QStringLiteral("thongtinchung"))));
    if (!rs.ok())
        return false;
    if (rs.recordCount() > 0) {
        u.tendonviNull = rs.value(QStringLiteral("tendonvi")).isNull();
        u.tendonvi = rs.text(QStringLiteral("tendonvi"));
        u.diachidienthoai = rs.text(QStringLiteral("diachidienthoai"));
        u.tenthutruong = rs.text(QStringLiteral("tenthutruong"));
        u.nguoikythay = rs.text(QStringLiteral("nguoikythay"));
        u.jobTitle = rs.text(QStringLiteral("chucdanhphutrachketoan"));
        u.phutrachketoan = rs.text(QStringLiteral("phutrachketoan"));
        u.nguoilapphieu = rs.text(QStringLiteral("nguoilapphieu"));
        u.thuquy = rs.text(QStringLiteral("thuquy"));
        u.thukho = rs.text(QStringLiteral("thukho"));
    }
    // The preparer of this machine signs when the data files are elsewhere.
    if (st.local.isOpen() && st.local.path().compare(st.reference.path(), Qt::CaseInsensitive) != 0) {
        const db::Recordset loc = s.query(QStringLiteral("SELECT nguoilapphieu FROM %1").arg(st.local.qualify(QStringLiteral("thongtinchung"))));
        // A blank local name is not taken, so preparer() falls back on the name in the reference
        // file.
        if (loc.ok() && loc.recordCount() > 0 && !blank(loc.text(QStringLiteral("nguoilapphieu"))))
            u.localPreparer = loc.text(QStringLiteral("nguoilapphieu"));
    }
    return true;
}

QString preparer(const UnitInfo& u) { return u.localPreparer.isEmpty() ? u.nguoilapphieu : u.localPreparer; }

// Values of one walk over the voucher's lines.
struct Walk {
    // Distinct accounts of the voucher's lines, in line order, joined with ", ".
    QString debit, credit;
    // Estimated height of the lines on paper, in tenths of a text row; journal() uses it to decide
    // whether to ask about A4.
    int rowTenths = 0;
    QString payBank, payAccount; // kept across walks
    // Kept as text because the sum is worked by TinhBieuThuc on an expression.
    QString bankAmount = QStringLiteral("0");
    QString bankDescriptions;
    // The stock fields are filled by the first walk that has a stock slip to prepare and then left
    // alone. A second walk for the other cash side would otherwise double stockTotal.
    QString stockDescriptions, stockDebit, stockCredit;
    double stockTotal = 0;
    bool stockWalked = false;
    QString cashDescriptions;
    double cashTotal = 0;
    QString currency;
    double foreignTotal = 0;
    QString rates;
    // Lines debiting a bank account: the first one's bank data, their sum.
    QString depositAccount, depositBank;
    bool depositSeen = false;
    double depositTotal = 0;
    int lineCount = 0;
};

// Joins with the old substring test: a text already inside the list is not
// added again (descriptions).
void appendUnique(QString& list, const QString& value, const QString& sep)
{
    // The test is on substrings: after "mua giấy in", the text "mua giấy" is dropped, while in the
    // opposite order both are kept. appendDistinct compares whole entries instead.
    if (list.isEmpty())
        list = value;
    else if (!value.isEmpty() && !list.contains(value, Qt::CaseInsensitive))
        list += sep + value;
}

class Builder {
public:
    // The flags are copied into the plan and f_ refers to that copy, so what run() changes comes
    // back in Plan::flags and the caller's own flags stay as they were.
    Builder(const VoucherHeader& h, const PostingFlags& f, const Settings& st) : h_(h), st_(st) { plan_.flags = f; }

    Plan run();

private:
    bool walk();
    void cashSlip();
    void stockSlip();
    void bankSlip();
    void journal();
    // Used by walk() and by the slips that a chitietUNC voucher can reach; stockSlip and journal
    // name st_.lineTable directly because run() keeps that kind away from them.
    QString lineTable() const { return isUNC(h_.loaiCT) ? QStringLiteral("chitietUNC") : st_.lineTable; }
    // The query has one parameter, the voucher id. `tail` is glued on right after the WHERE
    // conditions, so it must begin with a blank and then AND or ORDER BY.
    QString joinedSql(const QString& lines, const QString& tail) const
    {
        const QString c = st_.finance.qualify(QStringLiteral("chungtu"));
        const QString l = st_.finance.qualify(lines);
        return QStringLiteral("SELECT * FROM %1 AS chungtu, %2 AS %3 WHERE chungtu.id = ? AND %3.idct = chungtu.id%4")
            .arg(c, l, db::quoteIdent(lines), tail);
    }
    QString reportPath(const QString& file) const { return st_.programFolder + QStringLiteral("/report/") + file; }
    // Shifts the next window so that slips open in a cascade. It has to be called before add(),
    // which copies the position: the first shifted slip opens at 130, 150.
    void move()
    {
        left_ += 50;
        top_ += 30;
    }
    // The reference points into plan_.slips and may dangle once another slip is appended, so a
    // caller finishes its slip before adding the next.
    Slip& add(SlipKind kind)
    {
        Slip sl;
        sl.kind = kind;
        sl.windowLeft = left_;
        sl.windowTop = top_;
        sl.stepText = step_;
        sl.session = st_.session;
        plan_.slips << sl;
        return plan_.slips.last();
    }
    // Returns false so that a caller can record the step and leave in one statement.
    bool fail()
    {
        plan_.failedStep = step_;
        return false;
    }

    VoucherHeader h_;
    Settings st_;
    Plan plan_;
    // An alias of plan_.flags, which is why plan_ is declared before it.
    PostingFlags& f_ = plan_.flags;
    QString step_;
    // The cash side being worked on: "thu" for a receipt, "chi" for a payment, empty when no cash
    // slip is due. walk() sums cash for this side alone.
    QString kindWord_;
    // Also a signal: walk() appends "(ngoại tệ)" to it and cashSlip() looks for that text to
    // choose the foreign-currency form.
    QString slipName_;
    Walk w_;
    UnitInfo unit_;
    QString cashAmountText_; // VND total of the last cash slip
    bool cashPrinted_ = false;
    ThreeParts content_, stockContent_;
    int left_ = 80, top_ = 120;
    // Set once journal() has printed the lines under the voucher's own kind name, so that its last
    // pass does not print the same lines again.
    bool detailedPrinted_ = false;
};

// Reads the lines and the unit row afresh. It runs once before any slip and again when the cash
// stage changes side, because the cash figures depend on kindWord_.
bool Builder::walk()
{
    step_ = kStepWalk;
    db::Session& s = *st_.session;
    const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(st_.finance.qualify(lineTable())),
                                     {h_.id});
    if (!rs.ok())
        return fail();
    // Whatever a walk adds up is cleared first, or a second walk would count the lines twice. The
    // paying bank and the stock fields are left out of this on purpose: they hold for the whole
    // voucher.
    w_.debit.clear();
    w_.credit.clear();
    w_.rowTenths = 0;
    w_.bankAmount = QStringLiteral("0");
    w_.bankDescriptions.clear();
    w_.cashDescriptions.clear();
    w_.cashTotal = 0;
    w_.currency.clear();
    w_.foreignTotal = 0;
    w_.rates.clear();
    w_.depositAccount.clear();
    w_.depositBank.clear();
    w_.depositSeen = false;
    w_.depositTotal = 0;
    w_.lineCount = rs.recordCount();
    const bool stock = f_.InPhieuVatTu && !w_.stockWalked;
    const bool stockKind = isStockKind(h_.loaiCT);
    for (int r = 0; r < rs.recordCount(); ++r) {
        auto txt = [&](const char* f) {
            const QVariant v = rs.valueAt(r, QString::fromLatin1(f));
            return v.isNull() ? QString() : v.toString();
        };
        auto num = [&](const char* f) { return rs.valueAt(r, QString::fromLatin1(f)).toDouble(); };
        const QString no = txt("matkno"), co = txt("matkco"), dg = txt("diengiai");
        appendDistinct(w_.debit, no, QStringLiteral(", "));
        appendDistinct(w_.credit, co, QStringLiteral(", "));
        const int len = int(dg.trimmed().size());
        // A row is taken as 45 characters and counts 10, and each line adds 2 for spacing. A
        // description of 100 characters gives 2 full rows and a part, so 3 * 10 + 2 = 32; an empty
        // one gives 2.
        w_.rowTenths += (len / 45 + (len % 45 ? 1 : 0)) * 10 + 2;
        // With several lines crediting 112, the last one names the paying bank, while the amounts
        // of them are summed and the descriptions joined.
        if (like(co, "112*")) {
            w_.payBank = txt("tennganhangco");
            w_.payAccount = txt("SHtaikhoannganhangco");
            QString amount = txt("StrsotienVND").trimmed();
            if (amount.isEmpty())
                amount = QStringLiteral("0");
            QString expr = w_.bankAmount + QStringLiteral(" + ") + amount;
            const QString sum = TinhBieuThuc(expr, 0);
            // A result of "S" is not taken as a number: the sum so far is kept and this line adds
            // nothing.
            w_.bankAmount = sum == QLatin1String("S") ? w_.bankAmount : sum;
            if (!blank(w_.bankDescriptions))
                w_.bankDescriptions += QStringLiteral(" + ");
            w_.bankDescriptions += dg;
        }
        if (like(no, "112*")) {
            // Unlike the paying bank, the deposit keeps the bank data of the first line debiting
            // 112.
            if (!w_.depositSeen) {
                w_.depositSeen = true;
                w_.depositAccount = txt("SHtaikhoannganhangno");
                w_.depositBank = txt("Tennganhangno");
            }
            // Amounts are stored times 1000, so a stored 1500000 is 1500 đồng.
            w_.depositTotal += num("SotienVND") / 1000;
        }
        // The account alone decides here. scanPostings asks more of a line (a name, a price and a
        // quantity), so a line may count in the stock total without having raised the stock flag.
        if (stock && (like(no, "15*") || like(co, "15*"))) {
            // A stock voucher opens its text with the header's content in place of the first
            // line's description; descriptions of later lines are added when the text does not
            // contain them yet.
            if (w_.stockDescriptions.isEmpty())
                w_.stockDescriptions = stockKind ? h_.noidunggiaodich : dg;
            else
                appendUnique(w_.stockDescriptions, dg, QStringLiteral("  +  "));
            appendDistinct(w_.stockDebit, no, QStringLiteral(", "));
            appendDistinct(w_.stockCredit, co, QStringLiteral(", "));
            w_.stockTotal += num("SotienVND") / 1000;
        }
        // A line counts as cash when 111 stands on the side being printed: the debit for a
        // receipt, the credit for a payment.
        const bool cashReceipt = kindWord_ == QLatin1String("thu") && like(no, "111*");
        const bool cashPayment = kindWord_ == QLatin1String("chi") && like(co, "111*");
        if (cashReceipt || cashPayment) {
            appendUnique(w_.cashDescriptions, dg, QStringLiteral("  +  "));
            w_.cashTotal += num("SotienVND") / 1000;
            const double foreign = num("sotienngoaite") / 1000;
            // Lines without a foreign amount add to the VND total but leave currency, rates and
            // foreign total alone. The currency comes from the first foreign line that names one.
            if (foreign > 0) {
                if (w_.currency.isEmpty())
                    w_.currency = txt("Loaitien");
                w_.foreignTotal += foreign;
                appendDistinct(w_.rates, txt("strtygia"), QStringLiteral(", "));
                // Only account 1112* turns the slip into a foreign-currency one. The contains()
                // test keeps the suffix from being added again by a second such line.
                if (like(cashReceipt ? no : co, "1112*") && !slipName_.contains(QStringLiteral("ngoại tệ")))
                    slipName_ += QStringLiteral(" (ngoại tệ)");
            }
        }
    }
    if (stock)
        w_.stockWalked = true;
    // Read here so that the unit's names are ready for whichever slip follows.
    if (!readUnit(st_, unit_))
        return fail();
    return true;
}

Plan Builder::run()
{
    db::Session& s = *st_.session;
    // Scan: the flags of this click, the stock direction carried over.
    f_.InPhieuVatTu = f_.InPhieuThu = f_.InPhieuChi = false;
    // LaPhieuNhapVatTu is not cleared, so this flag is what lets stockSlip tell a direction found
    // now from one left by an earlier click.
    f_.stockLineSeen = false;
    step_ = kStepData;
    // For a chitietUNC voucher this succeeds without reading, and with the flags just cleared no
    // cash or stock slip is chosen.
    if (!scanPostings(s, st_.finance, h_.id, h_.loaiCT, f_)) {
        fail();
        return plan_;
    }
    bool slipDue = f_.InPhieuVatTu;
    slipName_ = h_.loaiCT;

    // Which cash slip first.
    const bool isReceiptKind = like(h_.loaiCT, "Phi?u thu"), isPaymentKind = like(h_.loaiCT, "Phi?u chi");
    // This test and the next run one after the other, and the second may overrule the first. A
    // "Phiếu thu" with 111 on both sides gets "chi" from the second, so its payment slip comes
    // first and its receipt follows. A stock voucher reaching the last branch gets a stock slip
    // even when no line passed the scan.
    if (isReceiptKind && f_.InPhieuThu)
        kindWord_ = QStringLiteral("thu");
    else if (isPaymentKind && f_.InPhieuChi)
        kindWord_ = QStringLiteral("chi");
    else if (isStockKind(h_.loaiCT))
        f_.InPhieuVatTu = true;
    if (!isReceiptKind && f_.InPhieuThu)
        kindWord_ = QStringLiteral("thu");
    else if (!isPaymentKind && f_.InPhieuChi)
        kindWord_ = QStringLiteral("chi");
    // The cash slip carries its own title, not the voucher's kind; this must be set before walk(),
    // which may append the foreign-currency suffix.
    if (!kindWord_.isEmpty())
        slipName_ = kindWord_ == QLatin1String("thu") ? QStringLiteral("phiếu thu") : QStringLiteral("phiếu chi");
    if (!kindWord_.isEmpty() || f_.InPhieuVatTu)
        slipDue = true;

    // Needed even when no slip is due, since the bank slip and the journal read the walked values
    // and the unit row too.
    if (!walk())
        return plan_;
    if (slipDue) {
        // Cash stage: one slip per side, each from its own walk.
        for (;;) {
            // walk() has changed the step name, and add() copies the current one into the slip, so
            // it is set again on each round.
            step_ = kStepSlip;
            if (kindWord_.isEmpty())
                break;
            cashSlip();
            if (kindWord_ == QLatin1String("thu") && f_.InPhieuChi) {
                // Clearing the flag of the slip just made is what ends the loop: after the second
                // side neither branch holds. The side and title are changed before the new walk
                // because it sums by them.
                f_.InPhieuThu = false;
                kindWord_ = QStringLiteral("chi");
                slipName_ = QStringLiteral("phiếu chi");
            } else if (kindWord_ == QLatin1String("chi") && f_.InPhieuThu) {
                f_.InPhieuChi = false;
                kindWord_ = QStringLiteral("thu");
                slipName_ = QStringLiteral("phiếu thu");
            } else
                break;
            if (!walk())
                return plan_;
        }
        step_ = kStepSlip;
        if (!isUNC(h_.loaiCT) && f_.InPhieuVatTu)
            stockSlip();
    }
    const bool deposit = like(h_.loaiCT, "gi?y n?p ti?n v?o *");
    const bool payingBank = !w_.payBank.isEmpty() || !w_.payAccount.isEmpty();
    // A payment order voucher ("Uỷ nhiệm chi") is the order itself: it prints
    // whatever the setting for other kinds paying from the bank says.
    const bool order = isUNC(h_.loaiCT) || like(h_.loaiCT, "U? nhi?m chi") || like(h_.loaiCT, "gi?y r?t ti?n *");
    // A voucher crediting 112 prints a bank slip if it is an order by kind or the setting asks for
    // one. A deposit prints without a paying bank, since its bank stands on the debit side.
    if ((payingBank && (order || st_.paymentOrders)) || deposit) {
        bankSlip();
        if (!plan_.ok())
            return plan_;
    }
    if (isUNC(h_.loaiCT))
        return plan_;
    journal();
    return plan_;
}

void Builder::cashSlip()
{
    const bool cashReceipt = kindWord_ == QLatin1String("thu");
    const QString content = blank(h_.noidunggiaodich) ? w_.cashDescriptions : h_.noidunggiaodich;
    // Content prints on up to three lines; splitContent cuts at blanks where it can, within 95 and
    // then 110 characters.
    content_ = splitContent(content, 95, 70, 110);
    const auto addr = splitAddress(h_.diachidienthoai);

    cashAmountText_ = ChenDauCham(DinhDangSo(w_.cashTotal, 0));
    const bool foreign = slipName_.contains(QStringLiteral("ngoại tệ"));
    QString amount, sotien, words;
    if (!foreign) {
        amount = cashAmountText_;
        sotien = amount + QStringLiteral(" đồng");
        words = DocSoThanhChu(amount) + QStringLiteral(" đồng.");
    } else {
        amount = ChenDauCham(DinhDangSo(w_.foreignTotal, 2));
        sotien = amount + u' ' + w_.currency;
        // The comma separates the decimals. "1.250,50" is read as the words for 1.250, the
        // currency, then the words for 50 and "xu"; with "1.250,00" the decimals are zero and the
        // words stop after the currency.
        const int comma = int(amount.indexOf(u','));
        if (comma < 0)
            words = DocSoThanhChu(amount) + u' ' + w_.currency;
        else {
            const QString whole = DocSoThanhChu(amount.left(comma));
            const QString cents = amount.mid(comma + 1);
            if (cents.toInt() == 0)
                words = whole + u' ' + w_.currency;
            else {
                QString c = DocSoThanhChu(cents);
                // These words continue a sentence, so their first letter is made small.
                if (!c.isEmpty())
                    c = c.left(1).toLower() + c.mid(1);
                words = whole + u' ' + w_.currency + u' ' + c + QStringLiteral(" xu");
            }
        }
    }
    const auto wordLines = splitAmountInWords(words);

    move();
    Slip& sl = add(cashReceipt ? SlipKind::Receipt : SlipKind::Payment);
    // The suffix completes the template name, such as brphieuthu3n.rpt for A5 landscape and
    // brphieuthu3d.rpt otherwise.
    const QString suffix = st_.a5Landscape ? QStringLiteral("n.rpt") : QStringLiteral("d.rpt");
    sl.templatePath = reportPath((cashReceipt ? QStringLiteral("brphieuthu3") : QStringLiteral("brphieuchi2")) + suffix);
    sl.title = cashReceipt ? QStringLiteral("Phieu thu") : QStringLiteral("Phieu chi");
    sl.sql = joinedSql(lineTable(), QString());
    sl.params = {h_.id};
    // Slots without a value are present as empty texts; the numbered entries below replace them
    // starting from 0.
    for (int i = 1; i <= 80; ++i)
        sl.formulas.insert(i, QString());
    int i = 0;
    // Each call takes the next number, so the order of the calls fixes which slot a value gets.
    // Putting a new one in the middle shifts those after it.
    auto set = [&](const char* name, const QString& value) { sl.formulas.insert(i++, formulaEntry(QString::fromLatin1(name), value)); };
    set("matkno", w_.debit);
    set("matkco", w_.credit);
    set("sohieuct", h_.sohieuct);
    set("ngaythang", dateInWords(h_.ngayct));
    set("nguoigiaodich", h_.nguoigiaodich);
    set("noidunggiaodich", content_.p1);
    set("noidunggiaodich1", content_.p2 + u' ');
    set("noidunggiaodich2", content_.p3 + u' ');
    set("diachidienthoai", addr.first);
    set("diachidienthoai1", addr.second);
    set("sotien", sotien);
    set("bangchu1", wordLines.first);
    set("bangchu2", wordLines.second);
    set("soctgoc", h_.soctgoc);
    set("tenphieu", slipName_);
    set("tendonvi", unit_.tendonvi);
    // The unit's address and telephone: the budget-user code kept after its
    // last ";" prints on a line of its own (MasodonviSDNS), not run on.
    const int semi = int(unit_.diachidienthoai.lastIndexOf(u';'));
    set("diachi", semi >= 0 ? unit_.diachidienthoai.left(semi).trimmed() : unit_.diachidienthoai);
    set("thutruong", blank(unit_.nguoikythay) ? unit_.tenthutruong : unit_.nguoikythay);
    set("chucdanhphutrachketoan", blank(unit_.jobTitle) ? QStringLiteral("Phụ trách kế toán") : unit_.jobTitle);
    set("phutrachketoan", unit_.phutrachketoan);
    set("nguoilapphieu", preparer(unit_));
    set("nguoinop", h_.nguoigiaodich);
    set("thuquy", unit_.thuquy);
    // Slot 23 belongs to the budget-user code. Without a ";" the number is skipped all the same,
    // so tygia stays in slot 24.
    if (semi >= 0)
        set("MasodonviSDNS", unit_.diachidienthoai.mid(semi + 1));
    else
        ++i;
    // A foreign-currency slip shows the rates and the VND equivalent beside the foreign amount.
    if (foreign) {
        set("tygia", w_.rates);
        set("sotienquydoivnd", cashAmountText_);
    }
    // Tells bankSlip that cashAmountText_ holds a real amount, which a deposit then prints.
    cashPrinted_ = true;
}

void Builder::stockSlip()
{
    stockContent_ = splitContent(w_.stockDescriptions, 100, 85, 115);
    // A stock kind without a recognised stock line prints the slip its kind names.
    bool receipt = f_.LaPhieuNhapVatTu;
    // No stock line was recognised in this scan, so LaPhieuNhapVatTu may be a leftover from
    // before; the kind's name decides instead.
    if (!f_.stockLineSeen && isStockKind(h_.loaiCT))
        receipt = like(h_.loaiCT, "Phi?u nh?p");
    move();
    Slip& sl = add(receipt ? SlipKind::StockReceipt : SlipKind::StockIssue);
    sl.templatePath = reportPath(receipt ? QStringLiteral("brphieunhap1.rpt") : QStringLiteral("brphieuxuat1.rpt"));
    sl.title = receipt ? QStringLiteral("Phieu nhap") : QStringLiteral("Phieu xuat");
    // The same account test as in walk(), written for SQL, where "%" is the wildcard, so the rows
    // listed match the lines in the stock total.
    sl.sql = joinedSql(st_.lineTable, QStringLiteral(" AND (matkno LIKE '15%' OR matkco LIKE '15%') ORDER BY chitietctid"));
    sl.params = {h_.id};
    for (int i = 1; i <= 80; ++i)
        sl.formulas.insert(i, QString());
    // Numbered by the order of the calls, as in cashSlip().
    int i = 0;
    auto set = [&](const char* name, const QString& value) { sl.formulas.insert(i++, formulaEntry(QString::fromLatin1(name), value)); };
    set("ngaythang", dateInWords(h_.ngayct));
    set("diachidienthoai", unit_.diachidienthoai);
    set("tendonvi", unit_.tendonvi);
    set("chucdanhphutrachketoan", unit_.jobTitle);
    set("phutrachketoan", unit_.phutrachketoan);
    set("thukho", unit_.thukho);
    set("nguoilapphieu", unit_.nguoilapphieu);
    set("matkno", w_.stockDebit);
    set("matkco", w_.stockCredit);
    set("noidunggiaodich", stockContent_.p1);
    set("noidunggiaodich2", stockContent_.p2);
    set("noidunggiaodich3", stockContent_.p3);
    set("bangchu", DocSoThanhChu(ChenDauCham(DinhDangSo(w_.stockTotal, 0))) + QStringLiteral(" đồng."));
}

// The layout is settled first, because its file name decides the widths, the slip kind and the
// title that follow.
void Builder::bankSlip()
{
    db::Session& s = *st_.session;
    const QString reportFolder = st_.programFolder + QStringLiteral("/report");
    QString file = QStringLiteral("brunckb.rpt");
    // The paying account is looked up without regard to ASCII case, the lowest id winning. A
    // failed query or an unknown account leaves the default layout.
    const db::Recordset banks = s.query(
        QStringLiteral("SELECT MauUNC FROM %1 WHERE Sohieutaikhoannganhang = ? COLLATE NOCASE ORDER BY id LIMIT 1")
            .arg(st_.reference.qualify(QStringLiteral("nganhang"))),
        {w_.payAccount});
    if (banks.ok() && banks.recordCount() > 0) {
        const QString own = paymentOrderLayoutFile(reportFolder, banks.text(QStringLiteral("MauUNC")));
        if (!own.isEmpty())
            file = own;
    }
    // A withdrawal or deposit voucher has its own form, so this comes after the bank's layout and
    // replaces it.
    if (like(h_.loaiCT, "gi?y r?t*"))
        file = QStringLiteral("brruttienmat.rpt");
    if (like(h_.loaiCT, "gi?y n?p*"))
        file = QStringLiteral("brnoptien.rpt");

    enum Class { Uncct, WithdrawalSlip, DepositSlip, Other };
    // The class comes from the file name rather than the voucher kind, so a bank layout named
    // bruncct.rpt gets the line widths of its form.
    const Class cls = like(file, "*uncct*") ? Uncct : like(file, "*ruttienmat*") ? WithdrawalSlip : like(file, "*noptien*") ? DepositSlip : Other;
    // No move() here: the window opens where the previous slip did, or at 80, 120 when it is the
    // first.
    Slip& sl = add(cls == WithdrawalSlip ? SlipKind::Withdrawal : cls == DepositSlip ? SlipKind::Deposit : SlipKind::PaymentOrder);
    sl.reset = true;
    sl.templatePath = reportPath(file);
    // Rows: the voucher's lines with its header.
    sl.sql = joinedSql(lineTable(), QString());
    sl.params = {h_.id};
    // Here the slots are given by number, and setting a number again replaces its value; the
    // withdrawal and deposit blocks at the end rely on that.
    for (int i = 0; i <= 30; ++i)
        sl.formulas.insert(i, QString());
    auto set = [&](int i, const char* name, const QString& value) { sl.formulas.insert(i, formulaEntry(QString::fromLatin1(name), value)); };
    // Calls on the same text give successive lines, so the first is taken in a statement of its
    // own: C++ leaves the order of function arguments open. The text is passed by value so that
    // the header's fields are not touched.
    auto cut2 = [](QString text, int a, int b) {
        const QString first = CatDongChu(text, a);
        return qMakePair(first, CatDongChu(text, b));
    };

    set(2, "sohieuct", h_.sohieuct);
    set(3, "ngaythang", QStringLiteral("Lập ngày ") + h_.ngayct.left(2) + QStringLiteral(" tháng ") + h_.ngayct.mid(3, 2)
                            + QStringLiteral(" năm ") + h_.ngayct.right(4));
    const auto payee = cut2(h_.nguoigiaodich, 57, 150);
    set(4, "tendonvinhan", payee.first);
    set(29, "tendonvinhan2", payee.second);
    const QString addr = h_.diachidienthoai;
    const int firstSemi = int(addr.indexOf(u';'));
    set(20, "diachi", firstSemi < 0 ? addr : addr.left(firstSemi));

    // Payee's bank data: from the address tail when it has one.
    const QString tail = firstSemi < 0 ? QString() : addr.mid(firstSemi + 1).trimmed();
    // The address may carry the bank data after ";" in the order account, bank, budget code. "Hà
    // Nội; 0123; Kho bạc A; 1045" gives the address "Hà Nội", account "0123", bank "Kho bạc A" and
    // code 1045. A tail without a further ";" is an account alone, and the bank lines print empty.
    if (!tail.isEmpty()) {
        QString bankText;
        const int s1 = int(tail.indexOf(u';'));
        if (s1 < 0)
            set(5, "SotaikhoanNHno", tail);
        else {
            set(5, "SotaikhoanNHno", tail.left(s1));
            bankText = tail.mid(s1 + 1).trimmed();
        }
        const int s2 = int(bankText.indexOf(u';'));
        if (!bankText.isEmpty() && s2 >= 0) {
            set(22, "MaNSNNdonvinhantien", bankText.mid(s2 + 1));
            bankText = bankText.left(s2).trimmed();
        }
        const auto bank = cut2(bankText, cls == Uncct ? 72 : 47, 150);
        set(6, "tennganhangno", bank.first);
        set(7, "tennganhangno2", bank.second);
    } else {
        // Without such a tail the payee's bank data come from the header's own fields, the
        // treasury code in slot 24 among them.
        const auto bank = cut2(h_.tennganhang, cls == Uncct ? 72 : 50, 100);
        set(6, "tennganhangno", bank.first);
        set(7, "tennganhangno2", bank.second);
        set(5, "SotaikhoanNHno", h_.taikhoan);
        set(22, "MaNSNNdonvinhantien", h_.masonsnn);
        set(24, "makhobac", h_.makhobac);
    }
    set(11, "sotaikhoanNHco", w_.payAccount);

    // A deposit prints the cash paid in: the cash slip's amount, or without
    // one the lines debiting the bank.
    QString depositAmount = cashAmountText_;
    if (!cashPrinted_)
        depositAmount = ChenDauCham(DinhDangSo(w_.depositTotal, 0));
    set(8, "sotien", w_.bankAmount);
    // The words must spell the figure printed in slot 8, which the deposit block below replaces by
    // depositAmount.
    const QString words = DocSoThanhChu(cls == DepositSlip ? depositAmount : w_.bankAmount) + QStringLiteral(" đồng.");
    const auto wordLines = cut2(words, cls == Uncct ? 60 : cls == Other ? 54 : 82, 120);
    set(9, "bangchu1", wordLines.first);
    set(10, "bangchu2", wordLines.second);
    const auto payBank = cut2(w_.payBank, cls == Uncct ? 72 : 47, 150);
    set(12, "tennganhangco", payBank.first);
    set(13, "tennganhangco2", payBank.second);
    QString content = h_.noidunggiaodich.isEmpty() ? w_.bankDescriptions : h_.noidunggiaodich;
    // The widths follow the layout: on a plain payment order the content is cut at 68, 68 and 120
    // characters.
    const int c1 = cls == Uncct ? 65 : cls == WithdrawalSlip ? 95 : 68;
    const int c2 = cls == Uncct ? 80 : cls == WithdrawalSlip ? 95 : 68;
    // The three cuts depend on their order, each continuing where the one before stopped.
    const QString n1 = CatDongChu(content, c1);
    const QString n2 = CatDongChu(content, c2);
    const QString n3 = CatDongChu(content, 120);
    set(14, "noidunggiaodich", n1);
    set(15, "noidunggiaodich1", n2 + u' ');
    set(16, "noidunggiaodich2", n3 + u' ');
    // An unknown name (NULL) prints as blanks, while an empty one prints empty.
    const auto unitName = cut2(unit_.tendonviNull ? QStringLiteral("    ") : unit_.tendonvi, 58, 150);
    set(17, "tendonvi", unitName.first);
    set(28, "tendonvi2", unitName.second);
    set(18, "thutruong", unit_.tenthutruong);
    set(19, "phutrachketoan", unit_.phutrachketoan);
    const QString ua = unit_.diachidienthoai;
    // The last ";" parts the unit's address from its budget-user code; without one the whole text
    // is the address.
    const int lastSemi = int(ua.lastIndexOf(u';'));
    if (lastSemi >= 0) {
        set(21, "MasodonviSDNS", ua.mid(lastSemi + 1));
        set(23, "diachidonvitratien", ua.left(lastSemi).trimmed());
    } else
        set(23, "diachidonvitratien", ua);

    // Day and month are replaced by dots, to be filled in by hand; the year stays.
    if (cls == WithdrawalSlip) {
        set(3, "ngaythang", QStringLiteral("Ngày  ....  ") + QStringLiteral(" tháng   ....  ") + QStringLiteral(" năm ")
                                + h_.ngayct.right(4));
        set(30, "nguoigiaodich", h_.nguoigiaodich);
        sl.title = QStringLiteral("Giay rut tien mat");
    }
    // The account and bank set above for a payee are replaced by those debited, where the cash
    // goes, and the amount by the cash paid in.
    if (cls == DepositSlip) {
        set(30, "nguoigiaodich", h_.nguoigiaodich);
        set(5, "SotaikhoanNHno", w_.depositAccount);
        set(6, "tennganhangno", w_.depositBank);
        set(8, "sotien", depositAmount);
        sl.title = QStringLiteral("Giay nop tien vao tai khoan");
    }
}

// Cash and stock vouchers take one pass, other kinds two. The first of two prints the lines under
// the voucher's kind name. The last pass prints the summary if that is set; otherwise it prints
// "phiếu hạch toán", or nothing when the lines are already printed. So two passes without a
// summary give one slip.
void Builder::journal()
{
    db::Session& s = *st_.session;
    const bool onePass = like(h_.loaiCT, "Phi?u thu*") || like(h_.loaiCT, "Phi?u chi*") || like(h_.loaiCT, "Phi?u xu?t*")
                         || like(h_.loaiCT, "Phi?u nh?p*");
    int passes = onePass ? 1 : 2;
    const QString detailSql = joinedSql(st_.lineTable, QStringLiteral(" ORDER BY chitietctid"));
    while (passes > 0) {
        QString name, title, sql;
        SlipKind kind = SlipKind::Journal;
        if (st_.summary && passes == 1) {
            // Counts the posted lines, not the summary rows, to see whether there is something to
            // sum up.
            const db::Recordset lines = s.query(detailSql, {h_.id});
            if (!lines.ok()) {
                fail();
                return;
            }
            // A voucher of one line gets no summary while onlyMultiLine is off.
            if (lines.recordCount() == 1 && !st_.onlyMultiLine)
                return;
            name = QStringLiteral("phiếu hạch toán tổng hợp");
            title = QStringLiteral("Phieu hach toan tong hop");
            sql = joinedSql(QStringLiteral("tonghopchitietct"), QStringLiteral(" ORDER BY chitietctid"));
            kind = SlipKind::Summary;
        } else if (detailedPrinted_ && passes == 1) {
            return;
        } else if (passes == 2) {
            name = h_.loaiCT;
            title = MaSapXep(h_.loaiCT, -1);
            sql = detailSql;
            detailedPrinted_ = true;
        } else {
            // With onlyMultiLine off, a single line is left out if a cash slip covers it; a
            // voucher without cash still prints it.
            if (w_.lineCount == 1 && !st_.onlyMultiLine && (f_.InPhieuThu || f_.InPhieuChi))
                return;
            name = QStringLiteral("phiếu hạch toán");
            title = QStringLiteral("Phieu hach toan");
            sql = detailSql;
        }
        move();
        Slip& sl = add(kind);
        sl.reset = true;
        sl.title = title;
        sl.sql = sql;
        sl.params = {h_.id};
        const QString base = st_.a5Landscape ? QStringLiteral("brctgs3n.rpt") : QStringLiteral("brctgs3d.rpt");
        sl.templatePath = reportPath(base);
        sl.a4TemplatePath = reportPath(QStringLiteral("brctgs4.rpt"));
        // Lines with a description of 1 to 45 characters count 12 each, so eight of them (96) pass
        // without the question and nine (108) raise it.
        sl.askA4 = w_.rowTenths > 100;
        for (int i = 0; i <= 30; ++i)
            sl.formulas.insert(i, QString());
        sl.formulas.insert(3, formulaEntry(QStringLiteral("ngaythang"), dateInWords(h_.ngayct)));
        sl.formulas.insert(15, formulaEntry(QStringLiteral("tenphieu"), name));
        sl.formulas.insert(16, formulaEntry(QStringLiteral("tendonvi"), unit_.tendonvi));
        sl.formulas.insert(18, formulaEntry(QStringLiteral("chucdanhphutrachketoan"), unit_.jobTitle));
        sl.formulas.insert(19, formulaEntry(QStringLiteral("phutrachketoan"), unit_.phutrachketoan));
        sl.formulas.insert(20, formulaEntry(QStringLiteral("nguoilapphieu"), preparer(unit_)));
        // Reached only after a slip was added; the other paths leave the method, so the loop
        // cannot run on.
        --passes;
    }
}

} // namespace

// Reads a value back from the formulas, the reverse of formulaEntry(). Names match without regard
// to case, empty slots are passed over for want of "=", and the last match in the container's
// order wins.
QString Slip::value(const QString& name) const
{
    QString found;
    for (const QString& e : formulas) {
        const int eq = int(e.indexOf(u'='));
        if (eq <= 0 || e.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString v = e.mid(eq + 1).trimmed();
        // The outer quotes go before the doubled ones are undone. An empty value is stored as two
        // quotes, and undoing doubles first would turn it into a single quote. Blanks inside the
        // quotes survive the trimming.
        if (v.size() >= 2 && v.front() == u'\'' && v.back() == u'\'')
            v = v.mid(1, v.size() - 2);
        found = v.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return found;
}

// Raises flags but does not clear them, apart from the stock direction, so the caller resets them
// beforehand. False means that the lines could not be read.
bool scanPostings(db::Session& s, const db::Database& finance, qint64 idct, const QString& loaiCT, PostingFlags& f)
{
    if (isUNC(loaiCT))
        return true;
    const db::Recordset rs = s.query(
        QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(finance.qualify(QStringLiteral("chitietct"))),
        {idct});
    if (!rs.ok())
        return false;
    for (int r = 0; r < rs.recordCount(); ++r) {
        auto txt = [&](const char* n) { return rs.valueAt(r, QString::fromLatin1(n)).toString(); };
        auto num = [&](const char* n) { return rs.valueAt(r, QString::fromLatin1(n)).toDouble(); };
        const QString no = txt("matkno"), co = txt("matkco");
        // A name or a code is enough.
        const bool named = !(txt("tenvtts") + txt("masovtts")).trimmed().isEmpty();
        const bool moves = named && num("dongia") > 0 && num("soluong") > 0;
        // Credit 15* is an issue, debit 15* a receipt. The debit is tested second, so a line with
        // 15* on both sides counts as a receipt, and across several lines the last stock line sets
        // the direction.
        if (moves && co.startsWith(QLatin1String("15"))) {
            f.InPhieuVatTu = true;
            f.LaPhieuNhapVatTu = false;
            f.stockLineSeen = true;
        }
        if (moves && no.startsWith(QLatin1String("15"))) {
            f.InPhieuVatTu = true;
            f.LaPhieuNhapVatTu = true;
            f.stockLineSeen = true;
        }
        // The prefix takes in the sub-accounts, so 1111 and 1112 raise the flag as well.
        if (no.startsWith(QLatin1String("111")))
            f.InPhieuThu = true;
        if (co.startsWith(QLatin1String("111")))
            f.InPhieuChi = true;
        const bool asset = [](const QString& a) {
            return a.startsWith(QLatin1String("211")) || a.startsWith(QLatin1String("213")) || a.startsWith(QLatin1String("005"));
        }(no);
        // An asset coming in needs a name or code and a quantity, but no price.
        if (asset && named && num("soluong") > 0)
            f.CoTangTaiSan = true;
        const bool assetOut = co.startsWith(QLatin1String("211")) || co.startsWith(QLatin1String("213"))
                              || co.startsWith(QLatin1String("005"));
        // An asset going out is known by the id of its record, not by name or quantity.
        if (assetOut && num("idtscd") > 0)
            f.CoGiamTaiSan = true;
    }
    return true;
}

Settings Settings::from(const RunContext& run, const PrintChoices& choices)
{
    Settings st;
    // The Builder uses this pointer without testing it, so the run must have a session that
    // outlives the building of the plan.
    st.session = run.session;
    st.finance = run.finance;
    st.reference = run.reference;
    st.local = run.local;
    st.programFolder = run.programFolder;
    st.a5Landscape = choices.a5Landscape;
    st.summary = choices.summary;
    st.paymentOrders = choices.paymentOrders;
    st.onlyMultiLine = choices.onlyMultiLine;
    // An empty choice keeps the table that Settings starts with.
    if (!choices.lineTable.isEmpty())
        st.lineTable = choices.lineTable;
    return st;
}

// The voucher is only read here. The returned plan holds the slips made so far even when a later
// step failed, so the caller checks ok() first.
Plan buildPrintPlan(const VoucherHeader& header, const PostingFlags& flags, const Settings& settings)
{
    return Builder(header, flags, settings).run();
}

// The parts put together give the text back unchanged, and p3 takes whatever is left, however
// long.
ThreeParts splitContent(const QString& text, int w1, int minBlank, int w2)
{
    ThreeParts r;
    if (text.size() <= w1) {
        r.p1 = text;
        return r;
    }
    int cut = lastBlankWithin(text, w1);
    // A blank too far left would waste the line. With 95 and 70, a last blank at 60 is refused and
    // the word is cut at 95, while one at 90 is used. No blank at all gives 0 and falls under the
    // same rule.
    if (cut < minBlank)
        cut = w1;
    r.p1 = text.left(cut);
    const QString rest = text.mid(cut);
    if (rest.size() <= w2) {
        r.p2 = rest;
        return r;
    }
    int cut2 = lastBlankWithin(rest, w2);
    // The second part has no lower limit; it is cut inside a word only when it holds no blank.
    if (cut2 == 0)
        cut2 = w2;
    r.p2 = rest.left(cut2);
    r.p3 = rest.mid(cut2);
    return r;
}

// The same cut as in splitContent, with 85 and 65, but for two parts. A short address gets two
// blanks as its second part, not an empty text.
QPair<QString, QString> splitAddress(const QString& text)
{
    if (text.size() <= 85)
        return {text, QStringLiteral("  ")};
    int cut = lastBlankWithin(text, 85);
    if (cut < 65)
        cut = 85;
    return {text.left(cut), text.mid(cut)};
}

QPair<QString, QString> splitAmountInWords(const QString& words)
{
    // The two added blanks count towards the 65, so words of up to 63 characters stay on one line.
    // With 64 the last blank found is the first added one, at 65: the words stay whole and the
    // second part is a single blank.
    const QString w = words + QStringLiteral("  ");
    if (w.size() <= 65)
        return {w, QStringLiteral("  ")};
    int cut = lastBlankWithin(w, 65);
    if (cut == 0)
        cut = 65;
    return {w.left(cut), w.mid(cut)};
}

// Compares whole entries without regard to case, so "111" is still added beside "1111". An empty
// value is not added.
void appendDistinct(QString& list, const QString& value, const QString& sep)
{
    if (list.isEmpty()) {
        list = value;
        return;
    }
    if (value.isEmpty())
        return;
    const QStringList entries = list.split(sep);
    for (const QString& e : entries)
        if (vntext::equalNoCase(e, value))
            return;
    list += sep + value;
}

// Slip::value() reads this form back by splitting at the first "=", so a name must not contain
// one.
QString formulaEntry(const QString& name, const QString& value)
{
    // A quote inside the value is doubled so that the layout prints it as typed.
    return name + QStringLiteral(" = '") + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The exact name is tried first, then the folder is searched without regard to case, which matters
// where file names are case-sensitive. A match from the search is returned in the spelling on
// disk; no match gives an empty text.
QString findInFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString exact = folder + u'/' + name;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + e;
    return {};
}

// The bank's entry is tried as a short name first, then as a whole file name: "ct" finds
// bruncct.rpt. The file name alone is returned because the caller adds the report folder itself;
// an empty result leaves its default layout.
QString paymentOrderLayoutFile(const QString& reportFolder, const QString& mauUNC)
{
    const QString m = mauUNC.trimmed();
    // Only a plain name inside the report folder: a typed path stays out.
    if (m.isEmpty() || m.contains(u'/') || m.contains(u'\\') || m.contains(QLatin1String("..")))
        return {};
    QString f = findInFolder(reportFolder, QStringLiteral("brunc") + m + QStringLiteral(".rpt"));
    if (f.isEmpty())
        f = findInFolder(reportFolder, m);
    return f.isEmpty() ? QString() : QFileInfo(f).fileName();
}

} // namespace voucherprint
