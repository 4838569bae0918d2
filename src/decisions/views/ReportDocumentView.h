#pragma once

#include "core/AppModelRecords.h"
#include "core/ToastMessage.h"
#include "decisions/views/ReportReview.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace orvane {

class DecisionDesk;
class DecisionPanel;
class MarkdownProse;
class ReportWebView;
class ReportViewerServices;

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

// The report viewer over the main window: a header with Close (also Escape), what kind of
// report it is, its title, Save as PDF, Reveal and Open; below it the document (an HTML page
// in the locked-down web view, a Markdown file in the prose view) and, when a valid decisions file
// lies beside the report and it is no video, the decision panel at its right. Closing sets
// the model's viewer to none. With the task side handed in, the report's task (or the part of
// a work item the user picks) adds its result actions to the header and, while something
// keeps it from being accepted, the readiness bar with its sentence under it. Main thread.
class ReportDocumentView final : public QWidget {
    Q_OBJECT
public:
    ReportDocumentView(DecisionDesk& desk, ReportViewer viewer, std::unique_ptr<ReportViewerServices> services = nullptr,
                       QWidget* parent = nullptr);
    ~ReportDocumentView() override;

    // Another report in the same view: the document and the decisions follow it, and the
    // review starts over for it.
    void setViewer(ReportViewer viewer);
    [[nodiscard]] const ReportViewer& viewer() const { return m_viewer; }

    [[nodiscard]] bool asksToDecide() const { return m_asksToDecide; }
    // The decisions beside the report are still being read.
    [[nodiscard]] bool decisionsPending() const { return m_decisionsPending; }
    // "Questions for you", "One task · one report", "Recorded result" or "Result".
    [[nodiscard]] QString kicker() const;
    // The title trimmed, "/" as "-", "report" when nothing is left, at most 80 characters, ".pdf".
    [[nodiscard]] static QString pdfName(const QString& title);

    // Save as PDF: settles the page (its lazy pictures loaded), renders it, asks where, writes
    // and tells how it went. The page is rendered off the call; `exporting` holds meanwhile.
    void exportPdf();
    [[nodiscard]] bool exporting() const { return m_exporting; }
    // The script that settles the page before it is rendered: it loads every picture, scrolls
    // the page through once and returns the number of pictures.
    [[nodiscard]] static QString settleScript();
    // How many pictures the last settling counted; none when it failed or has not run.
    [[nodiscard]] std::optional<int> settledPictures() const { return m_settled; }
    // Close and Escape: the model shows no report any more.
    void closeViewer();

    // The task side; none leaves the viewer without actions and readiness, and so does a
    // task side that goes before the view.
    void setReview(ReportReview* review);
    // The report's task; else the part the user picked, else the only delivered part.
    [[nodiscard]] std::optional<BacklogTask> resolvedTask() const;
    // The part of the work item the review follows from now on.
    void pickPart(const QUuid& partID);
    // Why the resolved task may not be accepted yet, from the last load; none when nothing
    // stands in the way.
    [[nodiscard]] const std::optional<QString>& blocker() const { return m_blocker; }

    [[nodiscard]] QLabel* kickerLabel() const { return m_kicker; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] kit::OrvaneButton* pdfButton() const { return m_pdf; }
    [[nodiscard]] kit::IconButton* closeButton() const { return m_close; }
    [[nodiscard]] ReportWebView* web() const { return m_web; }
    [[nodiscard]] MarkdownProse* prose() const { return m_prose; }
    [[nodiscard]] DecisionPanel* panel() const { return m_panel; }
    [[nodiscard]] QToolButton* partsButton() const { return m_parts; }
    // In the order shown.
    [[nodiscard]] const QList<kit::OrvaneButton*>& actionButtons() const { return m_actionButtons; }
    [[nodiscard]] QWidget* readinessBar() const { return m_readiness; }
    [[nodiscard]] QLabel* blockerLabel() const { return m_blockerLabel; }
    [[nodiscard]] kit::OrvaneButton* checksButton() const { return m_checks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDocument();
    [[nodiscard]] bool isMarkdown() const;
    // Reads the decisions beside the report off the main thread; a check for an earlier
    // report that lands late is dropped.
    void checkDecisions();
    void showDecisions();
    // Once the review's verification of the resolved task has ended, the sentence is weighed
    // again: the checks may have changed it.
    void followVerification(const QUuid& taskID);
    void settlePage(int generation);
    void renderPdf(int generation);
    void savePdf(const QByteArray& pdf);
    [[nodiscard]] bool writeMarkdownPdf(const QString& path) const;
    void setExporting(bool exporting);
    void postNotice(const QString& text, ToastMessage::Kind kind);
    [[nodiscard]] std::vector<BacklogTask> parts() const;
    // The parts menu, the actions and the readiness bar from what is known now; a load pass
    // when the resolved task is another one.
    void showReview();
    void showParts(const std::vector<BacklogTask>& parts, const std::optional<BacklogTask>& task);
    void showActions(const std::optional<BacklogTask>& task);
    void showReadiness(const std::optional<BacklogTask>& task);
    void startPass(const std::optional<BacklogTask>& task);
    void forgetReview();
    void performAction(const ReviewActionItem& action);

    DecisionDesk& m_desk;
    ReportViewer m_viewer;
    std::unique_ptr<ReportViewerServices> m_services;
    bool m_asksToDecide = false;
    QLabel* m_kicker;
    QLabel* m_title;
    kit::IconButton* m_close;
    kit::OrvaneButton* m_pdf;
    QWidget* m_row;
    ReportWebView* m_web = nullptr;
    // The web view handed itself over: it can settle and render its page.
    bool m_webMade = false;
    bool m_exporting = false;
    int m_exportGeneration = 0;
    std::optional<int> m_settled;
    int m_decisionsGeneration = 0;
    bool m_decisionsPending = false;
    QScrollArea* m_proseScroll = nullptr;
    MarkdownProse* m_prose = nullptr;
    DecisionPanel* m_panel = nullptr;

    ReportReview* m_review = nullptr;
    std::optional<QUuid> m_partID;
    std::optional<ReviewPackage> m_package;
    std::optional<QString> m_blocker;
    // The resolved task's id the last pass ran for; whether one ran since the review began.
    std::optional<QUuid> m_passKey;
    bool m_passed = false;
    // A running pass answers through it; dropping it cancels the pass.
    std::unique_ptr<QObject> m_pass;
    QToolButton* m_parts;
    QWidget* m_actionsRow;
    QHBoxLayout* m_actionsLayout;
    std::vector<ReviewActionItem> m_actions;
    QList<kit::OrvaneButton*> m_actionButtons;
    QWidget* m_readiness;
    QLabel* m_blockerLabel;
    kit::OrvaneButton* m_checks;
};

} // namespace orvane
