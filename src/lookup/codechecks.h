#pragma once
// Code checks shared by the entry windows and the catalogue editors: an
// account code may be posted, a typed budget code is completed from its list,
// a name or code about to be deleted or renamed is in use in the data.
#include "platform/db/recordset.h"

#include <QtCore/QString>

#include "core/notifier.h"
#include "core/writecontext.h"

namespace lookup {

// A text box of the caller as the windowless checks see it (the window layer
// adapts its line edits, see codebox_ui.h).
class CodeBox {
public:
    virtual ~CodeBox() = default;
    virtual QString objectName() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual int cursorPosition() const = 0;
    virtual void setCursorPosition(int pos) = 0;
};

// 0: a leaf account of the chart; 1: not in the chart; 2: in the chart but
// not a leaf. `chart` is the run's shared chart (gRsTaiKhoan, which a code
// not found has read anew first); it is left on the row found.
qint16 KiemTraTaiKhoan(const QString& code, db::Recordset& chart);

// Completes item, sub-item and indicator from a budget code list
// (gRsMLNSCD, gRsMLNSNN, or gRsLoaiKhoan whose key fields are loai, khoan).
// True when the boxes were completed.
bool KiemTraMucLuc(CodeBox& item, CodeBox& subItem, CodeBox& indicator, db::Recordset& list);

// The forced abbreviation expansion on a box: the word before the cursor,
// looked up as `chutat` (then in `altField`), is replaced by the row's
// `valueField`. True when it expanded; the list stays on the row.
bool replaceShortcutRequired(CodeBox& box, db::Recordset& list, const QString& valueField, const QString& altField = {});

// Whether a value is used in the data: "Dasudung", or an empty text when it is
// in no table. When a table cannot be searched the value cannot be called
// unused: the failure is logged and told to the user (through `notifier`),
// and the answer is "Dasudung" so that no delete or rename goes ahead on a
// guess.
// The tables searched are those of `files`.
QString KiemTraDaDung(const WriteContext& files, const QString& stem, const QString& value, const QString& stem2 = {},
                      const QString& value2 = {}, Notifier& notifier = messageBox());

enum class UsageResult { NotUsed, Used, Failed };
// The same search without any message, telling a failure apart.
UsageResult findUsage(const WriteContext& files, const QString& stem, const QString& value, const QString& stem2,
                      const QString& value2, QString* error = nullptr);

} // namespace lookup
