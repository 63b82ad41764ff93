// Not a timing: every row, type and value each book hands to its previews,
// with its layouts, titles and formulas, the messages it shows and the
// summary table it leaves behind, written to the file DORVANEL_BOOK_DUMP
// names, over three years of 20k lines (as generated, with budget items,
// with materials and assets) and three periods (the year, a quarter, a
// month). Two builds' dumps of the same years compare line by line: a
// rewrite of a book that changes no figure leaves its dump as it was.
//   DORVANEL_BOOK_DUMP=/tmp/new.txt dorvanel_bench --benchmark_filter=BM_BookDump
#include "booksyear.h"
#include "core/globals.h"
#include "core/runcontext.h"

#include "books/bookcatalog.h"
#include "core/messages.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>

namespace itemsyear {
bool useItemsYear(int lines);
}
namespace assetsyear {
bool useAssetsYear(int lines);
}

namespace {

using namespace booksyear;

// A message's kind as the dumps have always written it, so that a dump
// compares with one of an earlier build.
const char* kindWord(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Ok:
        return "ok";
    case NoticeKind::YesNo:
        return "yesno";
    case NoticeKind::PeriodChoice:
        return "chonkybaocao";
    case NoticeKind::Notice:
        break;
    }
    return "thongbao";
}

QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

// Each preview: its layout, title, formulas, section formats, and its rows
// cell by cell with the value's type.
struct Dumper : books::BookPrinter {
    QTextStream* out = nullptr;
    QString prefix;
    int prints = 0;
    qint64 rows = 0, values = 0;
    void print(const books::PrintJob& j) override
    {
        const QString p = prefix + QStringLiteral("|p%1").arg(prints++);
        *out << p << "|file|" << QFileInfo(j.reportFile).fileName() << "|" << j.windowTitle << "|" << j.groupTree << "|"
             << j.windowLeft << "," << j.windowTop << "\n";
        for (auto it = j.formulas.cbegin(); it != j.formulas.cend(); ++it)
            *out << p << "|f" << it.key() << "|" << it.value() << "\n";
        for (auto it = j.sectionFormats.cbegin(); it != j.sectionFormats.cend(); ++it)
            *out << p << "|s" << it.key() << "|" << it.value() << "\n";
        const db::Recordset& rs = j.rows;
        const QStringList names = rs.fieldNames();
        *out << p << "|cols|" << names.join(u',') << "\n";
        for (int r = 0; r < rs.recordCount(); ++r) {
            ++rows;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.valueAt(r, c);
                ++values;
                *out << p << "|r" << r << "|" << names.value(c) << "|" << (v.isNull() ? "null" : v.typeName()) << "|"
                     << valueText(v) << "\n";
            }
        }
    }
};

struct Period {
    const char* name;
    const char* from;
    const char* to;
    const char* title;
};

void BM_BookDump(benchmark::State& st)
{
    const QString path = qEnvironmentVariable("DORVANEL_BOOK_DUMP");
    if (path.isEmpty()) {
        st.SkipWithError("DORVANEL_BOOK_DUMP names no file");
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        st.SkipWithError("the dump file");
        return;
    }
    QTextStream out(&f);
    const Period periods[] = {{"year", "20150101", "20151231", "Năm 2015"},
                              {"quarter", "20150401", "20150630", "Quý II năm 2015"},
                              {"month", "20150501", "20150531", "Tháng 5 năm 2015"}};
    // The year as generated, the items year (state items, projects,
    // services, income) of the item books and the materials and assets year.
    QList<int> kinds; // every kind of the dialog
    for (const books::BookKind& k : books::bookKinds())
        kinds << k.kind;
    const char* const years[] = {"plain", "items", "assets"};
    qint64 builds = 0, rows = 0, values = 0;
    for (auto _ : st) {
        for (const char* year : years) {
            const QLatin1String y(year);
            const bool ok = y == QLatin1String("items")    ? itemsyear::useItemsYear(20000)
                            : y == QLatin1String("assets") ? assetsyear::useAssetsYear(20000)
                                                           : useBooks(20000);
            if (!ok) {
                st.SkipWithError("data");
                return;
            }
            G().gCoDungTaiKhoan = true;
            db::Session& s = db::Session::instance();
            for (const Period& p : periods) {
                for (const int kind : kinds) {
                    // Plain, then with the counterparty and unit boxes ticked
                    // (the journal-ledger: every volume, then every volume of
                    // the summary postings printed in full).
                    for (const int boxes : {0, 1}) {
                        books::BookRequest r = wholeYear();
                        r.startKey = QLatin1String(p.from);
                        r.endKey = QLatin1String(p.to);
                        r.periodTitle = QString::fromUtf8(p.title);
                        r.accountHeads = books::accountHeadsInUse(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()));
                        r.volumes = kind == 1 ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8} : QList<int>{1};
                        if (kind == 33 || kind == 34)
                            r.account = QStringLiteral("152");
                        else if (kind == 5)
                            r.bankAccount = QStringLiteral("TK-0");
                        else if (kind == 8 || kind == 9 || kind == 10 || kind == 11 || kind == 30 || kind == 13 || kind == 14)
                            r.account = QStringLiteral("3311");
                        if (boxes && kind == 1) {
                            r.summaryLines = true;
                            r.compact = false;
                        } else if (boxes) {
                            r.counterpartyTicked = true;
                            r.unitTicked = true;
                        }
                        Dumper d;
                        d.out = &out;
                        d.prefix = QStringLiteral("%1|%2|k%3|b%4").arg(y, QLatin1String(p.name)).arg(kind).arg(boxes);
                        // What the book tells or asks (a question takes its
                        // default answer).
                        msg::Recorder told;
                        const books::BuildResult res = books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), kind, r, d);
                        out << d.prefix << "|result|" << int(res) << "\n";
                        for (int m = 0; m < told.texts.size(); ++m)
                            out << d.prefix << "|message|" << kindWord(told.kinds.value(m)) << "|" << told.texts.at(m) << "\n";
                        // The summary the book leaves behind, in a fixed order.
                        const db::Recordset th =
                            s.query(QStringLiteral("SELECT * FROM work.tonghoptaikhoan ORDER BY 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"));
                        for (int i = 0; i < th.recordCount(); ++i)
                            for (int c = 0; c < th.fieldCount(); ++c)
                                if (th.fieldNames().value(c).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                                    out << d.prefix << "|th" << i << "|" << th.fieldNames().value(c) << "|"
                                        << valueText(th.valueAt(i, c)) << "\n";
                        ++builds;
                        rows += d.rows;
                        values += d.values;
                    }
                }
            }
        }
    }
    st.counters["builds"] = double(builds);
    st.counters["rows"] = double(rows);
    st.counters["values"] = double(values);
}

BENCHMARK(BM_BookDump)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
