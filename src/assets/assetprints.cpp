// The asset window's prints: the register of the listed assets from the
// assets file, the depreciation table of a year through the work table
// haomontscdtemp, and the asset card from the asset's row and its movements,
// repairs and transfers.
#include "assets/assetprints.h"

#include "books/bookcatalog.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "core/log.h"
#include "core/worktransaction.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtCore/QRegularExpression>
#include <cmath>

namespace assetprints {
namespace {

// The head of the unit's formula, at the index the books give it.
constexpr int kHeadFormula = 13;

QString tscd(const WriteContext& ctx)
{
    return ctx.assets.qualify(QStringLiteral("TSCD"));
}

// Every layout of a print is there before the first one runs.
bool layoutsPresent(const books::BookContext& book, const QStringList& names)
{
    // Stops at the first layout that is not there. The card passes all three of its names at once,
    // so it is not printed when a layout of its records is absent.
    for (const QString& n : names)
        if (!books::templateThere(books::templatePath(book, n)))
            return false;
    return true;
}

QString inDong(const QString& s)
{
    // An empty amount stays empty, so the card does not show the currency word on its own.
    return s.isEmpty() ? s : s + QStringLiteral(" đồng");
}

// The three lines a text is cut into for the card.
QStringList threeLines(QString text, int first)
{
    // CatDongChu takes a line off the front of text and shortens it, so the three calls must run
    // in this order. The text is passed by value and the caller's string is untouched. The result
    // has exactly three entries, which the card indexes as 0 to 2; whatever remains after the
    // third is dropped.
    QStringList lines;
    lines << CatDongChu(text, first);
    lines << CatDongChu(text, 115);
    lines << CatDongChu(text, 115);
    return lines;
}

} // namespace

int offsetTwips(const QString& margin)
{
    // Banker's rounding, as every margin of the prints.
    const double mm = std::min(books::leadingNumber(margin), 30.0);
    // An inch counts as 25 mm of 1440 twips: 10 mm gives 576, and 2 mm gives 115.2 and so 115.
    // Anything above 30 mm is held at 30, which is 1728. Only the upper end is limited here.
    return int(std::nearbyint(mm / 25.0 * 1440.0));
}

QString listCondition(const QString& listQuery)
{
    // The match is a whole word in any case, and the first one counts. From "select * from TSCD
    // where soluong>0 order by sohieuts" the result is " soluong>0 order by sohieuts", with the
    // order still attached. Callers put this text behind their own WHERE or AND, so a list query
    // without the word would leave their statement incomplete. The parameters still fit only if
    // all of them belong behind that word.
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = where.match(listQuery);
    return m.hasMatch() ? listQuery.mid(m.capturedEnd()) : QString();
}

bool hasDepartments(const WriteContext& ctx, const QString& listQuery, const db::Params& params)
{
    // The list's condition comes last because it may end in an ORDER BY. It is joined by AND
    // without brackets of its own, so an OR at its top level would slip past the test on bophan;
    // assetListStatement brackets its own OR for the disposed assets. A null or blank bophan does
    // not count.
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT 1 FROM ") + tscd(ctx) +
                                           QStringLiteral(" WHERE trim(coalesce(bophan,''))<>'' AND ") +
                                           listCondition(listQuery),
                                       params);
    // One row is enough for a yes; no row leaves no value.
    return v.isValid() && !v.isNull();
}

