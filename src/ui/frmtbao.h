#pragma once
#include "platform/windowlayer.h"
// The message dialog of the program: every message, yes/no question, notice
// during long work and report-period choice goes through it, by way of
// showNotice / dismissNotice (core/messages.h) once it is installed.
//
// Kinds (core/noticekind.h): Ok (button OK, answer "ok"), YesNo (Có /
// Không, answers "yes" / "no"), PeriodChoice (the period list with Lập BC /
// Xoá BC / Thôi, answers "lap <period>", "xoa <period>" or "no"); a Notice
// has no buttons, is shown without waiting above the main window and closed
// by dismissNotice(). A text that begins with "(căn trái)" is shown
// left-aligned without the prefix.
#include "core/noticekind.h"
#include "platform/forms/formbase.h"

#include <QtCore/QString>

class QLabel;
class QPushButton;
class QComboBox;

// Installs frmtbao as the handler of showNotice / dismissNotice.
void setUpMessageDialog();
// Replaces the text of the notice on show (a running count) and repaints it.
void updateShownNotice(const QString& text);

class frmtbao : public forms::FormDialog {
    Q_OBJECT
public:
    explicit frmtbao(QWidget* parent = nullptr);

    // Loads the window for `text` and `kind`: buttons, period list, sizing,
    // alignment.
    void loadWindow(const QString& text, NoticeKind kind);
    // The text shown (without the alignment prefix).
    const QString& text() const { return text_; }

    // Shows a question modally and returns the answer of the button that
    // closed it.
    static QString askModal(const QString& text, NoticeKind kind);
    // Shows a notice without waiting (replacing the one on show) / closes it.
    static void showNoticeFor(const QString& text);
    static void closeNotice();
    // The notice on show, or nullptr.
    static frmtbao* shownNotice();

    // Owner of notices and questions; without one the active window is used.
    static void setOwnerWindow(QWidget* owner);
    static QWidget* ownerWindow();

    // The most recent run-time failure, shown by Ctrl+End in an "ok" message.
    static void setLastFailure(int number, const QString& description);

    // Sizes in twips as laid out (the window and the label), and the growth
    // step counter of the last load.
    int windowWidthTw() const { return winW_; }
    int windowHeightTw() const { return winH_; }
    int labelTopTw() const { return labelTop_; }
    int labelWidthTw() const { return labelW_; }
    int growthSteps() const { return steps_; }
    bool isLeftAligned() const;

    QLabel* Label1;
    QPushButton* cmdyes;
    QPushButton* cmdok;
    QPushButton* cmdno;
    QComboBox* Combokybaocaodanhap;

protected:
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void formUnload() override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void giveAnswer(const QString& answer);
    void applyGeometry();
    void toggleFailureText();
    int labelHeightTw() const;

    bool isPeriodChoice_ = false;
    bool isOk_ = false;
    bool closing_ = false;
    int steps_ = 0;
    QString text_;
    QString answer_;
    QString savedText_;
    int winW_ = 6105, winH_ = 2670;
    int labelLeft_ = 232, labelTop_ = 765, labelW_ = 5640;
    int btnTop_ = 2250, yesLeft_ = 1890, okLeft_ = 2565, noLeft_ = 3240;
};
