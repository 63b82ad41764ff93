#pragma once
#include "platform/windowlayer.h"
// A line edit seen as a CodeBox, for the code checks called from windows.
#include "lookup/codechecks.h"

#include <QtWidgets/QLineEdit>

namespace lookup {

class LineEditBox : public CodeBox {
public:
    explicit LineEditBox(QLineEdit* box) : box_(box) {}
    QString objectName() const override { return box_->objectName(); }
    QString text() const override { return box_->text(); }
    void setText(const QString& text) override { box_->setText(text); }
    int cursorPosition() const override { return box_->cursorPosition(); }
    void setCursorPosition(int pos) override { box_->setCursorPosition(pos); }

private:
    QLineEdit* box_;
};

} // namespace lookup
