#pragma once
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

namespace report {

struct Document;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(std::shared_ptr<const Document> doc, const QString& title, bool groupTree,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    int currentPage() const { return page_; } // 0-based
    void showPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double z);
    const Document& document() const { return *doc_; }
    QString title() const { return title_; }

    // Writes the pages to a PDF file, telling the user how it went.
    bool exportTo(const QString& path);
    // Asks where to write the PDF file; tests put their own chooser here.
    static std::function<QString(QWidget* parent, const QString& suggested)>& pdfPathChooser();

public slots:
    void printPages();
    void exportPdf();
    void closePreview();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void refresh();
    // The zoom that shows the page's whole width in the window.
    void fitToWidth();
    std::shared_ptr<const Document> doc_;
    QString title_;
    int page_ = 0;
    double zoom_ = 1.0;
    bool fitWidth_ = false; // the zoom follows the window's width
    QLabel* pageLabel_ = nullptr;
    QLabel* image_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

} // namespace report
