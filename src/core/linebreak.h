#pragma once
// The line break inside the system's messages and stored multi-line texts.
#include <QtCore/QString>

inline const QString kCrLf = QStringLiteral("\r\n");