books::BuildResult printAssetList(const books::BookContext& book, const QString& listQuery, const db::Params& params,
                             bool inUse, bool ownPrint, const QString& margin, books::BookPrinter& printer)
{
    const WriteContext& ctx = book.files;
    db::Session& s = ctx.db();
    // The layout is picked by ownPrint alone, so both lists must deliver quantity and cost under
    // the same names. For disposed assets the reduced quantity and value therefore take the names
    // Soluong, Strsoluong and Nguyengia. Bophan travels as Lydogiam in both.
    const QString cols =
        QStringLiteral("Tenphongban, Bophan AS Lydogiam, Sohieucttang, Ngaycttang, TenTS, SohieuTS, Quycach, Phukien,"
                       " Xuatxu, Namsudung, Baohanh, Donvitinh, ") +
        (inUse ? QStringLiteral("Soluong, Strsoluong, Strdongia, Nguyengia, ")
                    : QStringLiteral("Soluonggiam AS Soluong, Strsoluonggiam AS Strsoluong, Strdongia,"
                                     " Giatrigiam AS Nguyengia, StrGiatrigiam AS Strnguyengia, ")) +
        QStringLiteral("MaloaiTS, TenloaiTS, Sohieuctgiam");
    books::PrintJob j;
    // The rows come in the order of the list on screen, since listCondition brings its ORDER BY
    // along. The same params are bound again, in the same order.
    j.rows = db::Recordset::snapshot(s,
                                     QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM ") + tscd(ctx) +
                                         QStringLiteral(" WHERE ") + listCondition(listQuery),
                                     params);
    if (!j.rows.ok())
        return books::failed(j.rows.error());
    // ownPrint chooses between the two layouts; the columns above do not depend on it.
    const QString name = ownPrint ? QStringLiteral("brsotscoquan2") : QStringLiteral("brsotscoquan");
    if (!layoutsPresent(book, {name}))
        return books::BuildResult::MissingTemplate;
    const books::UnitHeader h = books::readUnitHeader(book);
    j.reportFile = books::templatePath(book, name);
    j.windowTitle = QStringLiteral("So theo doi tai san co quan");
    j.windowLeft = 150;
    j.windowTop = 80;
    // Formulas are keyed by index. The head of the unit sits at kHeadFormula, so the indexes
    // between 0 and 13 stay unused in this print.
    j.formulas.insert(0, books::textFormula(QStringLiteral("tendonvi"), h.tendonvi));
    // The head of the unit signs the register, named as in the books.
    j.formulas.insert(kHeadFormula, books::textFormula(QStringLiteral("Thutruong"), h.thutruong));
    j.marginTwips = offsetTwips(margin);
    j.groupTree = true;
    printer.print(j);
    return books::BuildResult::Printed;
}

bool buildDepreciationPrintTable(const WriteContext& ctx, const QString& nam)
{
    // Refills the work table with one year's rows in a fixed order: empty it, copy the year, bring
    // the kinds' query up to date, then write the group into two text columns. Those two columns
    // no longer hold amounts afterwards, so the table serves the print and not as a copy of the
    // figures. For kind 1010101 the group is "1", and its heading is the name of kind "1" if there
    // is one, else the row's own kind name.
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    QStringList cols;
    const QStringList theirs = s.columns(ctx.work.schemaName(), QStringLiteral("haomontscdtemp"));
    // Only columns known to both tables are copied, compared without regard to case, so a column
    // that one side lacks does not break the INSERT. The id is left out, so the stored rows' ids
    // are not carried into the work table.
    for (const QString& c : s.columns(ctx.assets.schemaName(), QStringLiteral("haomontscd")))
        if (theirs.contains(c, Qt::CaseInsensitive) && c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            cols << c;
    const QString loai = QStringLiteral("SELECT * FROM ") + ctx.reference.qualify(QStringLiteral("loaits"));
    WorkTransaction t(s); // the work file alone
    // Each step runs only if the one before it succeeded. The list of columns fills %2 twice,
    // which keeps the target and source columns in the same order. The year is compared exactly as
    // given, so the caller trims it first.
    bool ok = t.ok() && s.exec(QStringLiteral("DELETE FROM ") + tmp) &&
              s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE namhaomon = ? ORDER BY maloaits")
                         .arg(tmp, cols.join(u','), ctx.assets.qualify(QStringLiteral("haomontscd"))),
                     {nam});
    // The stored query is written again only when its text differs, for instance when the
    // reference file is qualified by another name. This has to come before the two updates,
    // because both read qrloaits.
    if (ok && s.storedQuery(ctx.work.schemaName(), QStringLiteral("qrloaits")) != loai)
        ok = s.setStoredQuery(ctx.work.schemaName(), QStringLiteral("qrloaits"), loai);
    // The kind group rides in the residual value's text, its name in the cost's.
    ok = ok && s.exec(QStringLiteral("UPDATE ") + tmp +
                      QStringLiteral(" SET strnguyengia = q.tenloaits, strgiatriconlai = substr(haomontscdtemp.maloaits,1,1)"
                                     " FROM qrloaits AS q WHERE q.maloaits = substr(haomontscdtemp.maloaits,1,1)"));
    // A group with no kind of its own is named after the row's kind: the
    // cost and residual texts would head it with an amount.
    ok = ok && s.exec(QStringLiteral("UPDATE ") + tmp +
                      QStringLiteral(" SET strnguyengia = coalesce(tenloaits, ''), strgiatriconlai = substr(maloaits,1,1)"
                                     " WHERE NOT EXISTS (SELECT 1 FROM qrloaits AS q WHERE q.maloaits ="
                                     " substr(haomontscdtemp.maloaits,1,1))"));
    // The commit is attempted only when all steps went well; a failed step and a failed commit end
    // the same way, with a log line and false.
    if (!ok || !t.commit()) {
        GhiLog(QStringLiteral("In bang hao mon: ") + s.lastError() + QStringLiteral(" - ") + ctx.work.path());
        return false;
    }
    return true;
}

