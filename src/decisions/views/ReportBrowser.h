#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>

namespace orvane {

class ReportViewerServices;

// A report page in Qt's text browser: pictures, styles and pages of the report's folder
// (and below) load, nothing from elsewhere; a web or mail link the user clicks goes to the
// desktop, never into the view; a link to another page of the folder opens in the view.
// Main thread.
class ReportBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    ReportBrowser(ReportViewerServices& services, QWidget* parent = nullptr);

    // Shows the report; a report already shown is not loaded again, so the reader keeps
    // his place. Another address (also a page the user went on to) loads it afresh.
    void showReport(const QUrl& report);
    [[nodiscard]] const QUrl& report() const { return m_report; }

    [[nodiscard]] QVariant loadResource(int type, const QUrl& name) override;

    // What a clicked link does: out to the desktop, a page in the view, or nothing.
    enum class LinkFate { Outside, InView, Nothing };
    [[nodiscard]] static LinkFate fateOf(const QUrl& link, const QString& folder);

private:
    void follow(const QUrl& link);

    ReportViewerServices& m_services;
    QUrl m_report;
    QString m_folder;
};

} // namespace orvane
