#pragma once
#include "platform/windowlayer.h"
// Boxes and buttons made under their object name, as every window names its
// controls so that code and tests find them.
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace forms {

inline QLineEdit* namedLineEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Never a default button: Enter belongs to the window's own field order.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace forms
