#include "platform/report/reportrunner.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportpreview.h"
#include "platform/text/vntext.h"
#include "platform/forms/notifier.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QMdiSubWindow>

namespace report {

namespace {
double twipsToMm(int twips) { return twips / 1440.0 * 25.4; }

// When REPORT_LAYOUT_TRACE names a file, each layout read is noted in it
// ("L <process id> <name>"): a test run then tells which layouts it printed.
void noteLayoutRead(const QString& path)
{
    static const QString trace = qEnvironmentVariable("REPORT_LAYOUT_TRACE");
    if (trace.isEmpty())
        return;
    QFile f(trace);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write("L " + QByteArray::number(QCoreApplication::applicationPid()) + ' '
                + QFileInfo(path).completeBaseName().toUtf8() + '\n');
}

// Callers name layouts as the old system did ("\Report\brtaikhoan.rpt") on a
// file system that ignored letter case; find the file the same way.
QString resolvePath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(u'/');
    QString cur = parts.first();
    for (int i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty())
            continue;
        const QString next = cur + u'/' + part;
        if (QFileInfo::exists(next)) {
            cur = next;
            continue;
        }
        const QStringList entries = QDir(cur.isEmpty() ? QStringLiteral("/") : cur)
                                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
        if (it == entries.end())
            return path;
        cur += u'/' + *it;
    }
    return cur;
}

// The result is read in place: its rows are already materialised (no
// statement stays open), so nothing is copied.
DataTable fromRecordset(const db::Recordset& rs)
{
    DataTable t;
    t.fields = rs.fieldNames();
    t.result = rs;
    return t;
}
} // namespace

ReportRunner::ReportRunner() = default;
ReportRunner::~ReportRunner() = default;

void ReportRunner::reset()
{
    file_.clear();
    title_.clear();
    entries_.clear();
    named_.clear();
    sectionFormats_.clear();
    topTwips_ = bottomTwips_ = leftTwips_ = rightTwips_ = 0;
    winLeft_ = winTop_ = -1;
    groupTree_ = false;
    error_.clear();
}

void ReportRunner::setReportFileName(const QString& path)
{
    // Paths written the old way ("\report\x.rpt") reach us too.
    file_ = QString(path).replace(u'\\', u'/');
}

void ReportRunner::setFormula(int index, const QString& entry)
{
    if (index < 0)
        return;
    entries_.insert(index, vntext::nfc(entry));
}

void ReportRunner::setFormulaByName(const QString& name, const QString& value)
{
    const QString n = name.trimmed();
    if (!n.isEmpty())
        named_.insert(vntext::fold(n), qMakePair(n, vntext::nfc(value)));
}

bool ReportRunner::parseFormulaEntry(const QString& entry, QString* name, QString* value)
{
    const int eq = entry.indexOf(u'=');
    if (eq <= 0)
        return false;
    const QString n = entry.left(eq).trimmed();
    if (n.isEmpty())
        return false;
    QString v = entry.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front()) {
        const QChar q = v.front();
        v = v.mid(1, v.size() - 2);
        // A value with an apostrophe in it (a unit name such as "Hội Nông dân
        // 'Xã A'") prints as it was given; a doubled quote stands for one.
        v.replace(QString(2, q), QString(q));
    }
    if (name)
        *name = n;
    if (value)
        *value = v;
    return true;
}

bool ReportRunner::formulaValueSet(const QString& foldedName) const
{
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        QString n;
        if (parseFormulaEntry(it.value(), &n, nullptr) && vntext::fold(n) == foldedName)
            return true;
    }
    return false;
}

QString ReportRunner::formulaValue(const QString& name) const
{
    const QString key = vntext::fold(name.trimmed());
    const auto nit = named_.constFind(key);
    if (nit != named_.constEnd())
        return nit.value().second;
    QString found;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        QString n, v;
        if (parseFormulaEntry(it.value(), &n, &v) && vntext::fold(n) == key)
            found = v;
    }
    return found;
}

void ReportRunner::setSectionFormat(int index, const QString& entry)
{
    if (index >= 0)
        sectionFormats_.insert(index, entry);
}

void ReportRunner::setDataSource(db::Session& s, const QString& sql, const db::Params& params)
{
    clearDataSource();
    source_ = Source::Sql;
    session_ = &s;
    sql_ = sql;
    params_ = params;
}

void ReportRunner::setDataSource(const db::Recordset& rs)
{
    clearDataSource();
    source_ = Source::Recordset;
    rs_ = rs;
}

void ReportRunner::setDataSource(const db::Recordset& rs, const QStringList& fieldNames)
{
    setDataSource(rs);
    rsNames_ = fieldNames;
}

void ReportRunner::setDataTable(db::Session& s, const QString& schemaName, const QString& table)
{
    clearDataSource();
    source_ = Source::Table;
    session_ = &s;
    schema_ = schemaName;
    table_ = table;
}

void ReportRunner::clearDataSource()
{
    source_ = Source::None;
    session_ = nullptr;
    sql_.clear();
    params_.clear();
    rs_ = db::Recordset();
    rsNames_.clear();
    schema_.clear();
    table_.clear();
}

