#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace orvane {

// What the report viewer asks of the desktop: web and mail links, the file manager, the
// file's own application and the place to save a PDF. An agent chose the report's path and
// its links, so only web and mail addresses and files of known document types ever reach
// the desktop's opener; anything else is shown in the file manager instead. Tests put their
// own `launch`, `reveal` and `choosePdfPath` in. Main thread.
class ReportViewerServices {
public:
    virtual ~ReportViewerServices() = default;

    // http, https and mailto addresses, in the user's browser or mail program; nothing else.
    void openExternal(const QUrl& url);
    // Shows the folder that holds the file, selected in its own folder.
    void revealFolderOf(const QString& file);
    // Opens the file with the desktop's default application for it when it is a document
    // that cannot run anything (a page, a PDF, a picture, a recording); any other file is
    // revealed instead.
    void openWithDefaultApp(const QString& file);
    // A regular file whose name, and the name of the file a link leads to, ends in one of
    // those documents' suffixes.
    [[nodiscard]] static bool isOpenableDocument(const QString& file);

    // Asks where to save the PDF, proposing a name; none when the user cancels.
    [[nodiscard]] virtual std::optional<QString> choosePdfPath(QWidget* parent, const QString& proposedName);

protected:
    // The one place an address reaches the desktop's opener (xdg-open).
    virtual void launch(const QUrl& url);
    // Shows the item selected in the file manager, else opens the folder that holds it.
    virtual void reveal(const QString& path);
};

} // namespace orvane
