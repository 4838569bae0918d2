/*
 * Shows a report page from disk and confines what it loads to the report's folder. showReport sets
 * that folder and then the source; Qt then asks loadResource for the page and what it refers to,
 * and a path outside the folder gets an empty result. Clicks bypass Qt's own navigation: follow
 * completes the link against the current page, fateOf classifies it, and the outcome is the
 * desktop, the view or nothing.
 */
#include "decisions/views/ReportBrowser.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "decisions/views/ReportViewerServices.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace orvane {

namespace {

// Far more than a report page or a picture in it.
constexpr qint64 kMaxResourceBytes = qint64(64) * 1024 * 1024;

bool insideFolder(const QString& path, const QString& folder)
{
    // Before the first showReport no folder is known, and nothing counts as inside.
    if (folder.isEmpty())
        return false;
    return FilePaths::isInside(FilePaths::resolvedExisting(path), FilePaths::resolvedExisting(folder),
                               FilePaths::FolderItself::Outside);
}

bool isExternal(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

ReportBrowser::ReportBrowser(ReportViewerServices& services, QWidget* parent)
    : QTextBrowser(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("decisions.report"));
    // With link opening off, Qt just emits anchorClicked, so follow decides where a click leads.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &ReportBrowser::follow);
}

void ReportBrowser::showReport(const QUrl& report)
{
    const QString wanted = QDir::cleanPath(report.toLocalFile());
    if (m_report.isValid() && QDir::cleanPath(source().toLocalFile()) == wanted && source().fragment().isEmpty())
        return;
    m_report = report;
    // Set before setSource, which calls loadResource and would otherwise be checked against the
    // previous folder.
    m_folder = QFileInfo(wanted).absolutePath();
    setSource(QUrl::fromLocalFile(wanted));
}

ReportBrowser::LinkFate ReportBrowser::fateOf(const QUrl& link, const QString& folder)
{
    if (isExternal(link))
        return LinkFate::Outside;
    if (link.isRelative() && link.path().isEmpty() && !link.fragment().isEmpty())
        return LinkFate::InView;
    if (link.isLocalFile() && insideFolder(link.toLocalFile(), folder))
        return LinkFate::InView;
    return LinkFate::Nothing;
}

void ReportBrowser::follow(const QUrl& link)
{
    // "p2.html" is completed against the current page; a bare "#sum" stays relative, so it is
    // scrolled to without a load.
    const QUrl resolved = link.isRelative() && !link.path().isEmpty() ? source().resolved(link) : link;
    switch (fateOf(resolved, m_folder)) {
    case LinkFate::Outside:
        m_services.openExternal(resolved);
        return;
    case LinkFate::InView:
        if (resolved.isRelative())
            scrollToAnchor(resolved.fragment());
        else
            setSource(resolved);
        return;
    case LinkFate::Nothing:
        return;
    }
}

QVariant ReportBrowser::loadResource(int type, const QUrl& name)
{
    // Only the report's own folder is read: a page cannot pull in files from elsewhere.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile() || !insideFolder(url.toLocalFile(), m_folder))
        return {};
    const auto bytes = BoundedFile::read(url.toLocalFile(), kMaxResourceBytes);
    if (!bytes)
        return {};
    // Text resources go back as a string, others, such as pictures, as raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource
        || type == QTextDocument::MarkdownResource)
        return QString::fromUtf8(*bytes);
    return *bytes;
}

} // namespace orvane
