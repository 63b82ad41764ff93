// Entry point: the start-up sequence owns everything from here.
#include "app/program_ui.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication();
    if (!Main())
        return 0;
    return app.exec();
}
