#pragma once
#include "platform/windowlayer.h"
// The data-file window: one child window of the main window for three tasks,
// chosen by the task word in gCheDoChonDuLieu when it opens:
//  - "chonfiledulieu": another finance file (another folder or year) is
//    tested, opened and logged into, or the previous files come back;
//  - "khoiphucdulieuHT", "khoiphucdulieuVTTS", "khoiphucdulieuTCCD": one data
//    file is put back from one of its copies (panel Frame2);
//  - "thaydulieuketoan": a used reference value is replaced throughout the
//    data (panel Frame1, frmchondulieu_thaythe.cpp).
// It has no close box: it closes through its own buttons.
#include "platform/db/recordset.h"
#include "platform/forms/formbase.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

struct LoginOutcome;
struct RunContext;
class KeptRunContext;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmchondulieu : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frmchondulieu(QWidget* parent = nullptr);
    ~frmchondulieu() override;

    static frmchondulieu* instance();
    // Registers the openers with the main window.
    static void registerOpeners();
    // Builds the window for the task word in the shared state and shows it
    // (the opener made its checks and raised gDangMoTraCuu); it works in the
    // run's context `run` the main window handed, kept fresh while it is open.
    static frmchondulieu* showWindow(const RunContext& run);
    // The login after a change of data file; tests replace it.
    static void setLogin(std::function<LoginOutcome()> login);

    // First task.
    QLabel* lbltieude = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* filedangdung = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* label2 = nullptr;
    QPushButton* cmdchon = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* filechon = nullptr;
    QPushButton* cmdchapnhan = nullptr;
    QPushButton* cmdhuychon = nullptr;
    // Restore tasks.
    QFrame* Frame2 = nullptr;
    QLabel* lblLabels14 = nullptr;
    QLineEdit* Txttenfileluuduocchon = nullptr;
    QListWidget* Listkhoiphuc = nullptr;
    QPushButton* Cmdkhoiphuc = nullptr;
    QPushButton* Cmdchonfilekhac = nullptr;
    QPushButton* Cmdhuykhoiphuc = nullptr;
    // Replace task.
    QFrame* Frame1 = nullptr;
    QLabel* Lblthaythe = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* Combotenbangthamkhao = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* DBCombo1 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* DBCombo2 = nullptr;
    QLineEdit* Txtthaythe = nullptr;
    QPushButton* cmdthaythe = nullptr;
    QPushButton* cmdketthuc = nullptr;
    // Rows of the old-value and new-value lists.
    db::Recordset Datadulieudadung;
    db::Recordset Databangthamkhao;

    void Form_Load();
    void NapDsachfiledadung();
    void List1_DblClick();
    void filechon_Change();
    void cmdchon_Click();
    void cmdchapnhan_Click();
    void cmdhuychon_Click();
    void Listkhoiphuc_Click(QListWidgetItem* item);
    void Cmdkhoiphuc_Click();
    void Cmdhuykhoiphuc_Click();
    void Combotenbangthamkhao_Click();
    void DBCombo1_Click();
    void DBCombo2_Click(int row);
    void cmdthaythe_Click();
    void cmdketthuc_Click();
    // Closes the window (and its frame in the main window).
    void closeDataWindow();

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    void formUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildReplacePanel();
    void loadRestoreList();
    // Opens the data files in use again after a test closed them; false
    // (after ending the program) when they cannot be opened.
    bool reopenFilesInUse();
    bool isRestore() const;
    void fillReplaceLists();
    void f5(QWidget* target);
    QString task_;
    std::unique_ptr<KeptRunContext> run_;
    int lastShift_ = 0;
    bool inListClick_ = false;
};
