#pragma once
// The report exchange file: one budget report (its header and its lines) in
// a small SQLite file a unit carries to the office above. The writer copies
// the report of either book under the consolidated book's table names into
// BCgui/<year>; the reader takes a received file, copied into BCnhan/<year>,
// into the input book, replacing an earlier copy of the same report when the
// user agrees. Texts travel as they stand (UTF-8), amounts as amount pairs.
#include "budget/reportkind.h"
#include "core/writeresult.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <functional>

struct WriteContext;

namespace budget {

// The file name of a report: the unit name without diacritics and blanks (at
// most 50 characters, characters a file name cannot hold and leading dots
// made "_"), "-", the kind code, the period part, ".mdb", then day, month and
// year of `date` without leading zeros: "CongdoancosoHoaBinh-B07--QII.mdb572015".
QString exchangeFileName(const QString& unit, const QString& title, const QString& period, const QString& year,
                      const QDate& date);

struct SentReport {
    bool ok = false;
    QString message; // what the window shows
    QString fileName;
    QString folder;  // program folder + "/BCgui/" + year
};
// Writes report `id` of `book` ("baocaoNSCD" or "TonghopbaocaoNSCD") as an
// exchange file under `programFolder`. The file is built under a temporary
// name and put in place only when whole, so an earlier file of that name
// survives a failure. The data file is only read.
SentReport sendReport(const WriteContext& ctx, const QString& programFolder, Book book, qint64 id,
                    const QString& unit, const KindTitle& title, const QString& period, const QDate& date);

// Whether a chosen file holds a report of the working year, by the year its
// name gives as the exchange file writer names files (the yearly period
// part, else the date written, a period that begins after the month written
// being last year's); a name of another form must hold the year's last two
// digits. The folders do not count.
bool pathHasYear(const QString& path, const QString& year);
// The year message of a refused file.
QString badYearMessage(const QString& year);

// Copies the chosen file into programFolder/BCnhan/<year>, replacing a copy of
// the same name in one step (written under another name, synced, renamed
// over it): the chosen file is never removed, not even when it is that copy
// reached by another path (a link, a mapped folder, another letter case, a
// second name of the file), which is then used as it is. The copy's path,
// or "" when it could not be made, `why` then saying why (the chosen file
// unreadable, the disk full, the folder refused).
QString copyReceivedFile(const QString& programFolder, const QString& year, const QString& chosen,
                         QString* why = nullptr);

// The wording of a failed import.
QString importFailedMessage();
// Received reports go into the input book: the budget right.
inline constexpr WriterDecl kReportImportWriter{"nhapBaoCao", WriteRight::Budget, &importFailedMessage};

// `id`: the new report. `message` is also what the window shows when it is
// done.
struct ReportImport : WriteResult {
    // Damaged: a file of the exchange format that does not read whole.
    // NotAReport: no database at all, or one without the report's tables.
    // Invalid: a value the report cannot hold (a text or an amount out of
    // range where a number goes, a period its name does not give), named by
    // its line and column.
    enum class Outcome { Done, Empty, NotAReport, Damaged, Invalid, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
};
// Takes the report of exchange file `copyPath` into the input book in one
// transaction over the finance file: the earlier copy of the same report
// (same unit and title, and period but for an estimate) out when `ask`
// answers yes to the question, the header and the lines in; or nothing. The
// file is read whole and its values checked first: a damaged one, or one
// with a value the report cannot hold, is named in `message` and nothing is
// asked or written. The question is asked before anything is written.
ReportImport importReport(const WriteContext& ctx, const QString& copyPath, const std::function<bool(const QString&)>& ask);

} // namespace budget
