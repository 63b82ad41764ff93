#pragma once
#include "platform/windowlayer.h"
// The preview window of a report: pages on screen, moving between them,
// zoom, the group tree, print and export to PDF.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QLabel;
class QComboBox;
class QScrollArea;
class QTreeWidget;
class QToolButton;
class QPushButton;
class QSplitter;
class QTimer;

namespace db {
struct WriteObstacle;
}

namespace report {

struct Document;
class PagedLayout;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Shows the first page at once; the pages not counted yet are counted
    // between the user's keys, the label telling how far the count is.
    ReportPreview(std::shared_ptr<PagedLayout> pages, const QString& title, bool groupTree,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The pages counted so far: all of them once counted() says so.
    int pageCount() const;
    bool counted() const;
    int currentPage() const { return page_; } // 0-based
    void showPage(int page);
    // The last page: once counted when the count is still going on.
    void showLastPage();
    double zoom() const { return zoom_; }
    void setZoom(double z);
    // Every page laid out and kept (for those that read the pages whole).
    const Document& document() const;
    QString title() const { return title_; }

    // Writes the pages to a PDF file, telling the user how it went. Pages
    // not counted yet are counted first under a progress window that can
    // be cancelled (nothing is written then).
    bool exportTo(const QString& path);
    // Asks where to write the PDF file; tests put their own chooser here.
    static std::function<QString(QWidget* parent, const QString& suggested)>& pdfPathChooser();
    // What an export that failed for a known cause tells (the program's
    // words for a full disk, a failing disk, a missing permission); "" or
    // none: the file is named only.
    static std::function<QString(const QString& path, const db::WriteObstacle& why)>& exportFailureText();

public slots:
    void printPages();
    void exportPdf();
    void closePreview();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

signals:
    // Every page is counted: the page numbers and the group tree are whole.
    void countDone();

private:
    void refresh();
    void countSlice();
    // Counts the pages left, at once (before printing).
    void finishCount();
    // Counts the pages left showing how far it is; false when cancelled.
    bool countForExport();
    void buildTree();
    QString pageLabel() const;
    // The zoom that shows the page's whole width in the window.
    void fitToWidth();
    std::shared_ptr<PagedLayout> pages_;
    mutable std::shared_ptr<const Document> whole_;
    QString title_;
    bool wantTree_ = false;
    QSplitter* split_ = nullptr;
    QTimer* counter_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    bool fitWidth_ = false; // the zoom follows the window's width
    bool toEnd_ = false;    // the last page was asked for before it was counted
    QLabel* pageLabel_ = nullptr;
    QLabel* image_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

} // namespace report
