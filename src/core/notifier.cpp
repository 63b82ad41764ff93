/*
 * Connects windowless callers to the installed dialog or to scripted answers; messageBox() only
 * forwards to core/messages.h.
 */
#include "core/notifier.h"
#include "core/messages.h"

namespace {
class MessageBoxNotifier final : public Notifier {
public:
    QString ask(const QString& text, NoticeKind kind) override { return showNotice(text, kind); }
    void dismiss() override { dismissNotice(); }
    void tellOnce(const QString& text) override { msg::tellOnce(text); }
};
} // namespace

Notifier& messageBox()
{
    static MessageBoxNotifier n;
    return n;
}

// tellOnce() is not overridden, so repeated failures also arrive here and are recorded each time.
QString ScriptedNotifier::ask(const QString& text, NoticeKind kind)
{
    texts << text;
    kinds << kind;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return msg::defaultAnswer(kind);
}
