// Entry point: the start-up sequence owns everything from here.
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanel"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Dorvanel"));
    w.show();
    return app.exec();
}
