// Random key sequences driven into the entry windows on a small year (the
// voucher window's fixture year with its quick-entry kinds): a crash, a
// sanitizer report (in the sanitizer build), a run that hangs, files that are
// not whole after it, or a voucher stored other than the lines the window
// showed when it said it saved, fail the run with the window, the seed and
// the keys that replay it.
//
//   KEYFUZZ_SECONDS=n   run seeds one after the other for n seconds
//   KEYFUZZ_SEED=n      the first seed (1)
//   KEYFUZZ_WINDOW=name only this window (names below)
//   KEYFUZZ_LENGTH=n    keys in a sequence (40)
//   KEYFUZZ_KEYS='...'  replays these keys (with KEYFUZZ_WINDOW and KEYFUZZ_SEED)
//   KEYFUZZ_TRACE=1     prints each key, the widget it left the focus on and
//                       each message with its answer
//
// scripts/keyfuzz.sh runs it for long in the sanitizer build.
#include "vouchers/quickwindow_fixture.h"
#include "app/program_ui.h"
#include "support/keyfuzz_ui.h"
#include "ui/frmtbao.h"
#include "assets/frmTSCD.h"
#include "balances/frmsodudaunam.h"
#include "books/frminso.h"
#include "materials/frmvattu.h"
#include "budget/budgetamounts.h"
#include "budget/budgetregister.h"
#include "budget/frmNSCD.h"
#include "support/budgetprobe_ui.h"
#include "catalogs/catalogframe_ui.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sortcode.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "startup/frmLogin.h"
#include "startup/password.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <iostream>
#include "support/voucherprobe_ui.h"