books::BuildResult printDepreciationTable(const books::BookContext& book, const QString& nam, books::BookPrinter& printer)
{
    const WriteContext& ctx = book.files;
    // A blank year ends here, before the work table is touched.
    if (nam.trimmed().isEmpty())
        return books::BuildResult::NotBuilt;
    const QString name = QStringLiteral("brhaomontscd");
    // Checked before the build, so an absent layout leaves the work table with its earlier
    // contents.
    if (!layoutsPresent(book, {name}))
        return books::BuildResult::MissingTemplate;
    if (!buildDepreciationPrintTable(ctx, nam.trimmed()))
        return books::failed(ctx.db().lastError());
    db::Session& s = ctx.db();
    books::PrintJob j;
    // strgiatriconlai now holds the first character of the kind code, so sorting by it first keeps
    // each group's rows together under one heading.
    j.rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + ctx.work.qualify(QStringLiteral("haomontscdtemp")) +
                                            QStringLiteral(" ORDER BY strgiatriconlai, maloaits, sohieuts"));
    if (!j.rows.ok())
        return books::failed(j.rows.error());
    const books::UnitHeader h = books::readUnitHeader(book);
    j.reportFile = books::templatePath(book, name);
    j.windowTitle = QStringLiteral("Bang tinh hao mon tai san co dinh");
    j.windowLeft = 100;
    j.windowTop = 50;
    // Index and name belong together: 0 to 4 are filled in sequence and the head of the unit again
    // takes kHeadFormula.
    j.formulas.insert(0, books::textFormula(QStringLiteral("ftencdcaptren"), h.tencaptrenTT));
    j.formulas.insert(1, books::textFormula(QStringLiteral("ftendonvi"), h.tendonvi));
    j.formulas.insert(2, books::textFormula(QStringLiteral("nguoighiso"), h.nguoilapbaocao));
    j.formulas.insert(3, books::textFormula(QStringLiteral("phutrachketoan"), h.phutrachketoan));
    j.formulas.insert(4, books::textFormula(QStringLiteral("fnamhaomon"), nam.trimmed()));
    j.formulas.insert(kHeadFormula, books::textFormula(QStringLiteral("Thutruong"), h.thutruong));
    j.groupTree = true;
    printer.print(j);
    return books::BuildResult::Printed;
}

