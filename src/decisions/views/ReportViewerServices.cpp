/*
 * Decides which links and files of a report may reach the desktop, then passes them on through the
 * virtual steps launch and reveal. A link is judged by its scheme, a file by its suffix. A file
 * that fails the test is revealed in the file manager, and a path where nothing exists falls back
 * to its folder.
 */
#include "decisions/views/ReportViewerServices.h"

#include "model/common/UiText.h"
#include "platform/FolderReveal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orvane {

namespace {

// Documents the desktop shows without running them; a launcher (.desktop), a script or a
// program is never among them.
bool reportOpenableSuffix(const QString& name)
{
    static const char* const kSuffixes[] = {"html", "htm", "xhtml", "pdf", "png", "jpg", "jpeg", "gif", "webp",
                                            "bmp", "mp4", "webm", "mov", "m4v", "mp3", "wav", "ogg", "m4a",
                                            "flac", "txt", "md"};
    // Only the part after the last dot counts: "report.pdf.desktop" gives "desktop" and fails,
    // while "PAGE.HTML" gives "html" and passes.
    const QString suffix = QFileInfo(name).suffix().toLower();
    for (const char* known : kSuffixes) {
        if (suffix == QLatin1String(known))
            return true;
    }
    return false;
}

} // namespace

void ReportViewerServices::openExternal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        launch(url);
}

void ReportViewerServices::revealFolderOf(const QString& file)
{
    // Worked out from the path's text, so the file itself may be gone; if the folder is missing
    // too, nothing happens.
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        reveal(folder);
}

bool ReportViewerServices::isOpenableDocument(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !reportOpenableSuffix(info.fileName()))
        return false;
    // A link named like a page may lead to a launcher: the file it names counts.
    return reportOpenableSuffix(info.canonicalFilePath());
}

void ReportViewerServices::openWithDefaultApp(const QString& file)
{
    // The resolved path is launched, the same one whose suffix was checked, not the link's name. A
    // dangling link counts as not existing and ends in the last branch.
    if (isOpenableDocument(file))
        launch(QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath()));
    else if (QFileInfo::exists(file))
        reveal(file);
    else
        revealFolderOf(file);
}

std::optional<QString> ReportViewerServices::choosePdfPath(QWidget* parent, const QString& proposedName)
{
    QFileDialog dialog(parent, uiText("Save as PDF"), QDir::home().filePath(proposedName), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "summary" becomes "summary.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void ReportViewerServices::launch(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void ReportViewerServices::reveal(const QString& path)
{
    // The callback holds its own copy of the path and uses no member, so it does not depend on
    // this object still being there.
    platform::FolderReveal::reveal(path, QCoreApplication::instance(), [path](bool shown) {
        if (!shown)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath()));
    });
}

} // namespace orvane
