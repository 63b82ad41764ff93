#pragma once
// The warnings Qt gives while an object of this class lives, for a test to
// look at: a window that hands a view an editor it no longer owns draws one.
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace testsupport {

class QtWarnings {
public:
    QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::handler)) { texts().clear(); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // What was given since this object was made.
    static QStringList& texts()
    {
        static QStringList given;
        return given;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            texts() << text;
    }
    QtMessageHandler previous_;
};

} // namespace testsupport
