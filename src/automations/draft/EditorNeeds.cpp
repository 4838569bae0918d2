/*
 * Tries a folder on disk, maps the outcome to a need state, and decides from the states of an
 * automation's needs whether saving must wait; nothing is kept between calls, and blocking learns
 * states only through the callback it is given.
 */
#include "automations/draft/EditorNeeds.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>

namespace orvane {

FolderListing EditorNeeds::listFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        // Copied at once, since any later library call may overwrite errno.
        const int error = errno;
        return error == ENOENT || error == ENOTDIR ? FolderListing::NotFound : FolderListing::Refused;
    }
    // readdir returns null both at the end and on an error, and only errno tells these apart. An
    // empty result with errno still 0 therefore counts as Listed. The answer is taken before
    // closedir, which may change errno itself.
    errno = 0;
    const bool read = ::readdir(dir) != nullptr || errno == 0;
    ::closedir(dir);
    return read ? FolderListing::Listed : FolderListing::Refused;
}

NeedState EditorNeeds::stateOf(FolderListing listing)
{
    switch (listing) {
    case FolderListing::Listed: return NeedState::Ready;
    case FolderListing::NotFound: return NeedState::NotFound;
    case FolderListing::Refused: return NeedState::Blocked;
    }
    return NeedState::Blocked;
}

bool EditorNeeds::blocking(const std::vector<AutomationNeed>& needs,
                           const std::function<std::optional<NeedState>(const QString& id)>& stateOf)
{
    for (const AutomationNeed& need : needs) {
        const bool counts = std::holds_alternative<AutomationNeed::Folder>(need.value)
            || std::holds_alternative<AutomationNeed::ReadFolder>(need.value)
            || std::holds_alternative<AutomationNeed::Calendar>(need.value)
            || std::holds_alternative<AutomationNeed::Mail>(need.value);
        if (!counts)
            continue;
        const std::optional<NeedState> state = stateOf(need.id());
        if (!state)
            return true;
        switch (*state) {
        case NeedState::AskNow:
        case NeedState::Blocked:
        case NeedState::CheckNow:
        case NeedState::NotFound: return true;
        // Missing and AtRunTime let the save through just as Ready does.
        case NeedState::Ready:
        case NeedState::Missing:
        case NeedState::AtRunTime: break;
        }
    }
    return false;
}

} // namespace orvane
