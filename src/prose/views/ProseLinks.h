#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace orvane {

// What became of a clicked link: this application did what was needed, nothing is done, or
// the desktop's default handling (the browser) should open it.
enum class LinkRoute { Handled, Discarded, SystemAction };

// The screens and desktop services a prose link can lead to. The report viewer, link sharing
// and the in-app file preview are screens of their own; until they are wired in, the
// defaults open folders in the file manager and web addresses in the browser, and do nothing
// for the rest. Main thread only.
class ProseLinkServices {
public:
    using OpenWeb = std::function<void(const QUrl&)>;

    virtual ~ProseLinkServices();

    // Shows the folder in the file manager.
    virtual void revealFolder(const QString& path);
    // True when the file is a report that waits on decisions and the report viewer took it.
    virtual bool openReportWithDecisions(const QString& path);
    // Whether a report could be served to the web preview (link sharing on, a server to serve
    // it from the loopback address).
    virtual bool canServeReport();
    // Serves the report and shows it through `openWeb`; falls back to the file preview.
    virtual void openServedReport(const QString& path, const QStringList& roots, const OpenWeb& openWeb);
    // The in-app preview of a file; never runs it.
    virtual void previewFile(const QString& path);
    // The default browser, for http and https addresses only.
    virtual void openInBrowser(const QUrl& url);

    // The services the prose views use; tests and the application put their own in.
    [[nodiscard]] static ProseLinkServices& current();
    static void install(std::shared_ptr<ProseLinkServices> services);
};

namespace ProseLinks {

// The one decision of what a link in prose does. File links (on the private link host and
// inside the roots) reveal a folder, open a report with decisions in its viewer, show a
// served html or markdown report in the web preview, or preview the file; only http and https
// addresses reach the web, through `openWeb` when given, else the browser. A private link
// that no longer names a file inside the roots is discarded, never sent to the web.
LinkRoute route(const QUrl& url, const QStringList& roots, const ProseLinkServices::OpenWeb& openWeb,
                ProseLinkServices& services);

// A click: routes the link and opens a `SystemAction` in the browser.
void open(const QUrl& url, const QStringList& roots, const ProseLinkServices::OpenWeb& openWeb,
          ProseLinkServices& services);

} // namespace ProseLinks

} // namespace orvane