namespace {
std::function<QString()>& folderSource()
{
    static std::function<QString()> f;
    return f;
}
} // namespace

void ReportRunner::setProgramFolder(std::function<QString()> folder)
{
    folderSource() = std::move(folder);
}

QString ReportRunner::programFolder()
{
    const auto& f = folderSource();
    return f ? f() : QString();
}

namespace {
std::function<db::Session*()>& dataSessionSource()
{
    static std::function<db::Session*()> f;
    return f;
}

db::Session* givenDataSession()
{
    const auto& f = dataSessionSource();
    return f ? f() : nullptr;
}
} // namespace

void ReportRunner::setDataSession(std::function<db::Session*()> session)
{
    dataSessionSource() = std::move(session);
}

QString ReportRunner::missingTemplateMessage(const QString& path)
{
    return QStringLiteral("Không tìm thấy file ") + path + QStringLiteral("\r\n")
           + QStringLiteral("Cần chép lại file này trong thư mục REPORT trên đĩa gốc chương trình vào thư mục ")
           + programFolder() + QStringLiteral("/report");
}

QString ReportRunner::effectiveTitle(const QString& heading) const
{
    // The caller's title, else the report's own heading; the layout file's
    // name only when the report has neither.
    if (!title_.isEmpty())
        return title_;
    if (!heading.isEmpty())
        return heading;
    return QFileInfo(file_).completeBaseName();
}

namespace {
int& countAtOnce()
{
    static int rows = 2000;
    return rows;
}
} // namespace

int ReportRunner::countAtOnceRows() { return countAtOnce(); }
void ReportRunner::setCountAtOnceRows(int rows) { countAtOnce() = rows; }

std::shared_ptr<PagedLayout> ReportRunner::build(Failure* why)
{
    *why = Failure::None;
    error_.clear();
    const QString path = resolvePath(file_);
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        *why = Failure::Missing;
        error_ = missingTemplateMessage(file_);
        return nullptr;
    }
    noteLayoutRead(path);
    Template tpl;
    QString perr;
    if (!parseTemplate(f.readAll(), &tpl, &perr)) {
        *why = Failure::BadTemplate;
        error_ = perr;
        return nullptr;
    }

    LayoutInput in;
    in.tpl = &tpl;
    in.printDate = QDate::currentDate();
    in.formulas = tpl.formulas;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        QString n, v;
        if (parseFormulaEntry(it.value(), &n, &v))
            in.formulas.insert(vntext::fold(n), v);
    }
    for (auto it = named_.constBegin(); it != named_.constEnd(); ++it)
        in.formulas.insert(it.key(), it.value().second);
    // Defaults the layout reads from the data files (the unit name...), for
    // the formulas the caller left alone; a failing statement leaves them empty.
    db::Session* dataSession = session_ ? session_ : rs_.session() ? rs_.session() : givenDataSession();
    for (auto it = tpl.formulaSql.constBegin(); it != tpl.formulaSql.constEnd(); ++it) {
        if (named_.contains(it.key()) || formulaValueSet(it.key()) || !dataSession || !dataSession->isOpen())
            continue;
        const QVariant v = dataSession->scalar(it.value());
        in.formulas.insert(it.key(), v.isNull() ? QString() : vntext::nfc(v.toString().trimmed()));
    }
    for (auto it = sectionFormats_.constBegin(); it != sectionFormats_.constEnd(); ++it) {
        const QStringList parts = it.value().split(u';');
        if (parts.size() >= 2 && !parts.at(0).trimmed().isEmpty())
            in.sections.insert(parts.at(0).trimmed().toUpper(),
                               parts.at(1).trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0);
    }
    if (topTwips_ > 0)
        in.topMarginMm = twipsToMm(topTwips_);
    if (bottomTwips_ > 0)
        in.bottomMarginMm = twipsToMm(bottomTwips_);
    if (leftTwips_ > 0)
        in.leftMarginMm = twipsToMm(leftTwips_);
    if (rightTwips_ > 0)
        in.rightMarginMm = twipsToMm(rightTwips_);

    db::Recordset rs;
    switch (source_) {
    case Source::Recordset:
        rs = rs_;
        break;
    case Source::Sql:
        rs = session_->query(sql_, params_);
        break;
    case Source::Table:
        if (!session_->hasTable(schema_, table_)) {
            *why = Failure::Data;
            error_ = QStringLiteral("không có bảng ") + table_;
            return nullptr;
        }
        rs = session_->query(QStringLiteral("SELECT * FROM %1.%2")
                                 .arg(db::quoteIdent(schema_), db::quoteIdent(session_->tableName(schema_, table_))));
        break;
    case Source::None:
        if (!tpl.sourceSql.trimmed().isEmpty()) {
            db::Session* s = givenDataSession();
            rs = s ? s->query(tpl.sourceSql) : db::Recordset();
        }
        break;
    }
    if (source_ != Source::None || !tpl.sourceSql.trimmed().isEmpty()) {
        if (!rs.ok()) {
            *why = Failure::Data;
            error_ = rs.error();
            return nullptr;
        }
        in.data = fromRecordset(rs);
        if (source_ == Source::Recordset && !rsNames_.isEmpty() && rsNames_.size() == in.data.fields.size())
            in.data.fields = rsNames_;
    }
    return std::make_shared<PagedLayout>(tpl, in);
}

