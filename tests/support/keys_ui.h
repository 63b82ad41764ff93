#pragma once
// Typing into a widget the way the window tests do it.
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace testsupport {

// Types text key by key into `w`: ASCII through the test keyboard, other
// letters (Vietnamese) as text-carrying key events, and so the characters of
// `asText` too, which the test keyboard would turn into other keys.
inline void typeKeys(QWidget* w, const QString& text, QStringView asText = {})
{
    for (QChar ch : text) {
        if (ch.unicode() < 128 && !asText.contains(ch))
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Types text key by key into `w`, each key event carrying its character and
// the key code of its upper case (what the entry boxes read).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

} // namespace testsupport
