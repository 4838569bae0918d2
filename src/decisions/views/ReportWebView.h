#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace orvane {

class ReportViewerServices;
class ReportSchemeHandler;
class ReportRequestGuard;

// One report page in a web view that an agent's page cannot use to reach anything else. The
// report's folder is served under a scheme of our own, read as regular files of bounded size
// off the main thread, never through a link that leads out of it; every other request (the
// web, other local files, sockets) is refused, on an off-the-record profile of the view's own
// that keeps nothing on disk. Scripts cannot open windows or navigate out of the folder. Only
// a web or mail link the user clicked goes out, to the desktop's browser or mail program; a
// page of the folder opens in the view; an anchor of the page moves within it. Main thread.
class ReportWebView final : public QWidget {
    Q_OBJECT
public:
    explicit ReportWebView(ReportViewerServices& services, QWidget* parent = nullptr);
    ~ReportWebView() override;

    // The scheme the folder is served under, and its one host.
    static constexpr const char* kScheme = "orvane-report";
    static constexpr const char* kHost = "report";
    // Registers the scheme with the web engine; it must run before the first web engine
    // object is made, so it runs when the program starts.
    static void registerScheme();

    // Shows the report file (a file address). A report already shown, also at one of its
    // anchors, is not loaded again, so the reader keeps his place; another address (a page
    // of the folder the reader went on to) loads the report afresh.
    void showReport(const QUrl& fileUrl);
    // The report's file address as given last.
    [[nodiscard]] const QUrl& report() const { return m_report; }
    // The canonical folder served: the folder that holds the report.
    [[nodiscard]] const QString& folder() const { return m_folder; }
    // The address of a file of the folder as the page sees it; none outside the folder.
    [[nodiscard]] QUrl pageUrl(const QString& path) const;
    // How many times the report was loaded into the page.
    [[nodiscard]] int loads() const { return m_loads; }
    // While the report is loading, which can take seconds the first time the web engine
    // starts, the view says so over the blank page.
    [[nodiscard]] bool showsLoading() const;
    [[nodiscard]] QWidget* loadingNote() const { return m_loading; }

    [[nodiscard]] QWebEnginePage* page() const;
    [[nodiscard]] QWebEngineView* webView() const { return m_view; }

    // What becomes of a navigation the page wants to make.
    enum class Fate { Outside, InView, Refused };
    // `userClicked`: the user clicked or pressed a key on the page just before it.
    [[nodiscard]] static Fate fateOf(const QUrl& url, bool userClicked, const QString& host = QString::fromLatin1(kHost));

signals:
    // Once, one turn of the event loop after the web view was made.
    void made();
    // A navigation the page asked for and what became of it.
    void navigationDecided(const QUrl& url, orvane::ReportWebView::Fate fate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ReportWebPage;
    [[nodiscard]] Fate decide(const QUrl& url, bool linkClicked);
    void watchInput(QObject* object);
    void load();

    ReportViewerServices& m_services;
    QUrl m_report;
    QString m_folder;
    QString m_file;
    int m_loads = 0;
    // A click or key press on the page lets one link go out within a few seconds; a
    // script's navigation without one never does.
    QDeadlineTimer m_activation;
    std::unique_ptr<ReportSchemeHandler> m_handler;
    std::unique_ptr<ReportRequestGuard> m_guard;
    // The page goes before its profile: declared after it, the view is destroyed first.
    QWebEngineProfile* m_profile;
    QWebEngineView* m_view;
    QWidget* m_loading = nullptr;
};

} // namespace orvane
