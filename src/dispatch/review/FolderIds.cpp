#include "dispatch/review/FolderIds.h"

#include "engine/files/EngineNames.h"
#include "model/common/Log.h"

namespace orvane {

std::optional<QString> FolderIds::refusal(const QString& id)
{
    if (id.isEmpty())
        return QStringLiteral("it is empty");
    if (id.toUtf8().size() > kMaxNameBytes)
        return QStringLiteral("it is longer than %1 bytes").arg(kMaxNameBytes);
    if (!EngineNames::isSafeName(id))
        return QStringLiteral("it is no plain name (only letters, digits, '.', '_' and '-', not '.' or '..', not led by '-')");
    return std::nullopt;
}

std::optional<QString> FolderIds::checked(const QString& id, const char* what)
{
    const auto why = refusal(id);
    if (!why)
        return id;
    qCWarning(lcDispatch).noquote() << "review: the" << what << shown(id) << "names no folder, so none is read for it:"
                                    << *why;
    return std::nullopt;
}

QString FolderIds::shown(const QString& id)
{
    constexpr qsizetype kShown = 60;
    QString out;
    for (const QChar c : id.left(kShown)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (id.size() > kShown)
        out += QStringLiteral("… (%1 characters)").arg(id.size());
    return u'"' + out + u'"';
}

} // namespace orvane
