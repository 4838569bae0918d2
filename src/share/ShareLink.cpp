#include "share/ShareLink.h"

#include "model/common/Json.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvane {

namespace {

// `root` with `entry` appended as a path component: one separator between them, none at
// the end.
QString fullPath(const QString& root, const QString& entry)
{
    QString path = entry.isEmpty() ? root : root + QLatin1Char('/') + entry;
    static const QRegularExpression repeated(QStringLiteral("/{2,}"));
    path.replace(repeated, QStringLiteral("/"));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString ShareLink::displayPath() const
{
    const QString full = fullPath(root, entry);
    // The separator is part of the test: /a/app is no prefix of /a/application.
    if (project && full.startsWith(*project + QLatin1Char('/'))) {
        const QString name = project->section(QLatin1Char('/'), -1);
        return name + QLatin1Char('/') + full.mid(project->size() + 1);
    }
    return full;
}

QString ShareLink::path() const
{
    QStringList pieces;
    for (const QString& piece : entry.split(u'/', Qt::SkipEmptyParts))
        // Letters, digits and "-._~" stay, and ":" too; everything else is its UTF-8 bytes.
        pieces.append(QString::fromLatin1(QUrl::toPercentEncoding(piece, ":")));
    return QStringLiteral("/s/") + token + u'/' + pieces.join(u'/');
}

std::optional<ShareLink> ShareLink::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    for (const char* key : {"token", "root", "entry", "scope", "title"}) {
        if (!o.value(QLatin1String(key)).isString())
            return std::nullopt;
    }
    const QString scope = o.value(QLatin1String("scope")).toString();
    if (scope != QLatin1String("site") && scope != QLatin1String("file"))
        return std::nullopt;
    const QJsonValue created = o.value(QLatin1String("createdAt"));
    if (!created.isDouble())
        return std::nullopt;
    const QJsonValue project = o.value(QLatin1String("project"));
    if (!project.isUndefined() && !project.isNull() && !project.isString())
        return std::nullopt;
    ShareLink link;
    link.token = o.value(QLatin1String("token")).toString();
    link.root = o.value(QLatin1String("root")).toString();
    link.entry = o.value(QLatin1String("entry")).toString();
    link.scope = scope == QLatin1String("site") ? Scope::Site : Scope::File;
    link.title = o.value(QLatin1String("title")).toString();
    if (project.isString())
        link.project = project.toString();
    link.createdAt = json::dateFromReferenceSeconds(created.toDouble());
    return link;
}

QJsonObject ShareLink::toJson() const
{
    QJsonObject o{{QStringLiteral("token"), token},
                  {QStringLiteral("root"), root},
                  {QStringLiteral("entry"), entry},
                  {QStringLiteral("scope"), scope == Scope::Site ? QStringLiteral("site") : QStringLiteral("file")},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("createdAt"), json::referenceSeconds(createdAt)}};
    if (project)
        o.insert(QStringLiteral("project"), *project);
    return o;
}

bool ShareLink::expired(const QDateTime& now) const
{
    return !createdAt.isValid() || createdAt.secsTo(now) >= kLifetimeSeconds;
}

} // namespace orvane
