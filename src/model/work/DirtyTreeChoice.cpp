#include "model/work/DirtyTreeChoice.h"

#include "model/common/Log.h"

namespace orvane {

QMap<QString, QString> DirtyTreeChoice::environment() const
{
    QMap<QString, QString> env;
    if (std::holds_alternative<Keep>(value)) {
        env.insert(QStringLiteral("SUPERVISOR_DIRTY"), QStringLiteral("keep"));
        return env;
    }
    const Commit& commit = std::get<Commit>(value);
    env.insert(QStringLiteral("SUPERVISOR_DIRTY"), QStringLiteral("commit"));
    env.insert(QStringLiteral("SUPERVISOR_DIRTY_DIGEST"), commit.digest);
    const QString message = commit.message.trimmed();
    if (message.contains(QChar(u'\0'))) {
        qCWarning(lcEngine) << "commit message holds a NUL character and is left out";
        return env;
    }
    if (!message.isEmpty())
        env.insert(QStringLiteral("SUPERVISOR_COMMIT_MESSAGE"), message);
    return env;
}

} // namespace orvane