namespace {

using keyfuzz::Key;

struct Target {
    const char* name;
    const char* key;   // the main window's toolbar or menu key
    bool toolbar;
    const char* cls;   // the class of the window it opens
    bool quick = false; // the voucher window in the quick-entry style
    const char* first = ""; // keys that start every sequence (a new voucher)
    const char* area = "";  // the widget "<Click>" clicks into
    // The window is a book's preview, opened by printing the journal-ledger
    // in detail from the books' window, every volume, its pages still being
    // counted while the keys come.
    bool preview = false;
    // The first keys end in a save of what they typed whole, which must be
    // done: a refusal of it, or no save, fails the run.
    bool mustSave = false;
    // The year is given a saved budget report of the own unit first, its
    // lines on the chart's items with a figure in every amount column.
    bool report = false;
    // The year's asset kinds are given a leaf kind with its abbreviation.
    bool assetKinds = false;
};

constexpr const char* kReceiptLine =
    "<A-n> <Click> 1 1 1 1 <Tab> 4 6 1 1 <Tab> <Tab> <Tab> <Tab> T h u <Tab> <Tab> 1 5 0 . 0 0 0 <Enter>";

// The same receipt with its person and content typed first: every field a
// save takes from the header is one the check sees typed.
constexpr const char* kReceiptWhole =
    "<A-n> <Click:Txtnguoigiaodich> N g u y ễ n <Space> A n <Click:Txtnoidunggiaodich> T h u <Space> q u ỹ "
    "<Click> 1 1 1 1 <Tab> 4 6 1 1 <Tab> <Tab> <Tab> <Tab> T h u <Tab> <Tab> 1 5 0 . 0 0 0 <Enter>";

// A receipt of two lines typed whole and saved: the keys after it change,
// save again and delete a voucher of more than one line.
constexpr const char* kReceiptTwoLines =
    "<A-n> <Click:Txtnguoigiaodich> N g u y ễ n <Space> A n <Click:Txtnoidunggiaodich> T h u <Space> q u ỹ "
    "<Click> 1 1 1 1 <Tab> 4 6 1 1 <Tab> <Tab> <Tab> <Tab> T h u <Tab> <Tab> 1 5 0 . 0 0 0 <Enter> "
    "<Click:DBGridchitietct:1:5> 1 1 1 1 <Tab> 4 6 1 1 <Click:DBGridchitietct:1:12> T h u <Space> 2 "
    "<Click:DBGridchitietct:1:14> 2 0 . 0 0 0 <Enter> <A-g>";

// The saved report opened for editing, an amount typed into a cell of its
// first line and the report saved.
constexpr const char* kReportEdited = "<A-s> <Click:DBGridquyettoan:0:4> 3 4 5 <Enter> <A-g>";

constexpr const char* kOpeningTyped =
    "<A-n> <Click:DBGridchitietct:0:0> 1 1 1 1 <Click:DBGridchitietct:0:4> 5 <Enter> <A-g>";

constexpr const char* kOpeningStockTyped =
    "<A-n> <Click:DBGridtonghoptvthh:0:0> K h o <Space> A <Click:DBGridtonghoptvthh:0:1> G i ấ y "
    "<Click:DBGridtonghoptvthh:0:2> G 1 <Click:DBGridtonghoptvthh:0:3> t ờ <Click:DBGridtonghoptvthh:0:4> 1 5 2 "
    "<Click:DBGridtonghoptvthh:0:5> 5 <Click:DBGridtonghoptvthh:0:6> 2 <Enter> <A-g>";

constexpr const char* kAssetTyped =
    "<A-n> n l v <Tab> <Click:Txtstrnguyengia> 3 0 0 0 0 0 0 <Tab> <A-g>";

const Target kTargets[] = {
    {"nap", "nap", true, "frmnap", false, "<A-n> <Click>", "DBGridchitietct"},
    // A receipt's whole line typed first, so that the keys after it save,
    // change and delete a voucher that passes the checks.
    {"nap-line", "nap", true, "frmnap", false, kReceiptWhole, "DBGridchitietct"},
    {"nap-two", "nap", true, "frmnap", false, kReceiptTwoLines, "DBGridchitietct", false, true},
    {"nap-quick", "nap", true, "frmnap", true, "<A-n>", "DBGridchitietct"},
    {"sodudaunam", "mnunapsuasodudaunam", false, "frmsodudaunam", false, "", "DBGridchitietct"},
    // An opening balance of the till typed and saved first.
    {"sodudaunam-nap", "mnunapsuasodudaunam", false, "frmsodudaunam", false, kOpeningTyped, "DBGridchitietct", false,
     true},
    {"nscd", "nscd", true, "frmNSCD", false, "", "DBGrid1"},
    {"nscd-sua", "nscd", true, "frmNSCD", false, kReportEdited, "DBGridquyettoan", false, true, true},
    {"tscd", "tscd", true, "frmTSCD", false, "", "DBGrid1"},
    // An asset typed whole (its kind by abbreviation, a cost) and saved first.
    {"tscd-nap", "tscd", true, "frmTSCD", false, kAssetTyped, "DBGrid1", false, true, false, true},
    {"vattu", "vattu", true, "frmvattu", false, "", "DBGridtonghoptvthh"},
    {"vattudaunam", "mnuvattuHHdaunam", false, "frmvattu", false, "", "DBGridtonghoptvthh"},
    // A row of the opening stock typed whole and saved first.
    {"vattudaunam-nap", "mnuvattuHHdaunam", false, "frmvattu", false, kOpeningStockTyped, "DBGridtonghoptvthh", false,
     true},
    {"tracuu", "tracuu", true, "frmtracuu"},
    {"doituong", "mnudoituong", false, "frmdoituong"},
    {"phongban", "mnuphongban", false, "frmphongban"},
    {"taikhoan", "mnutaikhoan", false, "CatalogFrame"},
    {"loaict", "mnuloaict", false, "CatalogFrame"},
    {"nganhang", "mnunganhang", false, "CatalogFrame"},
    {"loaitien", "mnuloaitien", false, "CatalogFrame"},
    {"chutat", "mnuchutat", false, "CatalogFrame"},
    {"mlnscd", "mnunscd", false, "CatalogFrame"},
    {"mlnsnn", "mnunsnn", false, "CatalogFrame"},
    {"loaits", "mnutscd", false, "CatalogFrame"},
    {"loaivattu", "mnuvatu", false, "CatalogFrame"},
    {"inso", "inso", true, "frminso"},
    {"xemtruoc", "inso", true, "report::ReportPreview", false, "", "", true},
};

// The preview's own keys: the page moves, zoom, the group tree's Enter,
// print, export, closing the window.
constexpr const char* kPreviewKeys =
    "<PgDn> <PgUp> <C-Home> <C-End> <Down> <Up> + - <Enter> <C-s> <C-p> <C-F4> <A-F4> <Esc>";
// The windows users type in all day that the targets above leave out: the
// unit's information, the users and their rights, the lock date, the lists of
// the reference file no other target opens, the year to work in, the
// depreciation run and the
// replacement of a list's codes by others. The administrator's login on the
// way to some of them is typed by the target (KeyFuzz::answerLogin).
const Target kDailyTargets[] = {
    {"thongtinchung", "mnuttinchung", false, "frmthongtinchung"},
    {"nguoidung", "mnunguoidung", false, "frmloaitien"},
    {"kinhphi", "mnukinhphi", false, "CatalogFrame"},
    {"loaidoituong", "mnuloaidoituong", false, "CatalogFrame"},
    {"khoidonvi", "mnukhoidonvi", false, "CatalogFrame"},
    {"loaidonvi", "mnuloaidonvi", false, "CatalogFrame"},
    {"loaikhoan", "mnuloaikhoan", false, "CatalogFrame"},
    {"khoaso", "mnukhoasoketoan", false, "frmniendoketoan"},
    {"niendo", "mnuniendokt", false, "frmniendoketoan"},
    {"haomon", "mnutinhhaomontscd", false, "frmTSCD", false, "", "DBGrid1"},
    {"thaythe", "mnuthayndungtkhao", false, "frmchondulieu"},
};

// The fixture's administrator, as typed into the login.
constexpr const char* kAdminName = "qt";
constexpr const char* kAdminPassword = "mk7";
constexpr const char* kAdminKeys = "q t <Tab> m k 7 <Enter>";

QString env(const char* name) { return qEnvironmentVariable(name); }

// One line of a voucher as "debit|credit|amount".
using Lines = QStringList;

class KeyFuzz : public quicktest::QuickWindow {
protected:
    void SetUp() override
    {
        quicktest::QuickWindow::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "1121", "4611", "4612", "6612", "152", "211"});
        G().gQuyenHan = QStringLiteral("QKs-Ts-Ns");
        // A key sent near a run's end may still act after it: a button's
        // animated click opens its dialog once the driver has stopped
        // answering windows. Such a dialog is closed, not waited on.
        strayModals_.setInterval(20);
        QObject::connect(&strayModals_, &QTimer::timeout, [this] {
            if (driving_)
                return;
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible())
                d->QDialog::done(QDialog::Rejected);
        });
        strayModals_.start();
        testsupport::seed(s, QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, matkhau, quyenhan, cothesua) "
                                            "VALUES (?, ?, ?, ?, 'C')"),
                          {QStringLiteral("Quản trị"), QLatin1String(kAdminName),
                           password::hash(QLatin1String(kAdminPassword)), QStringLiteral("Q-Ks-Ts-Ns")});
    }
    void TearDown() override
    {
        closeAll();
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        quicktest::QuickWindow::TearDown();
        strayModals_.stop();
    }
    QTimer strayModals_;
    bool driving_ = false;
    // Every window the run left open, closed without its questions.
    void closeAll()
    {
        if (frmnap* f = frmnap::instance())
            VoucherWindowProbe::setMode(f, vouchers::DraftMode::View);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                d->reject();
        flush();
    }

    // The administrator's login on the way to a window behind it: the
    // fixture's administrator typed, a key a turn, once for each login window
    // (what follows in it is answered as any other window).
    bool answerLogin(QWidget* modal)
    {
        auto* login = qobject_cast<frmLogin*>(modal);
        if (!login)
            return false;
        if (login_ != login) {
            // A turn for the window to settle first: its boxes select their
            // text as they take the focus, which would take the first letter.
            login_ = login;
            keyfuzz::parse(QLatin1String(kAdminKeys), &loginKeys_);
            return true;
        }
        if (loginKeys_.isEmpty())
            return false;
        QWidget* f = login->focusWidget() ? login->focusWidget() : static_cast<QWidget*>(login);
        keyfuzz::send(f, loginKeys_.takeFirst());
        return true;
    }
    QPointer<frmLogin> login_;
    QList<Key> loginKeys_;

    QWidget* homeOf(const Target& t) const
    {
        if (main)
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                if (sub->widget() && sub->widget()->inherits(t.cls) && sub->isVisible())
                    return sub->widget();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits(t.cls) && top->isVisible())
                return top;
        return nullptr;
    }

    // A value as shown or stored, for comparing the two: trimmed, a number
    // written one way (an empty value and zero alike).
    static QString norm(const QVariant& v)
    {
        const QString t = v.toString().trimmed();
        bool isNumber = false;
        const double d = t.toDouble(&isNumber);
        if (!isNumber)
            return t;
        return d == 0 ? QString() : QString::number(d, 'f', 2);
    }

    // What the voucher window shows of a voucher: the boxes of its header by
    // the field each is bound to, and every line with each field of the
    // grid's shown columns ("field=value" joined by "|", sorted).
    struct VoucherShown {
        QMap<QString, QString> header;
        QStringList fields; // the grid's shown fields that the lines table holds
        Lines lines;
    };

    // The fields of a stored table (lower case).
    QStringList tableFields(const QString& table)
    {
        QStringList out;
        const db::Recordset r = s.query(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'finance')").arg(table));
        for (int i = 0; i < r.recordCount(); ++i)
            out << r.valueAt(i, 0).toString().toLower();
        return out;
    }

    static QString lineText(const QStringList& fields, const std::function<QVariant(const QString&)>& value)
    {
        QStringList parts;
        for (const QString& f : fields)
            parts << f + u'=' + norm(value(f));
        return parts.join(u'|');
    }

    // The voucher the window shows while it is typed, the text of a cell
    // being typed in place of the cell's (a save takes it). False when what
    // is being typed cannot be told without the window's own arithmetic (an
    // expression, a rate or a quantity from which the amount follows, a line
    // box). A cell typed over changes only its own field and those the
    // window derives from it, so then the line being typed is compared on
    // its accounts and amount only.
    bool shownVoucher(frmnap* w, VoucherShown* out)
    {
        *out = VoucherShown{};
        // What the save derives (the number in the kind's order, the totals,
        // the dates' sort keys) is not what was shown.
        static const QStringList kDerived{QStringLiteral("idloaict"), QStringLiteral("tsovnd"),
                                          QStringLiteral("strtsovnd"), QStringLiteral("ngayctchuan"),
                                          QStringLiteral("ngaynhapchuan")};
        for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
            const QString f = VoucherWindowProbe::view(w, "Data1").boundField(b).toLower();
            if (!f.isEmpty() && b->isVisible() && chungtuFields_.contains(f) && !kDerived.contains(f))
                out->header.insert(f, b->text());
        }
        const db::Recordset& rs = VoucherWindowProbe::view(w, "Datachitietct").recordset();
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString f = g->columnField(c).toLower();
            if (g->isColumnVisible(c) && chitietctFields_.contains(f) && !out->fields.contains(f))
                out->fields << f;
        }
        // The amount the string column shows is stored as a number too.
        for (const QString& f : {QStringLiteral("matkco"), QStringLiteral("matkno"), QStringLiteral("sotienvnd")})
            if (!out->fields.contains(f))
                out->fields << f;
        std::sort(out->fields.begin(), out->fields.end());
        QString typedField, typedValue; // the typed cell's replacement, where one is typed
        if (auto* e = qobject_cast<QLineEdit*>(g->cellEditor())) {
            const QString t = e->text();
            const QModelIndex at = g->currentIndex();
            const bool changed = !at.isValid() || t != at.data(Qt::EditRole).toString();
            switch (g->col()) {
            case 5:
            case 6:
                typedField = g->columnField(g->col()).toLower();
                typedValue = t.trimmed().left(10);
                break;
            case 14: {
                static const QRegularExpression plain(QStringLiteral("^[0-9.]*(,[0-9]+)?$"));
                if (!plain.match(t).hasMatch())
                    return false;
                QString n = t;
                n.remove(u'.').replace(u',', u'.');
                typedField = QStringLiteral("sotienvnd");
                typedValue = QString::number(n.toDouble() * 1000, 'f', 0);
                break;
            }
            case 17: case 18: case 23: case 24:
                if (changed)
                    return false;
                break;
            default:
                // Another cell typed: the line is compared on its accounts
                // and amount, which it leaves as they are.
                if (changed)
                    typedField = QStringLiteral("-");
                break;
            }
        }
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            box && !VoucherWindowProbe::view(w, "Datachitietct").boundField(box).isEmpty())
            return false;
        static const QStringList kCore{QStringLiteral("matkco"), QStringLiteral("matkno"), QStringLiteral("sotienvnd")};
        // A line typed over is written "~" and its accounts and amount.
        auto line = [&](bool current, const std::function<QVariant(const QString&)>& value) {
            const bool partial = current && !typedField.isEmpty();
            return (partial ? QStringLiteral("~") : QString()) +
                   lineText(partial ? kCore : out->fields, [&](const QString& f) {
                       return current && f == typedField ? QVariant(typedValue) : value(f);
                   });
        };
        const int current = g->currentRecord();
        for (int i = 0; i < rs.recordCount(); ++i)
            out->lines << line(i == current && !rs.isAdding(), [&](const QString& f) { return rs.valueAt(i, f); });
        if (rs.isAdding())
            out->lines << line(true, [&](const QString& f) { return rs.value(f); });
        else if (current < 0 && !typedField.isEmpty() && typedField != QLatin1String("-"))
            out->lines << line(true, [](const QString&) { return QVariant(); });
        std::sort(out->lines.begin(), out->lines.end());
        return true;
    }

    // The stored voucher's lines, each as shownVoucher writes them (a line
    // the window showed typed over matched by its accounts and amount).
    Lines storedLines(qint64 id, const VoucherShown& shown)
    {
        static const QStringList kCore{QStringLiteral("matkco"), QStringLiteral("matkno"), QStringLiteral("sotienvnd")};
        const db::Recordset r =
            s.query(QStringLiteral("SELECT * FROM finance.%1 WHERE idct = %2").arg(G().gBangChiTietCT).arg(id));
        Lines all, core;
        for (int i = 0; i < r.recordCount(); ++i) {
            all << lineText(shown.fields, [&](const QString& f) { return r.valueAt(i, f); });
            core << lineText(kCore, [&](const QString& f) { return r.valueAt(i, f); });
        }
        // A line the window showed by its accounts and amount only is matched
        // by those.
        Lines out;
        QList<bool> used(all.size(), false);
        for (const QString& l : shown.lines) {
            const bool partial = l.startsWith(u'~');
            int found = -1;
            for (int i = 0; i < all.size() && found < 0; ++i)
                if (!used[i] && (partial ? core[i] == l.mid(1) : all[i] == l))
                    found = i;
            if (found >= 0) {
                used[found] = true;
                out << l;
            }
        }
        for (int i = 0; i < all.size(); ++i)
            if (!used[i])
                out << all[i];
        std::sort(out.begin(), out.end());
        return out;
    }

    // A header box's text against the stored field: the same after the
    // cleaning a box does as the focus leaves it (blanks, quotes, letter
    // case, its length), the same number, the same date.
    static bool sameHeader(const QString& shown, const QVariant& storedValue)
    {
        const QString st = storedValue.toString().trimmed();
        const QString sh = shown.trimmed();
        if (norm(sh) == norm(st) || vntext::equalNoCase(sh, st) || vntext::equalNoCase(LamSachChuoi(sh), st))
            return true;
        if (!ChuanHoaNgay(sh).isEmpty() && ChuanHoaNgay(sh) == ChuanHoaNgay(st))
            return true;
        // Cut to the field's length.
        return !st.isEmpty() && LamSachChuoi(sh).startsWith(st, Qt::CaseInsensitive);
    }

    QStringList headerDiffers(qint64 id, const QMap<QString, QString>& header)
    {
        QStringList out;
        const db::Recordset r =
            s.query(QStringLiteral("SELECT * FROM finance.%1 WHERE id = %2").arg(G().gBangChungTu).arg(id));
        if (r.recordCount() != 1)
            return {QStringLiteral("no stored voucher %1").arg(id)};
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            if (!sameHeader(it.value(), r.valueAt(0, it.key())))
                out << QStringLiteral("%1 shown \"%2\", stored \"%3\"").arg(it.key(), it.value(), r.valueAt(0, it.key()).toString());
        return out;
    }

    // After each key: a voucher the window has just said it saved (the
    // finance file's stamp moved and the window went from typing to showing)
    // is stored with the header and lines it showed while it was typed; after
    // any other change of the files (a delete) the voucher it shows is the
    // stored one, and no line is left without its voucher.
    void afterKey(QString* failure)
    {
        previewsAsCounted(failure);
        frmnap* w = frmnap::instance();
        const qlonglong st = stamp(QStringLiteral("finance"), QStringLiteral("khoa"));
        const QString mode = w ? w->modeText() : QString();
        const bool typing = mode == QLatin1String("nap") || mode == QLatin1String("sua");
        if (chungtuFields_.isEmpty()) {
            chungtuFields_ = tableFields(G().gBangChungTu);
            chitietctFields_ = tableFields(G().gBangChiTietCT);
        }
        if (w && mode == QLatin1String("xem") && st != stamp_) {
            QStringList differ;
            if (wasTyping_ && typedKnown_) {
                ++savesChecked_;
                const Lines stored = storedLines(G().gIdBanGhiCu, typed_);
                if (stored != typed_.lines)
                    differ << QStringLiteral("lines shown [%1], stored [%2]")
                                  .arg(typed_.lines.join(QStringLiteral("; ")), stored.join(QStringLiteral("; ")));
                differ << headerDiffers(G().gIdBanGhiCu, typed_.header);
            } else if (!wasTyping_ && VoucherWindowProbe::view(w, "Data1").recordCount() > 0 && VoucherWindowProbe::view(w, "Data1").absolutePosition() >= 0) {
                ++deletesChecked_;
                VoucherShown now;
                const qint64 id = VoucherWindowProbe::view(w, "Data1").value(QStringLiteral("id")).toLongLong();
                if (id > 0 && shownVoucher(w, &now)) {
                    const Lines stored = storedLines(id, now);
                    if (stored != now.lines)
                        differ << QStringLiteral("lines shown [%1], stored [%2]")
                                      .arg(now.lines.join(QStringLiteral("; ")), stored.join(QStringLiteral("; ")));
                    differ << headerDiffers(id, now.header);
                }
            }
            const qlonglong orphans = number(QStringLiteral("SELECT count(*) FROM finance.%1 WHERE idct NOT IN "
                                                            "(SELECT id FROM finance.%2)")
                                                 .arg(G().gBangChiTietCT, G().gBangChungTu));
            if (orphans > 0)
                differ << QStringLiteral("%1 lines left without their voucher").arg(orphans);
            if (!differ.isEmpty())
                *failure = QStringLiteral("voucher %1 stored other than it was shown: %2")
                               .arg(wasTyping_ ? G().gIdBanGhiCu : VoucherWindowProbe::view(w, "Data1").value(QStringLiteral("id")).toLongLong())
                               .arg(differ.join(QStringLiteral("; ")));
        }
        wasTyping_ = typing;
        if (typing)
            typedKnown_ = shownVoucher(w, &typed_);
        stamp_ = st;
    }

    // A grid's cell editor that a key goes to must live as long as the
    // commit and the close that key starts run: their code still speaks of
    // it once a message they show has closed. A key that sets them off is
    // sent outside any event's handling (keyfuzz::Driver::run), so that an
    // editor handed to deleteLater under them is deleted in that message's
    // loop; one deleted while its grid still commits fails the run.
    void watchEditor(QWidget* target)
    {
        if (!target || watched_.contains(target))
            return;
        QWidget* p = target->parentWidget();
        forms::DataGrid* grid = p ? qobject_cast<forms::DataGrid*>(p->parentWidget()) : nullptr;
        if (!grid || grid->cellEditor() != target)
            return;
        watched_.insert(target);
        QPointer<forms::DataGrid> g(grid);
        const QString name = grid->objectName();
        QObject::connect(target, &QObject::destroyed, &watchContext_, [this, g, name, target] {
                    watched_.remove(target);
                    if (g && g->isCommitting() && editorFault_.isEmpty())
                        editorFault_ = QStringLiteral("a cell editor of %1 was deleted while the grid still committed it")
                                           .arg(name);
                });
    }
    QSet<QWidget*> watched_;
    QString editorFault_;
    QObject watchContext_; // ends the watches with the fixture

    // The budget report's lines as its grid shows them while the report is
    // typed: each line's shown fields that the stored lines hold (the unit's
    // name and id aside: the save writes them), sorted. False while a cell
    // typed over is open (its commit sums it into other lines) or the report
    // is a landscape one.
    bool shownBudget(frmNSCD* w, QStringList* fields, Lines* out)
    {
        out->clear();
        fields->clear();
        forms::DataGrid* g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        if (!g || !g->isVisible() || g->dataSource() != &BudgetWindowProbe::controls(w).DataChitieuNSCD)
            return false;
        if (auto* e = qobject_cast<QLineEdit*>(g->cellEditor())) {
            const QModelIndex at = g->currentIndex();
            if (!at.isValid() || e->text() != at.data(Qt::EditRole).toString())
                return false;
        }
        const QString table = budgetTable(w);
        if (!budgetFields_.contains(table))
            budgetFields_.insert(table, tableFields(table));
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString f = g->columnField(c).toLower();
            if (g->isColumnVisible(c) && budgetFields_[table].contains(f) && f != QLatin1String("tendonvi") &&
                f != QLatin1String("iddonvi") && !fields->contains(f))
                *fields << f;
        }
        // An amount's shown text is stored as its number too (in thousands).
        QStringList numbers;
        for (const QString& f : std::as_const(*fields))
            if (f.startsWith(QLatin1String("str")) && budgetFields_[table].contains(f.mid(3)))
                numbers << f.mid(3);
        *fields += numbers;
        std::sort(fields->begin(), fields->end());
        const db::Recordset& rs = BudgetWindowProbe::controls(w).DataChitieuNSCD.recordset();
        const int current = BudgetWindowProbe::controls(w).DataChitieuNSCD.absolutePosition();
        auto shown = [&](const std::function<QVariant(const QString&)>& value) {
            return lineText(*fields, [&](const QString& f) {
                if (!numbers.contains(f))
                    return value(f);
                const QVariant text = value(QStringLiteral("str") + f);
                return text.isNull() ? value(f) : QVariant(budget::numberOfText(text.toString()));
            });
        };
        for (int i = 0; i < rs.recordCount(); ++i)
            *out << shown([&](const QString& f) {
                return i == current && (rs.isEditing() || rs.isAdding()) ? rs.value(f) : rs.valueAt(i, f);
            });
        if (rs.isAdding())
            *out << shown([&](const QString& f) { return rs.value(f); });
        std::sort(out->begin(), out->end());
        return true;
    }
    static QString budgetTable(frmNSCD* w)
    {
        return w->draft().enteredBook() ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    }

    // After each key: a budget report the window has just said it saved
    // (from typing to showing, the files changed) is stored with the lines
    // its grid showed while it was typed.
    void afterBudgetKey(QString* failure)
    {
        frmNSCD* w = frmNSCD::instance();
        const qlonglong changes = number(QStringLiteral("SELECT total_changes()"));
        const QString mode = w ? modeWord(w->windowMode()) : QString();
        const bool typing = mode == QLatin1String("nap") || mode == QLatin1String("sua");
        if (w && mode == QLatin1String("xem") && budgetWasTyping_ && budgetKnown_ && changes != budgetChanges_) {
            ++budgetSavesChecked_;
            const db::Recordset r = s.query(QStringLiteral("SELECT * FROM finance.%1 WHERE IDdonvi = %2")
                                                .arg(budgetTable(w))
                                                .arg(G().gIdBanGhiCu));
            Lines stored;
            for (int i = 0; i < r.recordCount(); ++i)
                stored << lineText(budgetShownFields_, [&](const QString& f) { return r.valueAt(i, f); });
            std::sort(stored.begin(), stored.end());
            if (stored != budgetShown_) {
                QStringList differ;
                for (const QString& l : budgetShown_)
                    if (!stored.contains(l))
                        differ << QStringLiteral("shown [%1]").arg(l);
                for (const QString& l : stored)
                    if (!budgetShown_.contains(l))
                        differ << QStringLiteral("stored [%1]").arg(l);
                *failure = QStringLiteral("budget report %1 stored other than its grid showed: %2")
                               .arg(G().gIdBanGhiCu)
                               .arg(differ.mid(0, 6).join(QStringLiteral("; ")));
            }
        }
        budgetWasTyping_ = typing;
        if (typing)
            budgetKnown_ = shownBudget(w, &budgetShownFields_, &budgetShown_);
        budgetChanges_ = changes;
    }
    // The windows whose grid shows stored rows that are typed in place (the
    // opening balances, the assets, the materials): the grid, the window's
    // mode word, or none when no such window is in front.
    struct RowsWindow {
        QWidget* w = nullptr;
        forms::DataGrid* grid = nullptr;
        QString mode;
    };
    RowsWindow rowsWindow()
    {
        RowsWindow out;
        auto visible = [](QWidget* c) { return c && c->isVisible() ? c : nullptr; };
        QList<QWidget*> tops;
        if (main)
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                if (sub->widget() && sub->isVisible())
                    tops << sub->widget();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                tops << top;
        for (QWidget* top : tops) {
            if (auto* f = qobject_cast<frmsodudaunam*>(top)) {
                out = {f, f->controls().DBGridchitietct, f->modeText()};
            } else if (auto* f = qobject_cast<frmTSCD*>(top)) {
                out = {f, f->controls().DBGrid1, f->modeText()};
            } else if (auto* f = qobject_cast<frmvattu*>(top)) {
                auto* g = visible(f->DBGridchitietvattuHH) ? f->DBGridchitietvattuHH : f->DBGridtonghoptvthh;
                out = {f, g, f->chosenMode()};
            } else {
                continue;
            }
            if (out.grid && out.grid->isVisible() && out.grid->dataSource())
                return out;
            out = {};
        }
        return out;
    }
    // The grid's shown fields that `a` and `b` both hold, sorted.
    static QStringList sharedFields(forms::DataGrid* g, const db::Recordset& a, const db::Recordset& b)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString f = g->columnField(c).toLower();
            if (!f.isEmpty() && g->isColumnVisible(c) && a.hasField(f) && b.hasField(f) && !out.contains(f) &&
                f != QLatin1String("id"))
                out << f;
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The rows of `rs` as lines of `fields`; with `pending`, the row being
    // edited (`editing`) or added as its edit buffer holds it, `typed` over
    // its fields where given.
    static Lines rowLines(const QStringList& fields, const db::Recordset& rs, int editing = -1,
                          const db::Recordset* pending = nullptr, const QMap<QString, QString>& typed = {})
    {
        Lines out;
        auto buffer = [&](const QString& f) { return typed.contains(f) ? QVariant(typed[f]) : pending->value(f); };
        for (int i = 0; i < rs.recordCount(); ++i)
            out << lineText(fields, [&](const QString& f) { return i == editing && pending ? buffer(f) : rs.valueAt(i, f); });
        if (pending && rs.isAdding())
            out << lineText(fields, buffer);
        std::sort(out.begin(), out.end());
        return out;
    }

    // After each key, in the windows of rowsWindow(): rows typed and saved
    // (the window went from typing to showing, the files changed) are among
    // the stored rows as the grid showed them, read back by the statement
    // the grid shows the stored rows by (unless the files hold the rows of
    // before the typing: a refused or cancelled entry; a grid of the rows
    // being typed may show only those); a row deleted (the window showing,
    // the files changed, one row fewer) takes only itself with it.
    void afterRowsKey(QString* failure)
    {
        const RowsWindow r = rowsWindow();
        const qlonglong changes = number(QStringLiteral("SELECT total_changes()"));
        const bool typing = r.mode == QLatin1String("nap") || r.mode == QLatin1String("sua");
        if (r.w != rowsWin_) {
            rowsWin_ = r.w;
            rowsKnown_ = false;
            rowsViewKnown_ = false;
            rowsWasTyping_ = false;
            rowsChanges_ = changes;
        }
        if (!r.w)
            return;
        forms::DataView* v = r.grid->dataSource();
        const db::Recordset shown = v->recordset();
        db::Recordset now;
        if (!typing && !v->recordSource().isEmpty())
            now = db::Recordset::snapshot(*v->session(), v->recordSource(), v->recordSourceParams());
        const auto cls = QString::fromLatin1(r.w->metaObject()->className());
        // The statement the grid shows the stored rows by, with its values
        // (its order aside: the rows are compared as sets): a filter changed
        // meanwhile shows other rows.
        static const QRegularExpression order(QStringLiteral("\\s+ORDER\\s+BY\\s+[^)]*$"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QString source = QString(v->recordSource()).remove(order) + u'|' +
                               QVariant(v->recordSourceParams()).toStringList().join(u'|');
        // A save is looked for among all rows of the table the statement
        // reads when it reads one alone (a row typed may leave the filter).
        static const QRegularExpression single(
            QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+((?:\"?\\w+\"?\\.)?\"?\\w+\"?)(\\s+WHERE\\s+[^,]*)?$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = single.match(QString(v->recordSource()).remove(order));
        const QString table = m.hasMatch() && !m.captured(0).contains(QLatin1String(" JOIN "), Qt::CaseInsensitive)
                                  ? m.captured(1)
                                  : QString();
        auto allRows = [&] {
            return table.isEmpty() ? db::Recordset::snapshot(*v->session(), v->recordSource(), v->recordSourceParams())
                                   : db::Recordset::snapshot(*v->session(), QStringLiteral("SELECT * FROM ") + table);
        };
        if (!typing && changes != rowsChanges_ && now.ok()) {
            const db::Recordset all = allRows();
            if (rowsWasTyping_ && rowsKnown_ && all.ok() && (!table.isEmpty() || source == rowsViewStatement_) &&
                table == rowsViewTable_) {
                ++rowsSavesChecked_;
                const Lines got = rowLines(rowsFields_, all);
                // A cell left blank may be stored with the default the save
                // gives it (the home currency, the unit's own funds).
                auto covers = [](const QString& shownLine, const QString& storedLine) {
                    const QStringList a = shownLine.split(u'|'), b = storedLine.split(u'|');
                    if (a.size() != b.size())
                        return false;
                    for (qsizetype i = 0; i < a.size(); ++i)
                        if (a[i] != b[i] && !a[i].endsWith(u'='))
                            return false;
                    return true;
                };
                Lines missing;
                Lines left = got;
                for (const QString& l : rowsTyped_) {
                    qsizetype at = left.indexOf(l);
                    for (qsizetype i = 0; at < 0 && i < left.size(); ++i)
                        if (covers(l, left[i]))
                            at = i;
                    if (at >= 0)
                        left.removeAt(at);
                    else
                        missing << l;
                }
                if (!missing.isEmpty() && got != rowsBefore_)
                    *failure = QStringLiteral("%1 stored other than its grid showed: shown [%2] not stored, stored [%3]")
                                   .arg(cls, missing.join(QStringLiteral("; ")), got.join(QStringLiteral("; ")));
            } else if (!rowsWasTyping_ && rowsViewKnown_ && source == rowsViewStatement_ &&
                       now.recordCount() + 1 == rowsView_.size()) {
                ++rowsDeletesChecked_;
                const Lines got = rowLines(rowsViewFields_, now);
                Lines left = rowsView_;
                bool all = true;
                for (const QString& l : got)
                    all = left.removeOne(l) && all;
                if (!all || left.size() != 1)
                    *failure = QStringLiteral("%1 stored other than its grid showed after a row's delete: shown [%2], "
                                              "stored [%3]")
                                   .arg(cls, rowsView_.join(QStringLiteral("; ")), got.join(QStringLiteral("; ")));
            }
        }
        // What the grid shows now, for the next key: its stored rows while
        // showing; while typing its rows (not while a cell typed over is
        // open: its commit may derive other cells).
        if (!typing) {
            rowsViewKnown_ = now.ok();
            if (rowsViewKnown_) {
                rowsViewSource_ = now;
                rowsViewStatement_ = source;
                rowsViewAll_ = allRows();
                rowsViewTable_ = table;
                rowsViewFields_ = sharedFields(r.grid, shown, now);
                rowsView_ = rowLines(rowsViewFields_, now);
                rowsViewKnown_ = !rowsViewFields_.isEmpty();
            }
        } else {
            if (!rowsWasTyping_) {
                // A window that opened typing: its rows as they are now.
                if (!rowsViewKnown_ && !v->recordSource().isEmpty()) {
                    rowsViewSource_ = db::Recordset::snapshot(*v->session(), v->recordSource(), v->recordSourceParams());
                    rowsViewStatement_ = source;
                    rowsViewAll_ = allRows();
                    rowsViewTable_ = table;
                    rowsViewKnown_ = rowsViewSource_.ok() && rowsViewAll_.ok();
                }
                rowsBeforeKnown_ = rowsViewKnown_;
            }
            rowsKnown_ = false;
            auto* e = qobject_cast<QLineEdit*>(r.grid->cellEditor());
            const QModelIndex at = r.grid->currentIndex();
            if (rowsBeforeKnown_ && (!e || (at.isValid() && e->text() == at.data(Qt::EditRole).toString()))) {
                rowsFields_ = sharedFields(r.grid, shown, rowsViewAll_);
                // The boxes of the row being typed (the asset's boxes) are
                // saved as they show, ahead of the row under them; a number
                // box typed cannot be told without the window's arithmetic.
                const int current = v->absolutePosition();
                bool readable = true;
                QMap<QString, QString> typed;
                for (QLineEdit* box : r.w->findChildren<QLineEdit*>()) {
                    const QString f = v->boundField(box).toLower();
                    if (f.isEmpty() || !box->isVisible() || !rowsFields_.contains(f))
                        continue;
                    const QVariant under = shown.isEditing() || shown.isAdding() ? shown.value(f)
                                           : current >= 0                       ? shown.valueAt(current, f)
                                                                                : QVariant();
                    if (box->text() == under.toString())
                        continue;
                    static const QRegularExpression number(QStringLiteral("^[-+0-9.,*/ ]+$"));
                    if (number.match(box->text()).hasMatch() || (current < 0 && !shown.isAdding()))
                        readable = false;
                    typed.insert(f, box->text());
                }
                rowsTyped_ = rowLines(rowsFields_, shown, shown.isEditing() || !typed.isEmpty() ? current : -1, &shown, typed);
                rowsBefore_ = rowLines(rowsFields_, rowsViewAll_);
                rowsKnown_ = readable && !rowsFields_.isEmpty();
            }
        }
        rowsWasTyping_ = typing;
        rowsChanges_ = changes;
    }
    QPointer<QWidget> rowsWin_;
    bool rowsWasTyping_ = false, rowsKnown_ = false, rowsViewKnown_ = false, rowsBeforeKnown_ = false;
    qlonglong rowsChanges_ = 0;
    db::Recordset rowsViewSource_;
    QString rowsViewStatement_, rowsViewTable_;
    db::Recordset rowsViewAll_;
    QStringList rowsFields_, rowsViewFields_;
    Lines rowsTyped_, rowsBefore_, rowsView_;
    int rowsSavesChecked_ = 0, rowsDeletesChecked_ = 0;

    bool budgetWasTyping_ = false;
    bool budgetKnown_ = false;
    qlonglong budgetChanges_ = 0;
    QStringList budgetShownFields_;
    Lines budgetShown_;
    QMap<QString, QStringList> budgetFields_;
    int budgetSavesChecked_ = 0;

    // Each preview open says the page it shows, of the pages counted: "Trang
    // x/y" once counted, "Trang x/…" while counting.
    static void previewsAsCounted(QString* failure)
    {
        for (auto* p : previews()) {
            const QString label = p->findChild<QLabel*>(QStringLiteral("lblTrang"))->text();
            const int n = p->pageCount();
            const int at = p->currentPage();
            if (at < 0 || at >= std::max(1, n))
                *failure = QStringLiteral("a preview shows page %1 of %2").arg(at + 1).arg(n);
            else if (p->counted() ? label != QStringLiteral("Trang %1/%2").arg(n ? at + 1 : 0).arg(n)
                                  : !label.startsWith(QStringLiteral("Trang %1/… (đang đếm trang: ").arg(at + 1)))
                *failure = QStringLiteral("a preview on page %1 of %2%3 says \"%4\"")
                               .arg(at + 1)
                               .arg(n)
                               .arg(p->counted() ? QString() : QStringLiteral(" counted so far"), label);
        }
    }
    static QList<report::ReportPreview*> previews()
    {
        QList<report::ReportPreview*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* p : top->findChildren<report::ReportPreview*>())
                if (p->isVisible())
                    out << p;
        return out;
    }

    // The books' window, opened when it is not, prints the journal-ledger in
    // detail, every volume shown.
    void printLedger()
    {
        frminso* w = nullptr;
        for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
            if (auto* f = qobject_cast<frminso*>(sub->widget()))
                w = f;
        if (!w) {
            main->tbStandard_ButtonClick(QStringLiteral("inso"));
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                if (auto* f = qobject_cast<frminso*>(sub->widget()))
                    w = f;
        }
        if (!w)
            return;
        // The period is typed where the focus is: the books' window in front.
        QApplication::setActiveWindow(main);
        const bool active = QTest::qWaitForWindowActive(main, 2000);
        Q_UNUSED(active) // the keys below are sent to their widgets all the same
        main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        const auto items = w->controls().List1->findItems(QStringLiteral("Nhật ký - Sổ cái"), Qt::MatchExactly);
        if (items.isEmpty())
            return;
        w->controls().List1->scrollToItem(items.first());
        QTest::mouseClick(w->controls().List1->viewport(), Qt::LeftButton, {},
                          w->controls().List1->visualItemRect(items.first()).center() + QPoint(20, 0));
        w->controls().Optioninsochitiet->setChecked(true);
        for (int v = 1; v <= 8; ++v)
            if (!w->controls().Check[v]->isHidden())
                w->controls().Check[v]->setChecked(true);
        w->controls().Optionthang->setChecked(true);
        w->controls().Txtthang->setFocus();
        w->controls().Txtthang->selectAll();
        QTest::keyClicks(w->controls().Txtthang, QStringLiteral("cn"));
        QTest::keyClick(w->controls().Txtthang, Qt::Key_Tab);
        if (w->controls().cmdin->isEnabled())
            w->controls().cmdin->click();
    }
    // A number box that shows the number the program reads from the text
    // typed in it ("" is zero; "149n" reads as 149).
    static bool sameNumber(const QString& shown, const QString& typed)
    {
        return (shown.trimmed().isEmpty() || isValidNumber(shown)) && DocSo(shown, 1000) == DocSo(typed, 1000);
    }

    // Boxes a list window does not show back as typed after its save: the
    // place typed in a numbered list (Mmatt: the list is numbered 1..n again),
    // a password (never shown), the home currency's rate (it keeps none).
    static bool notShownBack(CatalogFrame* w, QLineEdit* box)
    {
        if (box->objectName() == QLatin1String("Mmatt") || box->echoMode() != QLineEdit::Normal)
            return true;
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("Mloaitien"));
        return w->inherits("frmloaitien") && box->objectName() == QLatin1String("Mstygia") && name &&
               name->text().contains(QStringLiteral("ồng Việt Nam"), Qt::CaseInsensitive);
    }

    // What a box shows once its row is saved, from what was typed in it. An
    // edited account takes its group's level: the text typed when it is one
    // of "4,5,6,7" (or a part of it, or empty), else "3".
    static QString shownAfterSave(CatalogFrame* w, const QString& mode, const QString& box, const QString& typed)
    {
        auto* level = w->findChild<QLabel*>(QStringLiteral("Lblchutat"));
        if (w->inherits("frmtaikhoan") && box == QLatin1String("Mchutat") && mode == modeWord(WindowMode::Edit) &&
            level && level->text() == QStringLiteral("Bảng C.đối TK"))
            return QStringLiteral("4,5,6,7").contains(typed, Qt::CaseInsensitive) ? typed : QStringLiteral("3");
        return typed;
    }

    // The catalogue windows: a row the window has just said it saved (it went
    // from typing to showing and the files changed) shows in its boxes what
    // was typed in them, the list re-read standing on the saved row. Blanks
    // around a text, letter case, the quotes and doubled blanks a box drops
    // as the focus leaves it and the writing of a number do not count, nor
    // the boxes that are not shown back (notShownBack).
    void afterCatalogKey(QString* failure)
    {
        CatalogFrame* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<CatalogFrame*>(top); f && f->isVisible() && f->isActiveWindow())
                w = f;
        const qlonglong changes = number(QStringLiteral("SELECT total_changes()"));
        const QString mode = w ? w->mode() : QString();
        if (w && w == catalog_ && mode.isEmpty() && !catalogTyped_.isEmpty() && changes != catalogChanges_) {
            ++catalogSavesChecked_;
            QStringList differ;
            for (auto it = catalogTyped_.cbegin(); it != catalogTyped_.cend(); ++it) {
                auto* box = w->findChild<QLineEdit*>(it.key());
                const QString shown = box ? box->text().trimmed() : QStringLiteral("(gone)");
                const QString expected = shownAfterSave(w, catalogMode_, it.key(), it.value());
                if (!vntext::equalNoCase(shown, expected) && !vntext::equalNoCase(shown, LamSachChuoi(expected)) &&
                    !sameNumber(shown, expected))
                    differ << QStringLiteral("%1 typed \"%2\", shown \"%3\"").arg(it.key(), it.value(), shown);
            }
            if (!differ.isEmpty())
                *failure = QStringLiteral("%1 shows other than was typed after its save: %2")
                               .arg(QString::fromLatin1(w->metaObject()->className()), differ.join(QStringLiteral("; ")));
        }
        catalog_ = w;
        catalogMode_ = mode;
        catalogTyped_.clear();
        if (w && !mode.isEmpty())
            for (QLineEdit* box : w->findChildren<QLineEdit*>())
                if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && !box->objectName().isEmpty() &&
                    !notShownBack(w, box) &&
                    !qobject_cast<QAbstractSpinBox*>(box->parentWidget()) && !qobject_cast<QComboBox*>(box->parentWidget()))
                    catalogTyped_.insert(box->objectName(), box->text().trimmed());
        catalogChanges_ = changes;
    }
    QPointer<CatalogFrame> catalog_;
    QString catalogMode_; // the mode the boxes were typed in
    QMap<QString, QString> catalogTyped_;
    qlonglong catalogChanges_ = 0;
    int catalogSavesChecked_ = 0;

    // What makes the files other than whole: the engine's own check, and
    // lines without their voucher.
    QStringList damage()
    {
        QStringList out;
        for (const QString& schema : {QStringLiteral("finance"), QStringLiteral("reference"), QStringLiteral("assets"),
                                      QStringLiteral("work")}) {
            const QStringList r = rows(QStringLiteral("PRAGMA %1.integrity_check").arg(schema));
            if (r != QStringList{QStringLiteral("ok")})
                out << schema + QStringLiteral(": ") + r.join(u';');
        }
        for (const auto& [lines, heads] : {std::pair{"chitietct", "chungtu"}, std::pair{"chitietUNC", "UNC"}}) {
            const qlonglong n = number(QStringLiteral("SELECT count(*) FROM finance.%1 WHERE idct NOT IN (SELECT id FROM finance.%2)")
                                           .arg(QLatin1String(lines), QLatin1String(heads)));
            if (n > 0)
                out << QStringLiteral("%1 lines of %2 without their voucher").arg(n).arg(QLatin1String(lines));
        }
        return out;
    }

    // A saved settlement report of a listed unit for the whole year, its
    // lines on items of the chart that the settlement's layout orders, a
    // figure in every amount column.
    void seedReport()
    {
        int order = 0;
        for (const auto& [muc, text] : {std::pair{"22", "Thu kinh phí công đoàn"}, std::pair{"24", "Thu khác"},
                                        std::pair{"29", "Chi quản lý hành chính"}, std::pair{"30", "Chi hoạt động phong trào"}}) {
            ++order;
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", "00"}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(text)},
                    {"quyettoan", order}, {"dutoan", order}, {"THdutoan", order}, {"THquyettoan", order}});
        }
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", budget::kindTitle(1)}, {"kybaocao", "Cả năm"},
                                  {"Tendonvi", "Phòng Tài vụ"}, {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0},
                                  {"matt", "Phòng Tài vụ"}});
        int stt = 0;
        for (const char* muc : {"22", "24", "29", "30"}) {
            ++stt;
            QVariantMap line{{"IDdonvi", id}, {"tendonvi", "Phòng Tài vụ"}, {"Ploaibc", "1"}, {"STT", stt},
                             {"masomuc", muc}, {"masotieumuc", "00"}};
            int k = 0;
            for (const QString& c : budget::amountColumns()) {
                ++k;
                line.insert(c, 1000 * (10 * stt + k));
                line.insert(QStringLiteral("Str") + c, QString::number(10 * stt + k));
            }
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), line);
        }
    }

    // The change stamps of the finance and the assets files together: each
    // save moves its file's.
    qlonglong savedStamps()
    {
        return stamp(QStringLiteral("finance"), QStringLiteral("khoa")) + stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
    }

    // The save the target's first keys end in was done: the window shows
    // again and the finance file was written. A save refused (a message
    // that should not come) or left undone fails the run.
    void savedAsTyped(const Target& t, qlonglong stampBefore, const QStringList& messages, QString* failure)
    {
        QString mode = QStringLiteral("(closed)");
        if (frmnap* w = frmnap::instance(); w && QLatin1String(t.cls) == QLatin1String("frmnap"))
            mode = w->modeText();
        if (frmNSCD* w = frmNSCD::instance(); w && QLatin1String(t.cls) == QLatin1String("frmNSCD"))
            mode = modeWord(w->windowMode());
        if (auto* w = qobject_cast<frmsodudaunam*>(homeOf(t)))
            mode = w->modeText();
        if (auto* w = qobject_cast<frmvattu*>(homeOf(t)))
            mode = w->chosenMode();
        if (auto* w = qobject_cast<frmTSCD*>(homeOf(t)))
            mode = w->modeText();
        const qlonglong now = savedStamps();
        if (mode != QLatin1String("xem") || now == stampBefore)
            *failure = QStringLiteral("what the first keys typed whole was not saved (the window in \"%1\", the "
                                      "files %2; messages: %3)")
                           .arg(mode, now == stampBefore ? QStringLiteral("unchanged") : QStringLiteral("changed"),
                                messages.isEmpty() ? QStringLiteral("none") : messages.join(QStringLiteral(" / ")));
    }

    // An asset kind of buildings and its leaf kind "Nhà làm việc" (typed as
    // "nlv", unit "Cái", a yearly rate of 4 %), as the shared list holds it.
    void seedAssetKinds()
    {
        for (const auto& [code, name, ab, rate, leaf] :
             {std::tuple{"10101", "Nhà cửa", "nc", "", ""}, std::tuple{"1010101", "Nhà làm việc", "nlv", "4", "CT"}})
            insert(db::schema::Reference, QStringLiteral("loaits"),
                   {{"maloaits", code}, {"tenloaits", QString::fromUtf8(name)}, {"chutat", ab}, {"donvitinh", "Cái"},
                    {"strtylehaomon", rate}, {"tylehaomon", DocSo(QLatin1String(rate), 1000)}, {"lachitiet", leaf}});
        G().gRsLoaiTS = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.loaits ORDER BY tenloaits"));
    }

    // Runs one sequence in a fresh year; the failure, empty when none.
    QString runOne(const Target& t, std::uint64_t seed, int length, const QString& replay = {})
    {
        G().gCoDungTaiKhoan = !t.quick;
        moChuongTrinh();
        if (!main)
            return QStringLiteral("the main window does not open");
        main->setGeometry(0, 0, 1366, 728);
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
        registerWindows();
        PrintRun printRun(t.preview || QLatin1String(t.cls) == QLatin1String("frminso"));
        if (t.preview)
            manyLines();
        if (t.report)
            seedReport();
        if (t.assetKinds)
            seedAssetKinds();
        stamp_ = stamp(QStringLiteral("finance"), QStringLiteral("khoa"));
        wasTyping_ = false;
        typed_ = VoucherShown{};
        chungtuFields_.clear();
        budgetWasTyping_ = false;
        budgetFields_.clear();
        catalog_ = nullptr;
        catalogTyped_.clear();
        rowsWin_ = nullptr;
        editorFault_.clear();

        auto open = [this, &t] {
            if (t.preview) {
                printing_ = true;
                printLedger();
                printing_ = false;
            } else if (t.toolbar) {
                main->tbStandard_ButtonClick(QLatin1String(t.key));
            } else {
                main->tbMenu_ButtonClick(QLatin1String(t.key));
            }
        };
        QList<Key> keys;
        if (!replay.isEmpty() && !keyfuzz::parse(replay, &keys))
            return QStringLiteral("keys that do not read: ") + replay;
        auto print = [&t, seed](const QList<Key>& k) {
            std::cerr << "keyfuzz: KEYFUZZ_WINDOW=" << t.name << " KEYFUZZ_SEED=" << seed << " KEYFUZZ_KEYS='"
                      << keyfuzz::format(k).toStdString() << "'" << std::endl;
        };
        if (!keys.isEmpty())
            print(keys);
        keyfuzz::Driver::Setup setup;
        setup.seed = seed;
        setup.keys = keys;
        setup.open = open;
        setup.home = [this, &t] { return homeOf(t); };
        // The save the first keys end in, where a target has one: checked
        // once they have all been sent (a replay of other keys has none).
        QList<Key> firstKeys;
        keyfuzz::parse(QString::fromUtf8(t.first), &firstKeys);
        const bool checkSave = t.mustSave && (keys.isEmpty() || keyfuzz::format(keys).startsWith(keyfuzz::format(firstKeys)));
        const qlonglong stampBefore = savedStamps();
        int sentKeys = 0;
        QStringList messages;
        setup.onMessage = [&messages](const QString& m) { messages << m; };
        setup.beforeKey = [this](QWidget* target) {
            watchEditor(target);
            // The rows a window shows before its first key (it may open
            // straight into typing).
            if (editorFault_.isEmpty())
                afterRowsKey(&editorFault_);
        };
        setup.afterKey = [&, this](QString* f) {
            afterKey(f);
            if (f->isEmpty())
                afterCatalogKey(f);
            if (f->isEmpty())
                afterBudgetKey(f);
            if (f->isEmpty())
                afterRowsKey(f);
            if (f->isEmpty() && !editorFault_.isEmpty())
                *f = editorFault_;
            if (f->isEmpty() && checkSave && ++sentKeys == firstKeys.size())
                savedAsTyped(t, stampBefore, messages, f);
        };
        setup.clickArea = QLatin1String(t.area);
        setup.busy = [this] { return printing_; };
        setup.onTheWay = [this](QWidget* modal) { return answerLogin(modal); };
        setup.makeKeys = [&](QWidget* home) {
            QList<Key> k;
            keyfuzz::parse(QString::fromUtf8(t.first), &k);
            static const QStringList words{QStringLiteral("1111"),   QStringLiteral("1121"), QStringLiteral("4611"),
                                           QStringLiteral("4612"),   QStringLiteral("6612"), QStringLiteral("152"),
                                           QStringLiteral("211"),    QStringLiteral("vcb"),  QStringLiteral("ptv"),
                                           QStringLiteral("csm"),    QStringLiteral("cl"),   QStringLiteral("gia4"),
                                           QStringLiteral("150.000"), QStringLiteral("2000"), QStringLiteral("27"),
                                           QStringLiteral("TKPTM"),  QStringLiteral("hn"),   QStringLiteral("31/12/2015")};
            QList<Key> own;
            if (t.preview)
                keyfuzz::parse(QLatin1String(kPreviewKeys), &own);
            k += keyfuzz::sequence(seed, length, keyfuzz::accessKeys(home), *t.area != 0, words, own,
                                   keyfuzz::clickables(home));
            print(k);
            return k;
        };
        keyfuzz::Driver d(setup);
        QString failure;
        driving_ = true;
        const bool ran = d.run(60000 + 1000 * length);
        driving_ = false;
        if (!ran)
            failure = d.failure;
        closeAll();
        const QStringList hurt = damage();
        if (failure.isEmpty() && !hurt.isEmpty())
            failure = QStringLiteral("the files are not whole: ") + hurt.join(QStringLiteral("; "));
        return failure;
    }

    // A run that prints books: the layouts in the program folder, the pages
    // counted between the keys whatever the rows,
    // its PDF files and what the print dialog writes in a folder of the run.
    struct PrintRun {
        bool on;
        int atOnce = report::ReportRunner::countAtOnceRows();
        std::function<QString(QWidget*, const QString&)> chooser = report::ReportPreview::pdfPathChooser();
        QByteArray home = qgetenv("HOME");
        QTemporaryDir dir;
        explicit PrintRun(bool preview) : on(preview)
        {
            if (!on)
                return;
            report::ReportRunner::setCountAtOnceRows(0);
            // The books' layouts in the program folder.
            const QDir layouts(testsupport::layoutDir());
            QDir().mkpath(G().gThuMucChuongTrinh + QStringLiteral("/report"));
            for (const QFileInfo& f : layouts.entryInfoList({QStringLiteral("*.rpt")}))
                QFile::copy(f.filePath(), G().gThuMucChuongTrinh + QStringLiteral("/report/") + f.fileName());
            const QString folder = dir.path();
            report::ReportPreview::pdfPathChooser() = [folder](QWidget*, const QString&) {
                return folder + QStringLiteral("/so.pdf");
            };
            qputenv("HOME", QFile::encodeName(folder));
        }
        ~PrintRun()
        {
            if (!on)
                return;
            report::ReportRunner::setCountAtOnceRows(atOnce);
            report::ReportPreview::pdfPathChooser() = chooser;
            qputenv("HOME", home);
        }
    };
    // The year's voucher lines many times over: a journal-ledger of some
    // hundred pages, counted over many turns of the keys.
    void manyLines()
    {
        ASSERT_TRUE(testsupport::seed(
            s, QStringLiteral("INSERT INTO finance.chitietct (idct, chitietctid, matkno, matkco, diengiai, sotienvnd) "
                              "SELECT idct, chitietctid + 10 * n, matkno, matkco, diengiai, sotienvnd FROM finance.chitietct, "
                              "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1500) SELECT n FROM c)")));
    }

    bool printing_ = false; // the books' window is printing
    VoucherShown typed_;
    QStringList chungtuFields_, chitietctFields_;
    int deletesChecked_ = 0;
    bool typedKnown_ = false;
    int savesChecked_ = 0;
    bool wasTyping_ = false;
    qlonglong stamp_ = 0;
};

