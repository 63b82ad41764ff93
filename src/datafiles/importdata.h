#pragma once
// Import of another computer's or an older edition's data files: reference
// lists and unit information, fixed assets, and the accounting data of one
// year (vouchers, opening balances, materials, payment orders, budget
// reports), merged into the target files with new ids and the old
// edition's codes converted.
//
// A source is never written: this program's files are attached read-only,
// an Access 97 file of an older edition is first converted into a temporary
// SQLite file (platform/jet). Each part is one transaction on its target
// (the lists with the unit information; the assets with their rows; the
// accounting data; the budget reports): a failure leaves that part as it
// was, is logged, and is reported to the caller. The questions are asked
// through the caller's callback after the read-only duplicate test and
// before the part's transaction opens; the target is compacted after the
// commit.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace db {
class Session;
}

namespace datafiles {

// A source file ready to be attached: the path itself for this program's
// files, a temporary conversion for a Jet 3 file (removed with the object).
// The command's check opens the chosen file once and hands it to the
// import, which then reads what was checked without converting it again.
class NguonNhap {
public:
    NguonNhap();
    ~NguonNhap();
    // False when the file is neither an Access 97 file that converts whole
    // nor a database of ours (an empty or short file, another Jet version,
    // any other content); a conversion's reason is logged whole.
    bool mo(const QString& path);
    QString duongDan() const;    // the file as chosen
    QString duongDanDoc() const; // the SQLite file to attach
    bool laFileCu() const;       // converted from Jet 3

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Kind of an import source, from the file name (not the folder): "ht*"
// reference, "vtts*" assets, "tccd*" finance; any letter case.
enum class LoaiNguon { KhongRo, ThamKhao, TaiSan, TaiChinh };
LoaiNguon loaiNguon(const QString& path);

// A question of an import; true for "yes". Null: silent run, no question.
using HoiNhap = std::function<bool(const QString& question)>;
// A closing message of an import ("ok"); null in a silent run.
using BaoNhap = std::function<void(const QString& message)>;

// Each import may be given `daMo`, the source as the caller already opened
// it (used when it is that same file); null: the import opens the source.

struct ImportResult {
    bool merged = false;     // something was merged (sets the run's done flag)
    QStringList failedParts; // parts that failed and were rolled back
};

// Reference lists and unit information of `source` into the reference file
// `target` (the year of the target from its name "HT<year>.MDB").
ImportResult NhapBangThamKhao(db::Session& s, const QString& source, const QString& target, const HoiNhap& hoi,
                            const BaoNhap& bao, const NguonNhap* daMo = nullptr);

// Fixed assets of an assets file.
ImportResult NhapDuLieuTaiSan(db::Session& s, const QString& source, const QString& target, const HoiNhap& hoi,
                            const BaoNhap& bao, const NguonNhap* daMo = nullptr);

// Accounting data and budget reports of a finance file of one year.
ImportResult NhapDuLieuKeToan(db::Session& s, const QString& source, const QString& target, const HoiNhap& hoi,
                            const BaoNhap& bao, const NguonNhap* daMo = nullptr);

// Family merge of one table family (key as the callers give it: "chungtu",
// "UNC", "tscd", "baocaoNSCD", "tonghopbaocaoNSCD") between two attached
// schemas, inside the caller's transaction. Returns false on a failing
// statement (the caller rolls back).
bool GhepBangChaCon(db::Session& s, const QString& srcSchema, const QString& tgtSchema, const QString& key);

inline const char* const kLoiGhep = "Gặp lỗi khi đang ghép dữ liệu!";

} // namespace datafiles
