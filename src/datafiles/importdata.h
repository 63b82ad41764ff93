#pragma once
// Import of another computer's or an older edition's data files: reference
// lists and unit information, fixed assets, and the accounting data of one
// year (vouchers, opening balances, materials, payment orders, budget
// reports), merged into the target files with new ids and the old
// edition's codes converted.
//
// A source is never written: this program's files are attached read-only,
// an Access 97 file of an older edition is first converted into a temporary
// SQLite file (platform/jet). Each part is a writer of its own, one
// transaction over its target file alone (the lists with the unit
// information; the assets with their rows; the accounting data; the budget
// reports): a failure leaves that part as it was, is logged, and is
// reported to the caller. The questions are asked through the caller's
// callback after the read-only duplicate test and before the part's
// transaction opens; the target is compacted after the commit.
//
// The target is named by its path and need not be a file of the run: the
// import writes it through a context of its own, the caller's session and
// rights with the target attached as the file it is (attached for the
// import when the session does not hold it).
#include "core/carrymark.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

struct WriteContext;

namespace db {
class Session;
}

namespace datafiles {

// A source file ready to be attached: the path itself for this program's
// files, a temporary conversion for a Jet 3 file (removed with the object).
// The command's check opens the chosen file once and hands it to the
// import, which then reads what was checked without converting it again.
class ImportSource {
public:
    ImportSource();
    ~ImportSource();
    // False when the file is neither an Access 97 file that converts whole
    // nor a database of ours (an empty or short file, another Jet version,
    // any other content); a conversion's reason is logged whole.
    bool open(const QString& path);
    QString path() const;     // the file as chosen
    QString readPath() const; // the SQLite file to attach
    bool converted() const;   // converted from Jet 3

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Kind of an import source, from the file name (not the folder): "ht*"
// reference, "vtts*" assets, "tccd*" finance; any letter case.
enum class SourceKind { Unknown, Reference, Assets, Finance };
SourceKind sourceKind(const QString& path);

// A question of an import; true for "yes". Null: silent run, no question.
using ImportQuestion = std::function<bool(const QString& question)>;
// A closing message of an import ("ok"); null in a silent run.
using ImportNotice = std::function<void(const QString& message)>;

// What the user is told of parts that failed with no cause to name, `parts`
// named in brackets.
QString mergeFailedMessage(const QStringList& parts);
QString mergeFailedMessage();

// How a part that failed for a cause with a name speaks of it: nothing was
// imported, the files are as they were, import again once it is gone.
FailureWords importFailureWords();

// The writers of the parts; the command takes the administrator's login.
inline constexpr WriterDecl kReferenceImportWriter{"NhapBangThamKhao", WriteRight::Admin, &mergeFailedMessage,
                                                   &importFailureWords};
inline constexpr WriterDecl kAssetsImportWriter{"NhapDuLieuTaiSan", WriteRight::Admin, &mergeFailedMessage,
                                                &importFailureWords};
inline constexpr WriterDecl kAccountingImportWriter{"NhapDuLieuKeToan", WriteRight::Admin, &mergeFailedMessage,
                                                    &importFailureWords};
inline constexpr WriterDecl kReportsImportWriter{"NhapDuLieuKeToan - báo cáo", WriteRight::Admin,
                                                 &mergeFailedMessage, &importFailureWords};

// ok: nothing refused and no part failed (merged or not). When !ok,
// `message` is what the user is told: the rights message; else, when a part
// failed for a cause the user can act on (a busy file, a full disk, a file
// without write permission), that cause; else mergeFailedMessage(failedParts).
struct ImportResult : WriteResult {
    bool merged = false;     // something was merged (sets the run's done flag)
    QStringList failedParts; // parts that failed and were rolled back
    // What the imported accounting data made out of date of the target
    // year's carry to the next year (core/carrymark.h): the balances by
    // vouchers or opening balances, the stock by stock rows.
    carrymark::Carried staleCarry;
};
// Whether a failed import is told by its own message (a refusal, a cause)
// rather than among the failed parts of the closing message.
bool toldApart(const ImportResult& r);

// Each import takes the caller's context for its session and rights, and
// may be given `opened`, the source as the caller already opened it (used
// when it is that same file); null: the import opens the source.

// Reference lists and unit information of `source` into the reference file
// `target` (the year of the target from its name "HT<year>.MDB").
ImportResult NhapBangThamKhao(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened = nullptr);

// Fixed assets of an assets file.
ImportResult NhapDuLieuTaiSan(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened = nullptr);

// Accounting data and budget reports of a finance file of one year.
ImportResult NhapDuLieuKeToan(const WriteContext& ctx, const QString& source, const QString& target,
                              const ImportQuestion& ask, const ImportNotice& tell, const ImportSource* opened = nullptr);

// Family merge of one table family (key as the callers give it: "chungtu",
// "UNC", "tscd", "baocaoNSCD", "tonghopbaocaoNSCD") between two attached
// schemas, inside the caller's transaction. Returns false on a failing
// statement (the caller rolls back).
bool GhepBangChaCon(db::Session& s, const QString& srcSchema, const QString& tgtSchema, const QString& key);

} // namespace datafiles
