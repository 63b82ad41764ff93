#pragma once
#include "platform/windowlayer.h"
// A one-line box that grows to several lines while it holds the focus: it
// lies over the controls below it (its place in the layout is kept by an
// empty stand-in) and shows its text wrapped over the lines, so that a long
// name or content can be read whole while it is typed. It stays a QLineEdit:
// everything that reads, writes or binds a line edit works on it unchanged.
// A click on its grown part, or on a container stretched for it, that falls
// over another control which takes the focus goes to that control: the box
// shrinks and the control takes the press, its moves and its release.
#include <QtWidgets/QLineEdit>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>

namespace forms {

class GrowingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit GrowingLineEdit(QWidget* parent = nullptr, int lines = 3);
    bool isGrown() const { return grown_; }
    int lines() const { return lines_; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Gives a press at the global point to the control that lies under the
    // grown part there; false when none takes it (the box keeps the click).
    bool handOver(QMouseEvent* e);
    // Sends a mouse event on to the control that took the press.
    bool passOn(QMouseEvent* e);
    void grow();
    void shrink();
    QRect textRect() const;

    int lines_;
    bool grown_ = false;
    QPointer<QWidget> standIn_;
    // The control that took a press made on the grown part.
    QPointer<QWidget> pressTaker_;
    // Containers stretched down for the grown box (they would clip it), with
    // the geometry each had.
    QList<QPair<QPointer<QWidget>, QRect>> stretched_;
};

// A growing box made under its object name (see namedLineEdit).
GrowingLineEdit* namedGrowingLineEdit(QWidget* parent, const char* name, int maxLength = 0, int lines = 3);

} // namespace forms
