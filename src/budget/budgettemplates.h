#pragma once
// Report line templates: which rows of the budget chart (or of the asset
// kinds) make the lines of each portrait report kind, and the loader that
// fills the scratch lines of the work database for the report in the window:
// in new mode the kind's empty lines, in edit mode the report's saved lines
// merged with the layout as it stands now. Landscape kinds get their scratch
// row table (one row per unit), filled in edit mode with the saved rows.
#include "budget/reportkind.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtCore/QString>

namespace budget {

// The layout column of the kind: a column of `MLNSCD` ("quyettoan", ...), or
// "TSCD" of `loaits` for B20-; "" for a kind without lines.
QString layoutColumn(KindCode kind);
// Whether an edit drops the saved lines of item "13" and takes the layout's.
bool dropsItem13(KindCode kind);

struct LineLoad {
    KindTitle title;   // the report title (Txtloaibaocao) and its kind
    WindowMode mode = WindowMode::View; // New or Edit
    Book book = Book::Entered; // Txtkieudulieu
    qint64 reportId = 0; // edit mode: the report being edited
    bool sortByCode = true; // "Xếp theo mã ĐV" chosen (consolidated landscape rows)
};

struct LoadedLines {
    bool ok = false;
    bool landscape = false;
    // Landscape: the scratch table (work database) and the stored table
    // (finance file) of the rows: mBangNgangTam, mBangNgang.
    QString scratchTable;
    QString storedTable;
    // Portrait: the line that becomes current (0: the first line).
    qint64 currentLine = 0;
    int lineCount = 0;
    QString error;
};

// NapDongBaoCao: one transaction on the work database; on failure the
// scratch lines stay as they were and the result says why.
LoadedLines NapDongBaoCao(const WriteContext& ctx, const LineLoad& load);

// The scratch header of a new report in the book ("baocaoNSCD" or
// "TonghopbaocaoNSCD"): `<book>temp` of the work database, made with the
// stored header's structure when missing, emptied otherwise. Its name, or ""
// on failure (with `error`).
QString prepareScratchHeader(const WriteContext& ctx, Book book, QString* error = nullptr);

} // namespace budget
