/*
 * Turns a gathered print plan into preview windows, using one print control for the whole voucher.
 * Each slip in turn has its layout chosen, its data handed to the control, its layout file looked
 * up, and is then laid out and shown. The first slip that fails ends the run, while previews
 * already shown are still returned to the caller.
 */
#include "vouchers/voucherprint_ui.h"

#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

namespace voucherprint {

// The values are matched by position: the first four are all bools, so reordering the fields of
// PrintChoices would mix them up without a compile error.
PrintChoices printChoices()
{
    const SharedState& g = G();
    return {g.gInChungTuA5Ngang, g.gInPhieuTongHop, g.gInPhieuUNC, g.gChiInPhieuNhieuDong, g.gBangChiTietCT};
}

namespace {
// Compares the file name with the folder's entries ignoring letter case, so a layout saved in
// other capitals is still found.
bool layoutExists(const QString& path)
{
    const QFileInfo fi(path);
    return !findInFolder(fi.path(), fi.fileName()).isEmpty();
}

void fail(const QString& step)
{
    showNotice(QStringLiteral("Gặp lỗi khi đang ") + step, NoticeKind::Ok);
}
} // namespace

// Any kind other than "InA4", the empty one included, gives the ordinary layout, as does a slip
// without an A4 path.
QString layoutOf(const Slip& slip, const QString& printKind)
{
    if (!slip.a4TemplatePath.isEmpty() && printKind == QLatin1String("InA4"))
        return slip.a4TemplatePath;
    return slip.templatePath;
}

void prepareSlip(const Slip& slip, report::ReportRunner& runner, const QString& printKind)
{
    if (slip.reset)
        runner.reset();
    runner.setReportFileName(layoutOf(slip, printKind));
    if (!slip.title.isEmpty())
        runner.setWindowTitle(slip.title);
    for (auto it = slip.formulas.constBegin(); it != slip.formulas.constEnd(); ++it)
        runner.setFormula(it.key(), it.value());
    if (slip.session)
        runner.setDataSource(*slip.session, slip.sql, slip.params);
    runner.setWindowLeft(slip.windowLeft);
    runner.setWindowTop(slip.windowTop);
}

// `printKind` is read and written: a value set beforehand suppresses the A4 question, and every
// way out empties it so that the next command asks again.
QList<QWidget*> printSlips(const Plan& plan, report::ReportRunner& runner, QMdiArea* area, QString& printKind)
{
    QList<QWidget*> shown;
    for (const Slip& slip : plan.slips) {
        if (slip.askA4 && printKind.isEmpty()) {
            const QString answer = showNotice(
                QStringLiteral("Chứng từ ghi sổ này có nhiều dòng, có thể sẽ in ra nhiều trang A5! Có muốn in ra trang A4 không ?"),
                NoticeKind::YesNo);
            // Any answer but "yes" means A5; the choice holds for the later slips of this run, so
            // the question comes at most once.
            printKind = answer == QLatin1String("yes") ? QStringLiteral("InA4") : QStringLiteral("InA5");
        }
        prepareSlip(slip, runner, printKind);
        const QString layout = layoutOf(slip, printKind);
        if (!layoutExists(layout)) {
            showNotice(report::ReportRunner::missingTemplateMessage(layout), NoticeKind::Ok);
            printKind.clear();
            return shown;
        }
        // Laid out once first, so that a failure is told in the command's words.
        if (!runner.render()) {
            fail(slip.stepText);
            printKind.clear();
            return shown;
        }
        QWidget* preview = runner.Run(area);
        if (!preview) {
            fail(slip.stepText);
            printKind.clear();
            return shown;
        }
        // The preview keeps what it was made from: the layout file and the
        // formula values as the print control took them.
        preview->setProperty("reportFile", layout);
        QVariantMap values;
        for (const QString& entry : slip.formulas) {
            QString name, value;
            if (report::ReportRunner::parseFormulaEntry(entry, &name, &value))
                values.insert(name, runner.formulaValue(name));
        }
        preview->setProperty("formulas", values);
        shown << preview;
    }
    // A plan whose gathering failed can still carry slips; those are previewed first, then the
    // failure is told.
    if (!plan.ok())
        fail(plan.failedStep);
    printKind.clear();
    return shown;
}

} // namespace voucherprint
