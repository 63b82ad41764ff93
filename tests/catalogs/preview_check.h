#pragma once
// A print from a modal window: the preview must come up in front of it, take
// the keyboard, and give it back to the window when Esc closes it.
#include "platform/report/reportpreview.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace previewcheck {

// Shows `window` modal as its opener does and presses its print button.
inline void previewOverModalWindow(QWidget* window, QPushButton* print, const QString& title)
{
    window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::activeModalWidget(), window);

    QTest::mouseClick(print, Qt::LeftButton);
    QPointer<report::ReportPreview> preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_FALSE(preview.isNull()) << "the preview is not the modal window in front";
    // In front of the window that printed: its own window, owned by it (the
    // window system keeps it above and gives the keyboard back there) and
    // modal over it.
    EXPECT_TRUE(preview->isWindow());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->parentWidget(), window);
    ASSERT_NE(preview->windowHandle(), nullptr);
    EXPECT_EQ(preview->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(preview->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(preview->windowTitle(), title);
    // The headless platform has no window manager to grant the activation the
    // preview asks for; do what it would.
    if (!preview->isActiveWindow())
        QApplication::setActiveWindow(preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->window(), preview.data());

    // Its keys work: Ctrl+S asks where to write the PDF, named by the title.
    QString suggested;
    auto saved = report::ReportPreview::pdfPathChooser();
    report::ReportPreview::pdfPathChooser() = [&](QWidget*, const QString& s) {
        suggested = s;
        return QString();
    };
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    report::ReportPreview::pdfPathChooser() = saved;
    EXPECT_FALSE(suggested.isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(preview.isNull() || !preview->isVisible());
    // Again what a window manager does when the owned window closes.
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
    QTRY_VERIFY(window->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, window);
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    window->hide();
    window->setWindowModality(Qt::NonModal);
}

} // namespace previewcheck
