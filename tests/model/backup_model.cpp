// The backup into a chosen folder and its restore against a model of the
// test's own: vouchers, counterparties and assets saved into the three data
// files (the finance, reference and assets file) by direct writes, vouchers
// deleted; the backup command of the main window into one of two folders
// (the recorded one reused, or another chosen in its place), the restore
// from the recorded folder answered "Có" or "Không", a file of a set
// damaged since its backup, the undo of the last restore from the restore
// window's list. After every command the three files in use and the copies
// of each whole set are read back and compared with the model: what a
// restore brings back is every file of the set as it was at its backup;
// what it refuses (no backup yet, a set damaged, a backup that would write
// over more vouchers than the files in use hold) is told with its words and
// changes nothing.
#include "datafiles/datafiles_fixture.h"
#include "datafiles/datafiles_ui.h"
#include "datafiles/frmchondulieu.h"
#include "startup/datafiles.h"
#include "mainwindow/frmmain.h"
#include "model/common.h"
#include "core/shell.h"
#include "support/mainwindow_ui.h"
#include "support/modelcheck_ui.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// What the test writes into the three files: the vouchers' numbers, the
// counterparties' and the assets' names.
struct Files {
    QList<int> vouchers;
    QStringList parties, assets;
    bool operator==(const Files&) const = default;
    QString text() const
    {
        QStringList v;
        for (int n : vouchers)
            v << QString::number(n);
        return QStringLiteral("vouchers [%1], counterparties [%2], assets [%3]")
            .arg(v.join(u','), parties.join(u','), assets.join(u','));
    }
};

