/*
 * Decides what a clicked link does and carries it out through a replaceable set of services.
 * `route` first tries to read the URL as a file inside the roots; such a file goes down a fixed
 * ladder of folder, decision report, served report and preview, while other links are discarded or
 * treated as web addresses. `open` runs `route` and passes the one case it leaves over to the
 * browser. The services in use sit in one process-wide slot that starts with the defaults and that
 * `install` replaces.
 */
#include "prose/views/ProseLinks.h"

#include "prose/FilePathLinks.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace orvane {

namespace {

std::shared_ptr<ProseLinkServices>& installed()
{
    static std::shared_ptr<ProseLinkServices> services = std::make_shared<ProseLinkServices>();
    return services;
}

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

} // namespace

ProseLinkServices::~ProseLinkServices() = default;

void ProseLinkServices::revealFolder(const QString& path)
{
    // A folder only: the file manager shows it, nothing is run.
    if (QFileInfo(path).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ProseLinkServices::openReportWithDecisions(const QString&)
{
    return false;
}

bool ProseLinkServices::canServeReport()
{
    return false;
}

void ProseLinkServices::openServedReport(const QString& path, const QStringList&, const OpenWeb&)
{
    previewFile(path);
}

void ProseLinkServices::previewFile(const QString&) {}

void ProseLinkServices::openInBrowser(const QUrl& url)
{
    if (isWeb(url))
        QDesktopServices::openUrl(url);
}

ProseLinkServices& ProseLinkServices::current()
{
    return *installed();
}

// Null puts the defaults back, so `current` has an object to dereference at any time. A reference
// taken from `current` earlier does not keep the replaced services alive.
void ProseLinkServices::install(std::shared_ptr<ProseLinkServices> services)
{
    installed() = services ? std::move(services) : std::make_shared<ProseLinkServices>();
}

namespace ProseLinks {

LinkRoute route(const QUrl& url, const QStringList& roots, const ProseLinkServices::OpenWeb& openWeb,
                ProseLinkServices& services)
{
    const std::optional<QString> file = FilePathLinks::fileURL(url, roots);
    if (!file) {
        // A private link that does not decode names a file that is gone or outside the roots;
        // its encoded path must not travel to any server.
        if (FilePathLinks::isPrivateLink(url) || url.scheme().isEmpty() || !isWeb(url))
            return LinkRoute::Discarded;
        if (!openWeb)
            return LinkRoute::SystemAction;
        openWeb(url);
        return LinkRoute::Handled;
    }
    const QFileInfo info(*file);
    // A missing file ends here as handled, so `open` does not pass it to the browser.
    if (!info.exists())
        return LinkRoute::Handled;
    if (info.isDir()) {
        services.revealFolder(*file);
        return LinkRoute::Handled;
    }
    // Asked before the served branch, so an html report that waits on decisions goes to its viewer
    // even when `openWeb` is given.
    if (services.openReportWithDecisions(*file))
        return LinkRoute::Handled;
    static const QStringList served{QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("md"),
                                    QStringLiteral("markdown")};
    // Only the part after the last dot counts, in upper or lower case: "notes.v2.MD" gives "md"
    // and can be served.
    if (openWeb && services.canServeReport() && served.contains(info.suffix().toLower())) {
        services.openServedReport(*file, roots, openWeb);
        return LinkRoute::Handled;
    }
    services.previewFile(*file);
    return LinkRoute::Handled;
}

void open(const QUrl& url, const QStringList& roots, const ProseLinkServices::OpenWeb& openWeb,
          ProseLinkServices& services)
{
    if (route(url, roots, openWeb, services) == LinkRoute::SystemAction)
        services.openInBrowser(url);
}

} // namespace ProseLinks

} // namespace orvane