// A short run over every window with fixed seeds; the long run is the same
// test with KEYFUZZ_SECONDS (scripts/keyfuzz.sh).
TEST_F(KeyFuzz, EntryWindowsSurviveRandomKeys)
{
    const QString only = env("KEYFUZZ_WINDOW");
    const std::uint64_t first = env("KEYFUZZ_SEED").isEmpty() ? 1 : env("KEYFUZZ_SEED").toULongLong();
    const int length = env("KEYFUZZ_LENGTH").isEmpty() ? 40 : env("KEYFUZZ_LENGTH").toInt();
    const int seconds = env("KEYFUZZ_SECONDS").toInt();
    const QString replay = env("KEYFUZZ_KEYS");
    std::vector<const Target*> targets;
    for (const Target& t : kTargets)
        if (only.isEmpty() || only == QLatin1String(t.name))
            targets.push_back(&t);
    for (const Target& t : kDailyTargets)
        if (only.isEmpty() || only == QLatin1String(t.name))
            targets.push_back(&t);
    ASSERT_FALSE(targets.empty()) << "no window named " << only.toStdString();

    QElapsedTimer clock;
    clock.start();
    bool fresh = true;
    for (std::uint64_t seed = first;; ++seed) {
        const Target& t = *targets[size_t(seed % targets.size())];
        if (!fresh) {
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        fresh = false;
        const QString failure = runOne(t, seed, length, replay);
        EXPECT_TRUE(failure.isEmpty()) << "keyfuzz: " << t.name << " seed " << seed << ": " << failure.toStdString()
                                       << "\n(replay with the KEYFUZZ_ line printed above it)";
        const bool last = !failure.isEmpty() || !replay.isEmpty() ||
                          (seconds > 0 ? clock.elapsed() > qint64(seconds) * 1000 : seed + 1 >= first + targets.size());
        if (last) {
            std::cerr << "keyfuzz: " << (seed - first + 1) << " sequences, " << savesChecked_
                      << " saved vouchers checked against the lines shown, " << catalogSavesChecked_
                      << " saved list rows against the boxes typed, " << deletesChecked_
                      << " other changes against the voucher shown, " << budgetSavesChecked_
                      << " saved budget reports against their grid, " << rowsSavesChecked_ << " saved and "
                      << rowsDeletesChecked_ << " deleted rows of the balances, assets and materials against their grid"
                      << std::endl;
            return;
        }
    }
}

// Sequences the long runs met, replayed: each once failed the run, and each
// ends in what it first showed.
TEST_F(KeyFuzz, SequencesFoundReplayAsTheyShould)
{
    const Target& line = kTargets[1];
    ASSERT_STREQ(line.name, "nap-line");
    const struct {
        std::uint64_t seed;
        const char* keys; // after the receipt's line
        qlonglong vouchers; // vouchers of the kind after it
        const char* amounts; // the stored amounts of the voucher saved, as "a,b"
    } cases[] = {
        // A refused counterparty, then an amount typed into the open cell and
        // saved with Alt+G: the save stores what the cell shows.
        {700149, "<Click> 2 1 3 <A-x> 1 1 1 1 <A-g>", 4, "1111000"},
        // The saved voucher's delete question answered "Không" by its access
        // key: the key is the question's, the window's own "Kết thúc" shares
        // it, and the voucher stays.
        {800062, "1 1 2 1 8 <Enter> 1 <A-g> T K P T M x <Click> ì <Enter> <F6> <A-x>", 4, "150000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const int saves = savesChecked_;
        const QString failure = runOne(line, c.seed, 0, QLatin1String(kReceiptLine) + u' ' + QLatin1String(c.keys));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(savesChecked_, saves + 1);
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE loaict = ?"), {vouchertest::kThu}),
                  c.vouchers);
        EXPECT_EQ(text(QStringLiteral("SELECT group_concat(printf('%.0f', sotienvnd)) FROM finance.chitietct "
                                      "WHERE idct = (SELECT max(id) FROM finance.chungtu)")),
                  QLatin1String(c.amounts));
    }
}

// What the window showed is compared with what was stored, field by field:
// a voucher saved by keys through a fault planted in the files (a trigger
// that changes what the save wrote) fails the run, each fault with the field
// it changed; the same keys without a fault pass.
TEST_F(KeyFuzz, AVoucherStoredOtherThanShownFailsTheRun)
{
    const Target& line = kTargets[1];
    ASSERT_STREQ(line.name, "nap-line");
    const struct {
        const char* name;
        const char* trigger; // created in the finance file before the keys
        const char* said;    // in the failure
    } cases[] = {
        {"no fault", "", ""},
        {"a line's description", "AFTER INSERT ON chitietct BEGIN UPDATE chitietct SET diengiai = 'x' WHERE id = NEW.id; END",
         "diengiai=x"},
        {"a line's amount", "AFTER INSERT ON chitietct BEGIN UPDATE chitietct SET sotienvnd = 1 WHERE id = NEW.id; END",
         "lines shown ["},
        {"a line dropped", "AFTER INSERT ON chitietct BEGIN DELETE FROM chitietct WHERE id = NEW.id; END", "lines shown ["},
        {"the header's code", "AFTER INSERT ON chungtu BEGIN UPDATE chungtu SET sohieuct = 'ZZ' WHERE id = NEW.id; END",
         "sohieuct shown"},
        {"the header's date", "AFTER INSERT ON chungtu BEGIN UPDATE chungtu SET ngayct = '01/01/2015' WHERE id = NEW.id; END",
         "ngayct shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (*c.trigger)
            exec(QStringLiteral("CREATE TRIGGER finance.planted ") + QString::fromUtf8(c.trigger));
        const int saves = savesChecked_;
        // The receipt's line typed whole and saved, no cell open.
        const QString failure = runOne(line, 700149, 0, QLatin1String(kReceiptLine) + QStringLiteral(" <A-g>"));
        EXPECT_EQ(savesChecked_, saves + 1);
        if (!*c.trigger) {
            EXPECT_EQ(failure, QString());
            continue;
        }
        EXPECT_TRUE(failure.contains(QStringLiteral("stored other than it was shown"))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.said))) << failure.toStdString();
    }
}