const char* const kFileNames[] = {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"};

struct Model {
    Files inUse;
    // The set each backup folder holds, and its files damaged since.
    std::array<std::optional<Files>, 2> sets;
    std::array<QList<int>, 2> damaged;
    int recorded = -1;         // the folder the backup record names
    std::optional<Files> kept; // the files in use before the last restore
    int nextNumber = 1;        // of the names and vouchers the writes make
};

modelcheck::Tally& tally()
{
    static modelcheck::Tally t;
    return t;
}

db::Session& S() { return db::Session::instance(); }

// The hand on the program: the message recorder answering in turn, the
// folders the backup is offered, the window of the restore of one file.
struct Sut {
    msg::Recorder* rec = nullptr;
    frmmain* main = nullptr;
    QString program;              // the program folder
    std::array<QString, 2> folders; // the two backup folders
    QString* chosen = nullptr;    // what the folder dialog gives next
    QString data;                 // the data folder in use
    int* exits = nullptr;         // the program's ends asked
};
using Command = rc::state::Command<Model, Sut>;

// The three files as a connection of their own reads them (`x` attached).
Files readFiles(const QString& finance, const QString& reference, const QString& assets)
{
    Files f;
    const auto column = [](const QString& path, const QString& sql) {
        db::Session s;
        QStringList out;
        if (!s.attach(QStringLiteral("x"), path))
            return QStringList{QStringLiteral("(no file)")};
        const db::Recordset rs = s.query(sql);
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        s.detachAll();
        return out;
    };
    for (const QString& v : column(finance, QStringLiteral("SELECT SOCT FROM x.chungtu ORDER BY SOCT")))
        f.vouchers << v.toInt();
    f.parties = column(reference, QStringLiteral("SELECT tendoituong FROM x.doituong ORDER BY tendoituong"));
    f.assets = column(assets, QStringLiteral("SELECT TenTS FROM x.tscd ORDER BY TenTS"));
    return f;
}
Files filesIn(const QString& folder)
{
    return readFiles(folder + QStringLiteral("/TCCD2015.MDB"), folder + QStringLiteral("/HT2015.MDB"),
                     folder + QStringLiteral("/VTTS.MDB"));
}

// After a command: the messages as predicted (a question by its words up to
// what it says of the time), the files in use, each whole set's copies.
struct Told {
    QString text;
    bool prefix = false;
};
void check(const Model& m, Sut& sut, const std::string& what, const QList<Told>& told)
{
    QStringList differ;
    const QStringList& got = sut.rec->texts;
    bool same = got.size() == told.size();
    for (int i = 0; same && i < told.size(); ++i)
        same = told[i].prefix ? got[i].startsWith(told[i].text) : got[i] == told[i].text;
    if (!same) {
        QStringList want;
        for (const Told& t : told)
            want << t.text + (t.prefix ? QStringLiteral("...") : QString());
        differ << QStringLiteral("messages [%1], predicted [%2]").arg(got.join(QStringLiteral(" / ")), want.join(QStringLiteral(" / ")));
    }
    if (*sut.exits)
        differ << QStringLiteral("the program was ended");
    if (!G().gDbTaiChinh.isOpen())
        differ << QStringLiteral("the files in use are not open");
    const Files now = filesIn(sut.data);
    if (!(now == m.inUse))
        differ << QStringLiteral("files in use: predicted %1, stored %2").arg(m.inUse.text(), now.text());
    for (int k = 0; k < 2; ++k) {
        if (!m.sets[k] || !m.damaged[k].isEmpty())
            continue;
        const Files copy = filesIn(sut.folders[k]);
        if (!(copy == *m.sets[k]))
            differ << QStringLiteral("the set in %1: predicted %2, stored %3").arg(sut.folders[k], m.sets[k]->text(), copy.text());
    }
    const bool recorded = m.recorded >= 0 && G().gDanhSachBackup.contains(sut.folders[m.recorded] + u'/');
    if (m.recorded >= 0 && !recorded)
        differ << QStringLiteral("the backup record \"%1\" does not name %2").arg(G().gDanhSachBackup, sut.folders[m.recorded]);
    if (!differ.isEmpty() && qEnvironmentVariableIsSet("BACKUP_LOG")) {
        QFile log(sut.data + QStringLiteral("/../data/log.txt"));
        log.open(QIODevice::ReadOnly);
        differ << QString::fromUtf8(log.readAll()).right(2000);
    }
    if (!differ.isEmpty())
        modelcheck::fail("after " + what + ": " + differ.join(QStringLiteral("; ")).toStdString());
}

// --- the commands ---

// Saves into one file: vouchers added or deleted (one is always left), a
// counterparty or an asset added; as a save of another window would, with
// nothing of it known to the backup.
struct Save : Command {
    int file = 0;  // 0 finance, 1 reference, 2 assets
    int count = 1; // vouchers added, or deleted when negative
    explicit Save(const Model& m)
        : file(*rc::gen::weightedElement<int>({{3, 0}, {1, 1}, {1, 2}})),
          count(file == 0 ? [] {
              const int n = *modelcheck::ranged("vouchers saved (deleted below 0)", -6, 8);
              return n == 0 ? 1 : n;
          }()
                          : 1)
    {
    }
    Save(int f, int n) : file(f), count(n) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(count > 0 || -count < m.inUse.vouchers.size()); }
    void apply(Model& m) const override
    {
        if (file == 0 && count < 0) {
            // The newest vouchers go first.
            m.inUse.vouchers.resize(m.inUse.vouchers.size() + count);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int n = m.nextNumber++;
            if (file == 0)
                m.inUse.vouchers << 1000 + n;
            else
                (file == 1 ? m.inUse.parties : m.inUse.assets) << QStringLiteral("Mới %1").arg(n, 3, 10, QChar(u'0'));
        }
        std::sort(m.inUse.parties.begin(), m.inUse.parties.end());
        std::sort(m.inUse.assets.begin(), m.inUse.assets.end());
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count(file == 0 ? (count > 0 ? "SaveVouchers" : "DeleteVouchers") : file == 1 ? "SaveCounterparty" : "SaveAsset");
        sut.rec->texts.clear();
        const Model after = nextState(m);
        bool ok = true;
        if (file == 0 && count < 0) {
            for (int i = int(after.inUse.vouchers.size()); i < m.inUse.vouchers.size(); ++i)
                ok = ok && testsupport::seed(S(), QStringLiteral("DELETE FROM finance.chungtu WHERE SOCT = ?"), {m.inUse.vouchers[i]});
        } else {
            for (int i = 0; i < count; ++i) {
                const int n = m.nextNumber + i;
                const QString name = QStringLiteral("Mới %1").arg(n, 3, 10, QChar(u'0'));
                ok = ok && (file == 0   ? testsupport::seed(S(), QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (?, 'Phiếu thu')"), {1000 + n})
                            : file == 1 ? testsupport::seed(S(), QStringLiteral("INSERT INTO reference.doituong (tendoituong) VALUES (?)"), {name})
                                        : testsupport::seed(S(), QStringLiteral("INSERT INTO assets.tscd (TenTS) VALUES (?)"), {name}));
            }
        }
        if (!ok)
            modelcheck::fail("the write does not go through: " + S().lastError().toStdString());
        check(after, sut, "a save", {});
    }
    void show(std::ostream& os) const override { os << "std::make_shared<Save>(" << file << ", " << count << "),"; }
};

// The backup command into folder `k`: the recorded folder reused with "Có";
// another folder with "Không", "Có" to a new one, and the folder chosen.
struct Backup : Command {
    int k = 0;
    // Mostly into the folder recorded already.
    explicit Backup(const Model& m)
        : k(m.recorded < 0 ? *rc::gen::inRange(0, 2)
                           : *rc::gen::weightedElement<int>({{2, m.recorded}, {1, 1 - m.recorded}}))
    {
    }
    explicit Backup(int folder) : k(folder) {}
    // Whether the set there would be written over by fewer vouchers than
    // it holds by more than a fifth: refused.
    static bool refused(const Model& m, int k)
    {
        return m.sets[k] && 8 * m.sets[k]->vouchers.size() > 10 * m.inUse.vouchers.size();
    }
    void apply(Model& m) const override
    {
        if (refused(m, k))
            return;
        m.sets[k] = m.inUse;
        m.damaged[k].clear();
        m.recorded = k;
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count(refused(m, k) ? "BackupRefused" : m.recorded == k ? "BackupAgain" : "BackupNewFolder");
        const QString folder = sut.folders[k];
        QList<Told> told;
        sut.rec->texts.clear();
        sut.rec->answers.clear();
        if (m.recorded >= 0) {
            told << Told{QStringLiteral("Có muốn tiếp tục lưu các file dữ liệu đang dùng vào thư mục backup đã có là '") +
                         sut.folders[m.recorded] + QStringLiteral("' không ?")};
            sut.rec->answers << (m.recorded == k ? QStringLiteral("yes") : QStringLiteral("no"));
            if (m.recorded != k) {
                told << Told{QStringLiteral("Có muốn lưu tạo thư mục backup mới cho dữ liệu đang dùng không?")};
                sut.rec->answers << QStringLiteral("yes");
            }
        }
        *sut.chosen = folder;
        if (refused(m, k))
            told << Told{QStringLiteral("Không lưu vào thư mục backup ") + folder + QStringLiteral(" vì file ") + folder +
                         QStringLiteral("/TCCD2015.MDB đã lưu ở đó có nhiều chứng từ hơn hẳn file đang dùng, nên không ghi đè "
                                        "lên.\r\nCác file trong thư mục backup vẫn giữ nguyên; nếu vẫn muốn lưu, cần chọn "
                                        "thư mục backup mới.")};
        else
            told << Told{QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : \r\n") + folder};
        sut.rec->answers << QStringLiteral("ok");
        sut.main->tbMenu_ButtonClick(QStringLiteral("mnubackup"));
        check(nextState(m), sut, "a backup", told);
    }
    void show(std::ostream& os) const override { os << "std::make_shared<Backup>(" << k << "),"; }
};

// The restore from the recorded backup folder, its question answered `yes`.
struct Restore : Command {
    bool yes = true;
    explicit Restore(const Model&) : yes(*rc::gen::weightedElement<bool>({{4, true}, {1, false}})) {}
    explicit Restore(bool y) : yes(y) {}
    void apply(Model& m) const override
    {
        if (m.recorded < 0 || !m.damaged[m.recorded].isEmpty() || !yes)
            return;
        m.kept = m.inUse;
        m.inUse = *m.sets[m.recorded];
    }
    void run(const Model& m, Sut& sut) const override
    {
        sut.rec->texts.clear();
        sut.rec->answers.clear();
        QList<Told> told;
        if (m.recorded < 0) {
            tally().count("RestoreWithoutBackup");
            told << Told{QStringLiteral("Chưa có file backup cho dữ liệu đang dùng!")};
        } else {
            const QString folder = sut.folders[m.recorded];
            told << Told{QStringLiteral("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục ") + sut.program +
                         QStringLiteral("/data của chương trình, việc khôi phục sẽ không thực hiện được nếu còn có một "
                                        "máy tính khác cũng đang dùng các file dữ liệu này!")};
            sut.rec->answers << QStringLiteral("ok");
            if (!m.damaged[m.recorded].isEmpty()) {
                tally().count("RestoreOfADamagedSet");
                // The first of the set's files, in their order, that is damaged.
                int first = 2;
                for (int f : m.damaged[m.recorded])
                    first = std::min(first, f);
                told << Told{QStringLiteral("Không khôi phục từ thư mục backup ") + folder + QStringLiteral(" vì file ") +
                             QLatin1String(kFileNames[first]) +
                             QStringLiteral(" không còn như lúc sao lưu (đã bị hỏng, hoặc bị thay bằng file của một lần lưu "
                                            "khác).\r\nCác file dữ liệu đang dùng vẫn giữ nguyên.")};
            } else {
                tally().count(yes ? "Restore" : "RestoreDeclined");
                told << Told{QStringLiteral("Đã tìm thấy bản sao lưu các file dữ liệu trong thư mục ") + folder + QStringLiteral(", lưu "),
                             true};
                sut.rec->answers << (yes ? QStringLiteral("yes") : QStringLiteral("no"));
                if (yes)
                    told << Told{QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup ") + folder};
            }
        }
        sut.rec->answers << QStringLiteral("ok");
        sut.main->tbMenu_ButtonClick(QStringLiteral("mnukhoiphucdulieu"));
        check(nextState(m), sut, "a restore", told);
    }
    void show(std::ostream& os) const override { os << "std::make_shared<Restore>(" << (yes ? "true" : "false") << "),"; }
};

// A file of a backup folder's set changed since its backup: bytes added at
// its end, or its application number rewritten in place (the file as long
// as it was, its change counter the same, read as well as before).
struct Damage : Command {
    int k = 0, file = 0;
    bool inPlace = false;
    // Mostly the set a restore would bring back.
    explicit Damage(const Model& m)
        : k(m.recorded < 0 ? *rc::gen::inRange(0, 2)
                           : *rc::gen::weightedElement<int>({{3, m.recorded}, {1, 1 - m.recorded}})),
          file(*rc::gen::inRange(0, 3)), inPlace(*rc::gen::arbitrary<bool>())
    {
    }
    Damage(int folder, int f, bool sameSize) : k(folder), file(f), inPlace(sameSize) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.sets[k].has_value()); }
    void apply(Model& m) const override
    {
        if (!m.damaged[k].contains(file))
            m.damaged[k] << file;
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count(inPlace ? "DamageInPlace" : "DamageAppended");
        sut.rec->texts.clear();
        QFile f(sut.folders[k] + u'/' + QLatin1String(kFileNames[file]));
        bool ok = false;
        if (inPlace) {
            if (f.open(QIODevice::ReadWrite) && f.seek(68)) {
                // Moved on by one, never back: a copy damaged twice stays
                // damaged.
                QByteArray id = f.read(4);
                for (char& c : id)
                    c = char(c + 1);
                ok = id.size() == 4 && f.seek(68) && f.write(id) == 4;
            }
        } else {
            ok = f.open(QIODevice::Append) && f.write(QByteArray(1024, 'x')) == 1024;
        }
        f.close();
        if (!ok)
            modelcheck::fail("the copy cannot be damaged");
        check(nextState(m), sut, "a copy damaged", {});
    }
    void show(std::ostream& os) const override
    {
        os << "std::make_shared<Damage>(" << k << ", " << file << ", " << (inPlace ? "true" : "false") << "),";
    }
};

// The restore window of the finance file opened; the undo of the last
// restore, its first line when there is one, marked with the keys and
// restored with "Có"; without one the window is left.
struct Undo : Command {
    explicit Undo(const Model&) {}
    Undo() = default;
    void apply(Model& m) const override
    {
        if (m.kept)
            std::swap(*m.kept, m.inUse);
    }
    void run(const Model& m, Sut& sut) const override
    {
        tally().count(m.kept ? "Undo" : "UndoNoneOffered");
        sut.rec->texts.clear();
        sut.rec->answers.clear();
        sut.main->tbMenu_ButtonClick(QStringLiteral("mnukhoiphuc3"));
        frmchondulieu* w = frmchondulieu::instance();
        if (!w)
            modelcheck::fail("the restore window does not open");
        QListWidget* l = w->Listkhoiphuc;
        const bool offered = l->count() > 0 && l->item(0)->text().startsWith(QStringLiteral("Hoàn lại lần khôi phục trước ("));
        if (offered != m.kept.has_value())
            modelcheck::fail(std::string("the undo of the last restore ") + (offered ? "offered" : "not offered") +
                             ", predicted " + (m.kept ? "offered" : "not offered"));
        QList<Told> told;
        if (offered) {
            l->setFocus();
            QTest::keyClick(l, Qt::Key_Home);
            QTest::keyClick(l, Qt::Key_Space);
            sut.rec->answers << QStringLiteral("yes") << QStringLiteral("ok");
            w->Cmdkhoiphuc->setFocus();
            QTest::keyClick(w->Cmdkhoiphuc, Qt::Key_Space);
            told << Told{QStringLiteral("Có muốn hoàn lại lần khôi phục trước"), true}
                 << Told{QStringLiteral("Đã hoàn lại lần khôi phục trước: các file dữ liệu đã trở về như trước khi khôi phục.")};
        }
        if (frmchondulieu* open = frmchondulieu::instance()) {
            if (offered)
                modelcheck::fail("the restore window stays open after the undo");
            open->Cmdhuykhoiphuc->setFocus();
            QTest::keyClick(open->Cmdhuykhoiphuc, Qt::Key_Space);
        }
        check(nextState(m), sut, "the undo of the last restore", told);
    }
    void show(std::ostream& os) const override { os << "std::make_shared<Undo>(),"; }
};

class BackupModel : public dftest::Fixture {
protected:
    void SetUp() override
    {
        dftest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        SharedState& g = G();
        g.gDanhSachBackup = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("QKs");
        g.gTenNguoiDung = QStringLiteral("Kế toán");
        // Each sequence's files in folders of their own.
        ++sequence_;
        folder = pf.path() + QStringLiteral("/ketoan%1").arg(sequence_);
        QDir().mkpath(folder);
        makeYear(folder);
        c = context(folder);
        main = testsupport::openMainWindowOnFolder(pf.data(), folder);
        datafiles::registerOpeners();
        shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
        datafiles::setExitHandler([this] { ++exits; });
        datafiles::setFolderChooser([this](const QString&) { return chosen; });
        for (int k = 0; k < 2; ++k) {
            folders[k] = pf.path() + (k ? QStringLiteral("/saoluu B%1") : QStringLiteral("/saoluuA%1")).arg(sequence_);
            QDir().mkpath(folders[k]);
        }
    }
    void TearDown() override
    {
        if (frmchondulieu* w = frmchondulieu::instance())
            delete w;
        testsupport::closeMainWindow(main);
        datafiles::setFolderChooser({});
        datafiles::setExitHandler({});
        dftest::Fixture::TearDown();
        // What a sequence leaves in the program folder goes before the next.
        QFile::remove(pf.data() + QStringLiteral("/HT2015.MDB"));
        QFile::remove(G().gDuongDanHTLocal);
        for (const QString& d : {folder, folders[0], folders[1], pf.path() + QStringLiteral("/Luudulieu")})
            if (!d.isEmpty())
                QDir(d).removeRecursively();
    }

    void runSequence(const std::vector<std::shared_ptr<const Command>>& commands)
    {
        if (!first_) {
            TearDown();
            SetUp();
        }
        first_ = false;
        if (HasFatalFailure() || !main)
            modelcheck::fail("the main window does not open");
        Model m;
        m.inUse = filesIn(folder);
        if (modelcheck::tracing()) {
            std::cerr << "modelcheck trace: sequence" << std::endl;
            for (const auto& c : commands) {
                c->show(std::cerr);
                std::cerr << std::endl;
            }
        }
        exits = 0;
        Sut s{&rec, main, pf.path(), folders, &chosen, folder, &exits};
        rc::state::runAll(commands, m, s);
    }
    void replay(const std::vector<std::shared_ptr<const Command>>& commands)
    {
        modeltest::expectReplayed([&] { runSequence(commands); });
    }
    std::function<void()> property()
    {
        // The fixture's year holds vouchers 1 to 10.
        Model start;
        for (int n = 1; n <= 10; ++n)
            start.inUse.vouchers << n;
        const auto commands = *modeltest::fullRangeCommands(start, [](const Model& m) {
            using namespace rc::state::gen;
            if (!m.sets[0] && !m.sets[1])
                return execOneOfWithArgs<Save, Save, Backup, Backup, Restore>()(m);
            return execOneOfWithArgs<Save, Save, Save, Backup, Backup, Restore, Restore, Damage, Damage, Undo>()(m);
        });
        return [this, commands] { runSequence(commands); };
    }

    frmmain* main = nullptr;
    std::array<QString, 2> folders;
    QString chosen;
    int exits = 0;
    int sequence_ = 0;
    bool first_ = true;
};

TEST_F(BackupModel, StoredAsTheModelPredicts)
{
    modelcheck::Settings s;
    s.seed = 121;
    s.runs = 10;
    s.length = 24;
    modelcheck::run("BackupModel", "replay", s, [this] { return property(); }, tally());
}

} // namespace

