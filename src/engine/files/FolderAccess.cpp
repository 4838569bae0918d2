/*
 * Asks the system twice, with stat and then access, and turns the answers into a text for the user
 * or into nothing. A refusal and a missing folder get different texts.
 */
#include "engine/files/FolderAccess.h"

#include "model/common/UiText.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

std::optional<QString> FolderAccess::problem(const QString& folderPath, const QString& projectName)
{
    const QStringList values{projectName, folderPath};
    const auto cannotRead = [&] {
        return uiText("I cannot read the folder of “%@” (%@). Check that your user may open it, or connect another path.", values);
    };
    const auto notThere = [&] {
        return uiText("The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.", values);
    };
    const QByteArray path = QFile::encodeName(folderPath);
    struct stat info {};
    // With a folder above it closed to the user, stat fails with EACCES: that proves nothing
    // missing, so errno picks the text.
    if (::stat(path.constData(), &info) != 0)
        return (errno == EACCES || errno == EPERM) ? cannotRead() : notThere();
    if (!S_ISDIR(info.st_mode))
        return notThere();
    if (::access(path.constData(), X_OK) != 0)
        return cannotRead();
    return std::nullopt;
}

} // namespace orvane
