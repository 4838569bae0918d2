#include "model/chat/ArtifactRef.h"

#include "base/FilePaths.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

using json::key;

} // namespace

ArtifactRef::Kind ArtifactRef::kindForPath(const QString& path)
{
    const QString name = FilePaths::lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Kind::Other;
    const QString ext = name.mid(dot + 1).toLower();
    struct Row {
        Kind kind;
        std::initializer_list<const char*> extensions;
    };
    static const Row kRows[] = {
        {Kind::Image, {"png", "jpg", "jpeg", "gif", "heic", "webp"}},
        {Kind::Video, {"mp4", "mov", "m4v"}},
        {Kind::Archive, {"zip", "tar", "gz", "tgz"}},
        {Kind::Document, {"pdf", "md", "txt", "html", "rtf", "doc", "docx"}},
        {Kind::Code, {"swift", "kt", "ts", "js", "py", "go", "sh", "json", "yml", "yaml", "patch", "diff"}},
        {Kind::Log, {"log"}},
    };
    for (const Row& row : kRows) {
        for (const char* candidate : row.extensions) {
            if (ext == QLatin1StringView(candidate))
                return row.kind;
        }
    }
    return Kind::Other;
}

std::optional<QString> ArtifactRef::fileURL(const QString& runsRoot) const
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList pieces = relativePath.split(QLatin1Char('/'));
    if (pieces.contains(QStringLiteral("..")))
        return std::nullopt;
    if (runID.contains(QLatin1Char('/')) || runID == QLatin1String("..") || runID.startsWith(QLatin1Char('.')))
        return std::nullopt;
    if (runsRoot.isEmpty())
        return std::nullopt;

    const QString runFolder = runID.isEmpty() ? runsRoot : runsRoot + QLatin1Char('/') + runID;
    const QString candidate = runFolder + QLatin1Char('/') + relativePath;
    if (!QFileInfo::exists(candidate))
        return std::nullopt;

    // canonicalFilePath gives "" for anything it cannot resolve; an empty path must refuse,
    // never act as a prefix that everything begins with.
    const QString resolvedCandidate = QFileInfo(candidate).canonicalFilePath();
    const QString resolvedRun = QFileInfo(runFolder).canonicalFilePath();
    const QString resolvedRoot = QFileInfo(runsRoot).canonicalFilePath();
    if (resolvedCandidate.isEmpty() || resolvedRun.isEmpty() || resolvedRoot.isEmpty())
        return std::nullopt;
    if (!FilePaths::isInside(resolvedCandidate, resolvedRun, FilePaths::FolderItself::Outside))
        return std::nullopt;
    if (!FilePaths::isInside(resolvedCandidate, resolvedRoot, FilePaths::FolderItself::Outside))
        return std::nullopt;
    return QDir::cleanPath(resolvedCandidate);
}

std::expected<ArtifactRef, json::DecodeError> ArtifactRef::fromJson(const QJsonValue& value)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    ArtifactRef a;
    a.runID = r.lenient<QString>(key("runID"));
    a.relativePath = r.lenient<QString>(key("relativePath"));
    a.displayName = r.lenient<QString>(key("displayName"), FilePaths::lastComponent(a.relativePath));
    a.byteSize = r.lenientOptional<qint64>(key("byteSize"));
    const QJsonValue kind = r.object().value(key("kind"));
    if (kind.isString())
        a.kind = enumFromRaw<Kind>(kind.toString()).value_or(Kind::Other);
    else
        a.kind = kindForPath(a.displayName);
    return a;
}

QJsonObject ArtifactRef::toJson() const
{
    return json::ObjectWriter()
        .set(key("runID"), runID)
        .set(key("relativePath"), relativePath)
        .set(key("displayName"), displayName)
        .set(key("byteSize"), byteSize)
        .set(key("kind"), kind);
}

} // namespace orvane
