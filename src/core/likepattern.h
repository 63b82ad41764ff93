#pragma once
// Patterns of our like() for a text taken literally: its wildcards ("%",
// "_") and the escape ("\") each escaped, so a name typed with them matches
// only itself.
#include <QtCore/QString>

// The text escaped, to stand inside a pattern.
QString likeLiteral(const QString& text);
// "Contains the text": the escaped text inside "%...%".
QString likeContains(const QString& text);
