/*
 * Checks that installAppearance puts Vietnamese texts into the dialogs Qt builds itself and gives
 * the application a window icon. The translations are first looked up directly by context and
 * source text, then read from a real save dialog, which shows that they reach the widgets.
 * Translator and icon are application-wide state, so the test takes both away again at its end.
 */
#include "startup/appearance_ui.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

TEST(Appearance, QtsOwnDialogsSpeakVietnameseAndTheProgramHasItsIcon)
{
    QTranslator* tr = installAppearance();
    ASSERT_NE(tr, nullptr) << "the compiled translation is not in the program";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Tên file:"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("In"));
    EXPECT_EQ(QCoreApplication::translate("QPageSetupWidget", "Landscape"), QStringLiteral("Ngang"));

    // The save dialog of the PDF export, as Qt builds it.
    {
        QFileDialog d(nullptr, QStringLiteral("Xuất báo cáo ra file PDF"), QDir::tempPath(),
                      QStringLiteral("File PDF (*.pdf)"));
        // A native dialog has no Qt child widgets, so the searches for labels and buttons below
        // would have nothing to read.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("&Tên file:"))) << qPrintable(labels.join(u'|'));
        EXPECT_TRUE(labels.contains(QStringLiteral("Loại file:"))) << qPrintable(labels.join(u'|'));
        QStringList buttons;
        for (QPushButton* b : d.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>())
            buttons << b->text();
        EXPECT_TRUE(buttons.contains(QStringLiteral("&Ghi"))) << qPrintable(buttons.join(u'|'));
        EXPECT_TRUE(buttons.contains(QStringLiteral("Bỏ qua"))) << qPrintable(buttons.join(u'|'));
    }

    const QIcon icon = QApplication::windowIcon();
    EXPECT_FALSE(icon.isNull());
    // An icon can be non-null and still have no image to draw, so a pixmap is asked for as well.
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());

    // The translator is taken out of the application before it is deleted here.
    QCoreApplication::removeTranslator(tr);
    delete tr;
    QApplication::setWindowIcon(QIcon());
}