// A key whose handling shows a message in which the cell editor it went to
// is deleted: the events after it (the release of the key, of Ctrl) go to no
// deleted widget (the driver once sent them there and crashed), and the run
// ends clean after the two-line receipt it saved first.
TEST_F(KeyFuzz, EventsAfterAKeyThatDeletedItsEditorGoNowhere)
{
    const Target* t = nullptr;
    for (const Target& d : kTargets)
        if (QLatin1String(d.name) == QLatin1String("nap-two"))
            t = &d;
    ASSERT_NE(t, nullptr);
    const int saves = savesChecked_;
    const QString failure = runOne(
        *t, 700027,
        0, QString::fromUtf8(t->first) +
               QStringLiteral(" <F3> 7 <Left> 8 3 <PgUp> k <Tab> u 3 ý 3 1 ả r 4 6 1 1 <Esc> <F5> <Click> ũ <Up> <A-s> <Esc> "
                              "b <BS> ỷ <C-x> <A-k> 2 0 0 0 <S-Tab> 0 <A-i> A 1"));
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(savesChecked_, saves + 1);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct = (SELECT max(id) FROM finance.chungtu)")),
              2);
}

// The targets whose first keys type something whole and save it: the save
// refused, or stored other than the grid showed it (faults planted in the
// files: a trigger that refuses or changes what the save wrote, in the
// finance file unless another is named before it), fails the
// run with what differs; the same keys without a fault pass.
TEST_F(KeyFuzz, WhatTheFirstKeysSaveIsCheckedAgainstTheFiles)
{
    const struct {
        const char* window;
        const char* trigger; // created in the finance file before the keys
        const char* said;    // in the failure
    } cases[] = {
        {"nap-two", "", ""},
        {"nap-two", "BEFORE INSERT ON chungtu BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "the first keys typed whole was not saved"},
        {"nap-two", "AFTER INSERT ON chitietct WHEN NEW.chitietctid > 1 BEGIN DELETE FROM chitietct WHERE id = NEW.id; END",
         "lines shown ["},
        {"nscd-sua", "", ""},
        // The saves stamp the file's change counter: a trigger on it acts
        // on what the save itself wrote.
        {"nscd-sua", "AFTER UPDATE ON khoa BEGIN UPDATE chitieuNSCD SET Sodutoan = NULL; END",
         "budget report 1 stored other than its grid showed"},
        {"nscd-sua", "BEFORE UPDATE ON khoa BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "the first keys typed whole was not saved"},
        {"tscd-nap", "", ""},
        {"tscd-nap", "assets: AFTER UPDATE ON khoa BEGIN UPDATE TSCD SET TenTS = 'Nhà kho'; END",
         "frmTSCD stored other than its grid showed"},
        {"vattudaunam-nap", "", ""},
        {"vattudaunam-nap", "AFTER UPDATE ON khoa BEGIN UPDATE vattuHHdaunam SET tenvtts = 'Giấy B'; END",
         "frmvattu stored other than its grid showed"},
        {"sodudaunam-nap", "", ""},
        {"sodudaunam-nap",
         "AFTER UPDATE ON khoa BEGIN UPDATE sodudaunam SET Sodudaunamvndno = 6000, StrSodudaunamvndno = '6'; END",
         "frmsodudaunam stored other than its grid showed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.trigger);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const Target* t = nullptr;
        for (const Target& d : kTargets)
            if (QLatin1String(d.name) == QLatin1String(c.window))
                t = &d;
        ASSERT_NE(t, nullptr);
        // A trigger of another file than the finance file names it first.
        QString trigger = QString::fromUtf8(c.trigger), file = QStringLiteral("finance");
        if (const qsizetype colon = trigger.indexOf(QLatin1String(": ")); colon > 0 && colon < 10) {
            file = trigger.left(colon);
            trigger = trigger.mid(colon + 2);
        }
        if (!trigger.isEmpty())
            exec(QStringLiteral("CREATE TRIGGER %1.planted ").arg(file) + trigger);
        const QString failure = runOne(*t, 1, 0, QString::fromUtf8(t->first));
        if (!*c.trigger)
            EXPECT_EQ(failure, QString());
        else
            EXPECT_TRUE(failure.contains(QString::fromUtf8(c.said))) << failure.toStdString();
    }
}

// Sequences the long runs met in the list windows, replayed: each once failed
// the run, and each ends with the row stored as the window showed it.
TEST_F(KeyFuzz, ListSequencesFoundReplayAsTheyShould)
{
    const struct {
        const char* window;
        std::uint64_t seed;
        const char* keys;
        const char* stored; // a query of the row the window saved
        const char* row;    // its columns joined by "|"
    } cases[] = {
        {"loaict", 43265172,
         "9 <A-n> 1 <BS> <A-n> <A-g> <Del> C ế 9 ớ <F6> <F3> * <A-s> 6 6 1 2 <Del> 1 1 1 1 <PgDn> <F5> <F6> <C-l> <F5> "
         "k 2 1 1 8 4 <F2> t <F2> / 6 6 1 2",
         "SELECT loaict, matt FROM reference.loaict ORDER BY matt",
         "Phiếu thu|1;Phiếu chi|2;Phiếu nhập|3;Phiếu xuất|4;Lập phiếu UNC|5;Giấy rút tiền mặt|6;"
         "Giấy nộp tiền vào tài khoản|7;Chứng từ kết chuyển|8;Chứng từ tính hao mòn TSCĐ|9;Uỷ nhiệm chi|10;"
         "Giấy báo Có|11;n|12;Chứng từ 'đặc biệt'|13;Chứng từ không mã|14"},
        // A rate typed for the home currency and saved: it keeps none.
        {"loaitien", 44018433,
         "2 ỹ <F4> b <F6> <Enter> <A-s> g <S-Tab> 5 <Up> <C-S-d> <A-s> 1 1 2 1 u ỵ 4 6 1 1 h n <A-g> + 3 <Enter> 3 "
         "<A-s> e <S-Tab> <Del> v c b , 2 2",
         "SELECT loaitien, Stygia, Tygia FROM reference.loaitien", "Đồng Việt Nam||0"},
        // Letters typed after the carry count of an account added: the count
        // is the number read from the box.
        {"taikhoan", 92000199,
         "4 đ <C-S-d> 1 x c s m D 2 7 k <C-Del> t <A-n> <F6> <A-x> <Esc> <Space> <Down> <A-x> <A-s> <F5> 1 6 <Down> "
         "<Tab> <A-g> <PgUp> <A-k> 3 3 <PgUp> <Home> 4 6 1 1 ể B + 3 <Tab> 1 4 9 <F6> <C-S-d> <A-n> <Space> <Tab> h n "
         "<C-Del> <A-k> <Right> T K P T M p t v 6 <Tab> <A-g>",
         "SELECT mataikhoan, typeof(chuyensodu), chuyensodu FROM reference.taikhoan WHERE chuyensodu <> 0",
         "4611ểB+k33|integer|149"},
        // A name with an apostrophe: the box drops it as the focus leaves
        // for the save, and the name is stored as the box then shows it.
        {"kinhphi", 90000555,
         "<S-Tab> A <A-n> 0 <F3> 7 <Down> b u <A-s> 6 <F6> ' í <A-g> / <F4> ờ <PgDn> <C-l> 1 5 2 <F6> 6 0 á 7 <Left> "
         "<Tab> ứ 6 <End> s <Tab> <Down> <A-k> h n <A-g>",
         "SELECT nguonkp FROM reference.nguonkp", "07bus6í"},
        // An account edited with its carry box empty: stored and shown as 0.
        {"taikhoan", 43539131,
         "<Down> <C-x> 6 2 0 0 0 / 3 C <F2> r <S-Tab> <S-Tab> <Del> <C-l> 9 * <A-s> 7 B <S-Tab> <C-x> 1 <A-i> <PgUp> "
         "<F4> 5 9 <A-s> <C-Del> <Up> ễ * ỵ <A-g> <BS> <F7> 0 <PgDn>",
         "SELECT mataikhoan, tentaikhoan, typeof(chuyensodu), chuyensodu FROM reference.taikhoan "
         "WHERE tentaikhoan LIKE '%7B'", "6612|66127B|integer|0"},
        // An account edited with a level that is none of 4..7 typed: its
        // group takes level 3, and the window shows it so.
        {"taikhoan", 96519902,
         "4 6 1 2 3 <Left> <Left> <S-Tab> 5 7 <A-s> ộ h n ủ <C-S-d> <PgDn> <F3> <Tab> <Click:cmdAdd> <Click:Checkphongban> "
         "l <F6> <Left> <C-S-d> ỗ 1 4 3 <F5> n - ú <Enter> . ệ <A-g> T e <Tab>",
         "SELECT group_concat(mataikhoan || '=' || chutat, ',') FROM reference.taikhoan WHERE chutat = '3' OR chutat LIKE '%ỗ%'",
         "4611=3,4612=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        SCOPED_TRACE(c.seed);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const Target* t = nullptr;
        for (const Target& d : kTargets)
            if (QLatin1String(d.name) == QLatin1String(c.window))
                t = &d;
        for (const Target& d : kDailyTargets)
            if (QLatin1String(d.name) == QLatin1String(c.window))
                t = &d;
        ASSERT_NE(t, nullptr);
        const int saves = catalogSavesChecked_;
        const QString failure = runOne(*t, c.seed, 0, QString::fromUtf8(c.keys));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(catalogSavesChecked_, saves + 1);
        EXPECT_EQ(rows(QString::fromUtf8(c.stored)).join(u';'), QString::fromUtf8(c.row));
    }
}

} // namespace
