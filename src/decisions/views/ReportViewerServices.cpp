#include "decisions/views/ReportViewerServices.h"

#include "model/common/UiText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orvane {

void ReportViewerServices::openExternal(const QUrl& url)
{
    // The desktop's opener (xdg-open) takes only what the viewer hands out.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
}

void ReportViewerServices::revealFolderOf(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ReportViewerServices::openWithDefaultApp(const QString& file)
{
    if (QFileInfo(file).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

std::optional<QString> ReportViewerServices::choosePdfPath(QWidget* parent, const QString& proposedName)
{
    const QString path = QFileDialog::getSaveFileName(parent, uiText("Save as PDF"), QDir::home().filePath(proposedName),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace orvane
