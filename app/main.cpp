// Entry point: the start-up sequence owns everything from here.
#include "startup/appearance_ui.h"
#include "ui/frmtbao.h"
#include "app/program_ui.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dorvanel"));
    installAppearance();
    CaiDatHopThoaiThongBao();
    if (!Main())
        return 0;
    return app.exec();
}
