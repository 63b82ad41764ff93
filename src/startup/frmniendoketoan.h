#pragma once
#include "platform/windowlayer.h"
// The small dialog of the accounting year and of the lock date. Its mode is
// told by gNgayKhoaSo: "datlaikhoasoketoan" asks for the date up to which the
// books are locked and leaves it in gNgayKhoaSo; anything else asks for a
// year and switches the program to it (making the year's files when they are
// missing or damaged, reopening the databases, going back to the year it had
// when the new files cannot be opened).
#include "platform/forms/formbase.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class frmniendoketoan : public forms::FormDialog {
    Q_OBJECT
public:
    explicit frmniendoketoan(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QLabel* lbltrangthai = nullptr;
    QLabel* lblhopnhap = nullptr;
    QComboBox* Combonamlamviec = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool isLockBooksMode() const { return lockBooksMode_; }
    // The text the user chose in year mode (when the dialog was closed by its
    // button), for the year change that follows.
    QString chosenYear() const { return chosenYear_; }

    // Shows the dialog modally and, in year mode, changes the year to the one
    // chosen (showing the dialog again after an implausible year).
    static void showWindow(QWidget* parent = nullptr);

    // The year change itself, for the text the user typed; the dialog is
    // already closed. True when the dialog must be shown again.
    static bool changeYear(const QString& typed);

    // Opens the five databases for the year change (MoCacFileDuLieu unless a
    // test puts another opening in its place; an empty function restores it).
    static void setDatabaseOpener(std::function<bool()> open);

public slots:
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadYearMode();
    void loadLockBooksMode();

    bool lockBooksMode_ = false;
    QString chosenYear_;
    bool chosen_ = false;
};
