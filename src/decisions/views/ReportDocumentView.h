#pragma once

#include "core/AppModelRecords.h"
#include "core/ToastMessage.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace orvane {

class DecisionDesk;
class DecisionPanel;
class MarkdownProse;
class ReportBrowser;
class ReportViewerServices;

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

// The report viewer over the main window: a header with Close (also Escape), what kind of
// report it is, its title, Save as PDF, Reveal and Open; below it the document (an HTML page
// in the text browser, a Markdown file in the prose view) and, when a valid decisions file
// lies beside the report and it is no video, the decision panel at its right. Closing sets
// the model's viewer to none. Main thread.
class ReportDocumentView final : public QWidget {
    Q_OBJECT
public:
    ReportDocumentView(DecisionDesk& desk, ReportViewer viewer, std::unique_ptr<ReportViewerServices> services = nullptr,
                       QWidget* parent = nullptr);
    ~ReportDocumentView() override;

    // Another report in the same view: the document and the decisions follow it.
    void setViewer(ReportViewer viewer);
    [[nodiscard]] const ReportViewer& viewer() const { return m_viewer; }

    [[nodiscard]] bool asksToDecide() const { return m_asksToDecide; }
    // "Questions for you", "One task · one report", "Recorded result" or "Result".
    [[nodiscard]] QString kicker() const;
    // The title trimmed, "/" as "-", "report" when nothing is left, at most 80 characters, ".pdf".
    [[nodiscard]] static QString pdfName(const QString& title);

    // Renders the document to the PDF file; false when it could not be written.
    [[nodiscard]] bool writePdf(const QString& path) const;
    // Save as PDF: asks where, writes, and tells how it went.
    void exportPdf();
    // Close and Escape: the model shows no report any more.
    void closeViewer();

    [[nodiscard]] QLabel* kickerLabel() const { return m_kicker; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] kit::OrvaneButton* pdfButton() const { return m_pdf; }
    [[nodiscard]] kit::IconButton* closeButton() const { return m_close; }
    [[nodiscard]] ReportBrowser* browser() const { return m_browser; }
    [[nodiscard]] MarkdownProse* prose() const { return m_prose; }
    [[nodiscard]] DecisionPanel* panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDocument();
    [[nodiscard]] bool isMarkdown() const;
    void postNotice(const QString& text, ToastMessage::Kind kind);

    DecisionDesk& m_desk;
    ReportViewer m_viewer;
    std::unique_ptr<ReportViewerServices> m_services;
    bool m_asksToDecide = false;
    QLabel* m_kicker;
    QLabel* m_title;
    kit::IconButton* m_close;
    kit::OrvaneButton* m_pdf;
    QWidget* m_row;
    ReportBrowser* m_browser = nullptr;
    QScrollArea* m_proseScroll = nullptr;
    MarkdownProse* m_prose = nullptr;
    DecisionPanel* m_panel = nullptr;
};

} // namespace orvane