books::BuildResult printAssetCard(const books::BookContext& book, qint64 id, const QString& margin,
                               books::BookPrinter& printer)
{
    const WriteContext& ctx = book.files;
    db::Session& s = ctx.db();
    // The row is read once and serves the card and both records, so all three prints describe the
    // asset in the same state.
    const db::Recordset ts = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + tscd(ctx) +
                                                            QStringLiteral(" WHERE ID = ?"),
                                                     {id});
    // A failed query and an unknown id both give NotBuilt, without an error text.
    if (!ts.ok() || ts.recordCount() == 0)
        return books::BuildResult::NotBuilt;
    // Reads a field of the single asset row, with null as an empty text. It relies on the check
    // above that the row exists.
    const auto f = [&](const char* name) {
        const QVariant v = ts.valueAt(0, QLatin1String(name));
        return v.isNull() ? QString() : v.toString();
    };
    books::PrintJob the;
    // Sorted by date and then id, the order the ledger grid uses too. The choice of the
    // accumulated figure below depends on it, since it takes the last row for the last movement.
    // An asset without movements gets no card.
    the.rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + ctx.assets.qualify(QStringLiteral("chitietNGHM")) +
                                              QStringLiteral(" WHERE idtscd = ? ORDER BY ngayctchuan, id"),
                                       {id});
    if (!the.rows.ok() || the.rows.recordCount() == 0)
        return books::BuildResult::NotBuilt;
    const QStringList names{QStringLiteral("brphieutscd0"), QStringLiteral("brphieutscd2"), QStringLiteral("brphieutscd3")};
    if (!layoutsPresent(book, names))
        return books::BuildResult::MissingTemplate;

    // Accumulated depreciation: an asset disposed of entirely by its last
    // movement shows what it had just before; any other its own.
    const int n = the.rows.recordCount();
    // With three movements and a final quantity of 0 in the last, row index 1 supplies the figure.
    // With a single movement there is no earlier row, so the asset's own value stands. A null
    // quantity also reads as 0 here.
    QString accumulated = f("Strsotienhaomonluyke");
    if (n > 1 && the.rows.valueAt(n - 1, QStringLiteral("soluongcuoinam")).toDouble() == 0) {
        const QVariant v = the.rows.valueAt(n - 2, QStringLiteral("Strsohaomonluyke"));
        accumulated = v.isNull() ? QString() : v.toString();
    }
    const books::UnitHeader h = books::readUnitHeader(book);
    // The dash is added even when quycach is empty, so the name then ends in " - ".
    const QStringList ten = threeLines(f("tenTS").trimmed() + QStringLiteral(" - ") + f("quycach").trimmed(), 90);
    const QStringList accessories = threeLines(f("phukien").trimmed(), 95);
    const QStringList warranty = threeLines(f("baohanh").trimmed(), 95);
    const QList<std::pair<const char*, QString>> formulas = {
        {"ftencaptrenTT", h.tencaptrenTT},
        {"ftendonvi", h.tendonvi},
        {"ftenphongban", f("Tenphongban")},
        {"ftenbophan", f("Bophan")},
        {"floaits", f("TenloaiTS")},
        {"fsohieuts", f("SohieuTS")},
        {"ftents1", ten[0]},
        {"ftents2", ten[1]},
        {"ftents3", ten[2]},
        {"fphukien1", accessories[0]},
        {"fphukien2", accessories[1]},
        {"fphukien3", accessories[2]},
        {"fxuatxu", f("xuatxu")},
        {"fnamsudung", f("Namsudung")},
        {"fbaohanh1", warranty[0]},
        {"fbaohanh2", warranty[1]},
        {"fbaohanh3", warranty[2]},
        {"fnguyengia", inDong(f("Strnguyengia"))},
        {"fhaomondauso", inDong(f("Strsotienhaomondauso"))},
        {"fhaomonluyke", inDong(accumulated)},
        {"fgiatriconlai", inDong(f("StrGiatriconlai"))},
        {"ftylehaomon", f("Strtylehaomon")},
        {"fsoluong", f("Strsoluong")},
        {"fsoluonggiam", f("Strsoluonggiam")},
        {"fgiatrigiam", inDong(f("StrGiatrigiam"))},
        // The names under the card's signatures.
        {"nguoighiso", h.nguoilapbaocao},
        {"phutrachketoan", h.phutrachketoan},
        {"Thutruong", h.thutruong},
    };
    // The place in the list becomes the formula's index, so a new entry in the middle shifts all
    // that follow. The head of the unit lands on 27 here, while index 13, kHeadFormula in the
    // other prints, belongs to fnamsudung.
    for (int i = 0; i < formulas.size(); ++i)
        the.formulas.insert(i, books::textFormula(QLatin1String(formulas[i].first), formulas[i].second));
    the.reportFile = books::templatePath(book, names[0]);
    the.windowTitle = QStringLiteral("The tai san");
    the.windowLeft = 100;
    the.windowTop = 50;
    the.marginTwips = offsetTwips(margin);
    printer.print(the);

    // The repairs and the transfers, also when there are none.
    const struct {
        // Each entry describes one record: its table, the date column that orders it, its title
        // and the place of its window. The order of the entries must match the layout names, as k
        // picks from both.
        const char* table;
        const char* order;
        const char* title;
        int left, top;
    } records[] = {{"suachuatscd", "ngaysuachuan", "Qua trinh sua chua,bao duong thiet bi", 140, 80},
                   {"chuyengiaotscd", "ngaygiaochuan", "Qua trinh chuyen giao tai san", 180, 120}};
    // The card has already gone to the printer at this point; the repairs come first, then the
    // transfers.
    for (int k = 0; k < 2; ++k) {
        books::PrintJob j;
        j.rows = db::Recordset::snapshot(s,
                                         QStringLiteral("SELECT * FROM ") + ctx.assets.qualify(QLatin1String(records[k].table)) +
                                             QStringLiteral(" WHERE idtscd = ? ORDER BY ") + QLatin1String(records[k].order),
                                         {id});
        // An empty result is fine and prints, but a failed query ends the run. A failed result
        // from here therefore does not mean that nothing was printed: the card is out, and for the
        // transfers the repairs are too.
        if (!j.rows.ok())
            return books::failed(j.rows.error());
        // names[0] is the card itself, hence k + 1: repairs use brphieutscd2 and transfers
        // brphieutscd3.
        j.reportFile = books::templatePath(book, names[k + 1]);
        j.windowTitle = QLatin1String(records[k].title);
        j.windowLeft = records[k].left;
        j.windowTop = records[k].top;
        // The first two formulas are set to empty text on purpose of position: they hold indexes 0
        // and 1, and the named ones start at 2.
        j.formulas.insert(0, books::textFormula(QStringLiteral("ftencaptrenTT"), QString()));
        j.formulas.insert(1, books::textFormula(QStringLiteral("ftendonvi"), QString()));
        // Each record names the asset it follows and the unit that holds it
        // now (a record printed alone says whose it is); the transfer record
        // adds those who sign it.
        QList<std::pair<const char*, QString>> named = {
            {"ftents", (f("tenTS").trimmed() + QStringLiteral(" - ") + f("quycach").trimmed())},
            {"fsohieuts", f("SohieuTS")},
            {"floaits", f("TenloaiTS")},
            {"ftenphongban", f("Tenphongban")},
        };
        // Only the transfers get the signing names, at indexes 6 to 8 behind the four shared ones
        // at 2 to 5.
        if (k == 1)
            named << std::pair<const char*, QString>{"nguoighiso", h.nguoilapbaocao}
                  << std::pair<const char*, QString>{"phutrachketoan", h.phutrachketoan}
                  << std::pair<const char*, QString>{"Thutruong", h.thutruong};
        for (int i = 0; i < named.size(); ++i)
            j.formulas.insert(2 + i, books::textFormula(QLatin1String(named[i].first), named[i].second));
        printer.print(j);
    }
    return books::BuildResult::Printed;
}

} // namespace assetprints
