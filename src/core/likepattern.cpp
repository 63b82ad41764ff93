/*
 * Escapes text for like() patterns character by character: "5%" becomes "5\%", and likeContains()
 * gives "%5\%%".
 */
#include "core/likepattern.h"

QString likeLiteral(const QString& text)
{
    QString e;
    e.reserve(text.size());
    for (QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            e += u'\\';
        e += ch;
    }
    return e;
}

QString likeContains(const QString& text)
{
    return u'%' + likeLiteral(text) + u'%';
}
