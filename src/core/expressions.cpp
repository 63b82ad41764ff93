#include "core/expressions.h"

#include "core/numbers.h"

#include <cmath>

// The evaluator keeps the results users of the program have always had, and
// they are relied on: brackets are replaced by their value with no operator
// supplied ("2(3)" is 23), every "*" is worked before any "/" ("8/2*2" is 2),
// and a missing operand reads as 0 ("5-" is 5). A result that leaves the range
// of a double gives "S", as an expression that cannot be evaluated does.

namespace {

const QString kFail = QStringLiteral("S");

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

bool onlyBlanks(const QString& s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

void collapseDoubledSigns(QString& e)
{
    static const char16_t* const pairs[][2] = {
        {u"++", u"+"}, {u"--", u"+"}, {u"+-", u"-"}, {u"-+", u"-"}, {u"**", u"*"}, {u"//", u"/"},
    };
    auto hasDoubledSign = [&] {
        return e.contains(u"--") || e.contains(u"++") || e.contains(u"+-") || e.contains(u"-+");
    };
    while (hasDoubledSign()) {
        for (const auto& p : pairs) {
            const QString from = QString::fromUtf16(p[0]), to = QString::fromUtf16(p[1]);
            while (e.contains(from))
                e.replace(from, to);
        }
    }
}

// Splits "operand rest" at its first blank.
void splitOperand(const QString& text, QString& operand, QString& rest)
{
    const qsizetype sp = text.indexOf(u' ');
    operand = sp < 0 ? text : text.left(sp);
    rest = sp < 0 ? QString() : text.mid(sp + 1);
}

// Works every `op` ("*" or "/") from left to right; false when a quotient
// divides by zero or a result leaves the range of a double.
bool workProducts(QString& e, QChar op, int code)
{
    while (e.contains(op)) {
        e.remove(u' ');
        QString spaced;
        spaced.reserve(e.size() * 2);
        for (QChar c : e) {
            if (isOperator(c)) {
                spaced += u' ';
                spaced += c;
                spaced += u' ';
            } else {
                spaced += c;
            }
        }
        e = spaced;
        const qsizetype at = e.indexOf(op);
        const QString before = e.left(at).trimmed();
        QString left = before, prefix;
        const qsizetype lastBlank = before.lastIndexOf(u' ');
        if (lastBlank >= 0) {
            left = before.mid(lastBlank + 1);
            prefix = before.left(lastBlank);
        }
        if (prefix == u"+" || prefix == u"-") {
            left = prefix + left;
            prefix.clear();
        }
        QString after = e.mid(at + 1).trimmed();
        if (after.size() > 1 && isSign(after.at(0)) && after.at(1) == u' ')
            after.remove(1, 1);
        QString right, tail;
        splitOperand(after, right, tail);
        const double l = DocSo(left, 1), r = DocSo(right, 1);
        if (op == u'/' && r == 0)
            return false;
        const double v = op == u'*' ? l * r : l / r;
        if (!std::isfinite(v))
            return false;
        e = prefix + DinhDangSo(v, code).trimmed() + tail;
    }
    return true;
}

bool workSums(QString& e, int code)
{
    auto signAfterFirst = [&] {
        for (qsizetype i = 1; i < e.size(); ++i)
            if (isSign(e.at(i)))
                return true;
        return false;
    };
    while (signAfterFirst()) {
        e.remove(u' ');
        QString spaced;
        for (QChar c : e) {
            if (isSign(c))
                spaced += u' ';
            spaced += c;
        }
        e = spaced.trimmed();
        qsizetype at = -1;
        for (qsizetype i = 1; i < e.size(); ++i) {
            if (isSign(e.at(i))) {
                at = i;
                break;
            }
        }
        if (at < 0)
            break;
        const QString left = e.left(at).trimmed();
        QString right, tail;
        splitOperand(e.mid(at + 1).trimmed(), right, tail);
        const double r = DocSo(right, 1);
        if (!tail.isEmpty() && r == 0) {
            e = left + tail;
            continue;
        }
        const double l = DocSo(left, 1);
        const double v = e.at(at) == u'+' ? l + r : l - r;
        if (!std::isfinite(v))
            return false;
        e = DinhDangSo(v, code).trimmed() + tail;
    }
    return true;
}

QString evaluate(QString e, int code)
{
    qint32& steps = expressionSteps();
    // A bracket is replaced by its value and the new text is evaluated again
    // from the start; the text inside a bracket holds no bracket, so this
    // recurses at most one level.
    for (;;) {
        if (e.compare(kFail, Qt::CaseInsensitive) == 0)
            return kFail;
        if (onlyBlanks(e))
            return QStringLiteral("0");
        if (e.contains(u"*/") || e.contains(u"/*") || steps > 1000000)
            return kFail;
        e.remove(u' ');
        collapseDoubledSigns(e);
        if (!hasDigit(e))
            return QStringLiteral("0");
        e.remove(u'.');
        e.replace(u'{', QStringLiteral(" ( "));
        e.replace(u'[', QStringLiteral(" ( "));
        e.replace(u'}', QStringLiteral(" ) "));
        e.replace(u']', QStringLiteral(" ) "));

        const qsizetype open = e.lastIndexOf(u'(');
        if (open < 0)
            break;
        const qsizetype close = e.indexOf(u')', open + 1);
        if (close < 0)
            return kFail;
        ++steps;
        const QString inner = evaluate(e.mid(open + 1, close - open - 1), code);
        if (inner == kFail)
            return kFail;
        e = e.left(open) + inner + e.mid(close + 1);
        ++steps;
    }
    if (e.contains(u')'))
        return kFail;
    if (!workProducts(e, u'*', code) || !workProducts(e, u'/', code))
        return kFail;
    if (!workSums(e, code))
        return kFail;

    e.remove(u' ');
    if (e == u"-0" || e == u"-" || e == u"+")
        e = QStringLiteral("0");
    if (e.startsWith(u'+'))
        e.remove(0, 1);
    steps = 0;
    if (e.endsWith(u','))
        e.chop(1);
    return e;
}

} // namespace

qint32& expressionSteps()
{
    static qint32 steps = 0;
    return steps;
}

QString TinhBieuThuc(const QString& expression, int code)
{
    return evaluate(expression, code);
}

bool TinhOBieuThuc(QString& text)
{
    bool hasOperator = false;
    for (QChar c : text)
        hasOperator = hasOperator || isOperator(c);
    if (!hasOperator)
        return false;
    const QString result = TinhBieuThuc(text, 102);
    if (result == kFail)
        return false;
    text = result;
    return true;
}
