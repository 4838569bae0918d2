#include "agents/AutomationNeed.h"

#include "engine/process/Background.h"

#include <QFile>
#include <QHashFunctions>
#include <QObject>

#include <cerrno>

#include <dirent.h>

namespace orvane {

QString AutomationNeed::id() const
{
    return std::visit(
        [](const auto& need) -> QString {
            using T = std::decay_t<decltype(need)>;
            if constexpr (std::is_same_v<T, Calendar>)
                return QStringLiteral("calendar");
            else if constexpr (std::is_same_v<T, Mail>)
                return QStringLiteral("mail");
            else if constexpr (std::is_same_v<T, Folder>)
                return QStringLiteral("folder:") + need.path;
            else if constexpr (std::is_same_v<T, ReadFolder>)
                return QStringLiteral("read:") + need.path;
            else if constexpr (std::is_same_v<T, Browser>)
                return QStringLiteral("browser");
            else
                return QStringLiteral("screen");
        },
        value);
}

std::optional<QUrl> AutomationNeed::settingsURL() const
{
    if (std::holds_alternative<Browser>(value))
        return QUrl(QStringLiteral("https://www.google.com/chrome/"));
    return std::nullopt;
}

bool AutomationNeed::listsFolder(const QString& path)
{
    // QDir cannot tell an empty folder from one it may not list; the directory stream can.
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    errno = 0;
    while (::readdir(dir)) {
    }
    const bool listed = errno == 0;
    ::closedir(dir);
    return listed;
}

void AutomationNeed::canListFolder(const QString& path, QObject* context, std::function<void(bool)> done)
{
    runInBackground(nullptr, context, [path] { return listsFolder(path); }, [done = std::move(done)](bool listed) {
        if (done)
            done(listed);
    });
}

size_t qHash(const AutomationNeed& need, size_t seed)
{
    QString path;
    if (const auto* folder = std::get_if<AutomationNeed::Folder>(&need.value))
        path = folder->path;
    else if (const auto* read = std::get_if<AutomationNeed::ReadFolder>(&need.value))
        path = read->path;
    return qHashMulti(seed, need.value.index(), path);
}

} // namespace orvane
