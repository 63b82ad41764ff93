#include "startup/appearance_ui.h"

#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>

QTranslator* installAppearance()
{
    QIcon icon;
    // The drawing needs Qt's SVG plugin; the bitmap is there for a machine
    // without it.
    if (QImageReader::supportedImageFormats().contains("svg"))
        icon.addFile(QStringLiteral(":/icons/dorvanel.svg"));
    icon.addFile(QStringLiteral(":/icons/dorvanel-64.png"));
    QApplication::setWindowIcon(icon);

    auto* tr = new QTranslator(qApp);
    if (!tr->load(QStringLiteral(":/translations/qt_vi.qm")) || !QCoreApplication::installTranslator(tr)) {
        delete tr;
        return nullptr;
    }
    return tr;
}
