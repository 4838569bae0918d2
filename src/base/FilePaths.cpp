#include "base/FilePaths.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

QStringView withoutTrailingSlashes(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Absolute, and no empty, "." or ".." component: a form that text comparison can trust.
bool isCanonicalForm(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    if (path.size() == 1)
        return true;
    for (const QStringView part : path.mid(1).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

} // namespace

bool FilePaths::isInside(QStringView path, QStringView folder, FolderItself folderItself)
{
    path = withoutTrailingSlashes(path);
    folder = withoutTrailingSlashes(folder);
    if (!isCanonicalForm(path) || !isCanonicalForm(folder))
        return false;
    if (path == folder)
        return folderItself == FolderItself::Inside;
    if (folder == u"/")
        return true;
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

QString FilePaths::lastComponent(QStringView path)
{
    path = withoutTrailingSlashes(path);
    if (path == u"/")
        return path.toString();
    return path.sliced(path.lastIndexOf(u'/') + 1).toString();
}

QString FilePaths::tildePath(QStringView path, QStringView home)
{
    home = withoutTrailingSlashes(home);
    if (home.isEmpty() || home == u"/")
        return path.toString();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home) && path.size() > home.size() && path.at(home.size()) == u'/')
        return u'~' + path.sliced(home.size()).toString();
    return path.toString();
}

QString FilePaths::resolvedExisting(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString head = absolute;
    QString tail;
    while (true) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return tail.isEmpty() ? real : QDir::cleanPath(real + u'/' + tail);
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash < 0 || head == u"/")
            return absolute;
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + u'/' + tail;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

} // namespace orvane