// Sequences the long mode found, kept as cases.
namespace {

// Found once in the long mode (seed 32000, its twentieth sequence, on a
// machine busy with other runs): the backup into folder A refused to write
// over A's 26 vouchers with the 23 in use, as if the files in use held
// fewer than 21. Not reproduced alone nor without that load.

TEST_F(BackupModel, Found32001)
{
    replay({
        std::make_shared<Restore>(true),
        std::make_shared<Backup>(0),
        std::make_shared<Save>(1, 1),
        std::make_shared<Save>(0, 8),
        std::make_shared<Save>(0, 8),
        std::make_shared<Backup>(0),
        std::make_shared<Save>(0, -6),
        std::make_shared<Restore>(true),
        std::make_shared<Save>(0, -6),
        std::make_shared<Backup>(0),
        std::make_shared<Backup>(1),
        std::make_shared<Damage>(1, 2, false),
        std::make_shared<Damage>(1, 1, false),
        std::make_shared<Save>(0, 3),
        std::make_shared<Backup>(0),
        std::make_shared<Save>(0, 8),
        std::make_shared<Damage>(0, 0, true),
        std::make_shared<Backup>(0),
        std::make_shared<Save>(0, 8),
        std::make_shared<Damage>(1, 1, false),
        std::make_shared<Restore>(true),
    });
}

// A copy changed in place twice is changed still.
TEST_F(BackupModel, Found35017)
{
    replay({
        std::make_shared<Save>(1, 1),
        std::make_shared<Backup>(0),
        std::make_shared<Save>(0, -2),
        std::make_shared<Backup>(1),
        std::make_shared<Restore>(false),
        std::make_shared<Damage>(1, 1, true),
        std::make_shared<Undo>(),
        std::make_shared<Restore>(true),
        std::make_shared<Damage>(1, 1, true),
        std::make_shared<Restore>(true),
    });
}

} // namespace
