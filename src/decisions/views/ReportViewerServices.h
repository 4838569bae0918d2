#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace orvane {

// What the report viewer asks of the desktop: web and mail links, the file manager, the
// file's own application and the place to save a PDF. Tests put their own in. Main thread.
class ReportViewerServices {
public:
    virtual ~ReportViewerServices() = default;

    // http, https and mailto addresses, in the user's browser or mail program.
    virtual void openExternal(const QUrl& url);
    // Shows the folder that holds the file.
    virtual void revealFolderOf(const QString& file);
    // Opens the file with the desktop's default application for it.
    virtual void openWithDefaultApp(const QString& file);
    // Asks where to save the PDF, proposing a name; none when the user cancels.
    [[nodiscard]] virtual std::optional<QString> choosePdfPath(QWidget* parent, const QString& proposedName);
};

} // namespace orvane