std::shared_ptr<PagedLayout> ReportRunner::pages()
{
    Failure why;
    return build(&why);
}

std::shared_ptr<const Document> ReportRunner::render()
{
    const auto layout = pages();
    return layout ? std::make_shared<const Document>(layout->whole()) : nullptr;
}

QStringList ReportRunner::renderText()
{
    const auto doc = render();
    return doc ? doc->pageTexts() : QStringList();
}

bool ReportRunner::exportPdf(const QString& path)
{
    const auto layout = pages();
    if (!layout)
        return false;
    if (!writePdf(*layout, path, effectiveTitle(layout->title()))) {
        error_ = QStringLiteral("không ghi được file ") + path;
        return false;
    }
    return true;
}

bool ReportRunner::printTo(QPrinter& printer)
{
    const auto layout = pages();
    return layout && printDocument(*layout, printer);
}

QWidget* ReportRunner::Run(QMdiArea* area, QWidget* askedFrom)
{
    Failure why;
    const auto layout = build(&why);
    switch (why) {
    case Failure::Missing:
        forms::notify(error_);
        return nullptr;
    case Failure::BadTemplate:
        forms::notify(QStringLiteral("File mẫu báo cáo ") + file_ + QStringLiteral(" bị hỏng, không đọc được!")
                         + QStringLiteral("\r\n")
                         + QStringLiteral("Cần chép lại file này trong thư mục REPORT trên đĩa gốc chương trình vào thư mục ")
                         + programFolder() + QStringLiteral("/report"));
        return nullptr;
    case Failure::Data:
        forms::notifyAccessError(QStringLiteral("Lỗi dữ liệu: "), error_);
        return nullptr;
    case Failure::None:
        break;
    }
    // A small report is counted whole at once: its page numbers and group
    // tree are right from the start. A larger one shows its first page and
    // counts the rest in the preview.
    if (layout->rowCount() <= countAtOnceRows())
        layout->countAll();
    auto* preview = new ReportPreview(layout, effectiveTitle(layout->title()), groupTree_);
    // The preview comes up over the window that asked for it, whole on the
    // screen. Asked for from a modal window (an editor), it is a window of
    // its own, owned by that window and modal in turn; closing it hands the
    // keyboard back there. Asked for from a top-level window beside the main
    // window (the materials window), an MDI child would open behind the
    // asker: it is a window of its own too, owned by the asker.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* asker = modal ? modal : askedFrom ? askedFrom->window() : QApplication::activeWindow();
    if (area && !modal && (!asker || asker == area->window())) {
        QMdiSubWindow* sub = area->addSubWindow(preview);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(preview->windowTitle());
        // Placed where asked, or at the area's corner, and moved back so that
        // its frame lies wholly in the area's visible part: left to the area,
        // it would go where no other window lies, below the visible part
        // when a window fills the area.
        const QSize room = area->viewport()->size();
        QPoint at(std::max(0, winLeft_), std::max(0, winTop_));
        // It takes the room the area gives it from there on: a large screen
        // shows more of the page.
        const QSize size = QSize(std::max(room.width() - at.x(), 320), std::max(room.height() - at.y(), 240)).boundedTo(room);
        at = QPoint(std::max(0, std::min(at.x(), room.width() - size.width())),
                    std::max(0, std::min(at.y(), room.height() - size.height())));
        sub->resize(size);
        sub->move(at);
        sub->show();
        sub->raise();
        area->setActiveSubWindow(sub);
    } else {
        if (asker)
            preview->setParent(asker, Qt::Window);
        if (modal)
            preview->setWindowModality(Qt::ApplicationModal);
        QRect room;
        if (const QScreen* screen = asker ? asker->screen() : preview->screen())
            room = screen->availableGeometry();
        // Many users have 768 lines: the frame, title bar included, stays on
        // the screen. The frame is known once the window is shown.
        const int title = preview->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QSize size(960, 760);
        if (!room.isEmpty())
            size = size.boundedTo(QSize(room.width(), room.height() - title));
        preview->resize(size);
        const bool placed = winLeft_ >= 0 || winTop_ >= 0;
        if (placed)
            preview->move(room.topLeft() + QPoint(std::max(0, winLeft_), std::max(0, winTop_)));
        preview->show();
        if (!room.isEmpty()) {
            const QRect frame = preview->frameGeometry();
            const QSize edges = frame.size() - preview->size();
            preview->resize(preview->size().boundedTo(room.size() - edges));
            const QSize whole = preview->size() + edges;
            const QPoint at(std::max(room.left(), std::min(frame.x(), room.right() + 1 - whole.width())),
                            std::max(room.top(), std::min(frame.y(), room.bottom() + 1 - whole.height())));
            if (at != frame.topLeft())
                preview->move(at);
        }
        preview->raise();
        preview->activateWindow();
    }
    preview->setFocus();
    return preview;
}

} // namespace report
