#include "engine/client/ArtifactsExclusion.h"

#include "base/BoundedFile.h"
#include "base/GitGuard.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orvane {

namespace {

// An exclude file is a few lines a person wrote; one far larger is no such file.
constexpr qint64 kLargestExcludeFile = 1024 * 1024;

// The lines that leave out the same folder: with or without the leading "/" (a pattern with
// a "/" before its end is anchored either way; at the top, without it, it leaves out every
// "artifacts" folder, ours among them) and with or without the trailing one.
QStringList sameFolderLines(const QString& prefix)
{
    // A folder name is matched as it is, never as a wildcard.
    QString escaped;
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    const QString path = escaped + QStringLiteral("artifacts");
    return {QLatin1Char('/') + path + QLatin1Char('/'), QLatin1Char('/') + path, path + QLatin1Char('/'), path};
}

} // namespace

QString ArtifactsExclusion::lineFor(const QString& prefix)
{
    return sameFolderLines(prefix).front();
}

ArtifactsExclusion::Outcome ArtifactsExclusion::addLine(const QString& excludeFile, const QString& prefix)
{
    QByteArray text;
    if (QFileInfo::exists(excludeFile) || QFileInfo(excludeFile).isSymLink()) {
        // Git's own file, which the user may edit: read as any file another program writes.
        const std::optional<QByteArray> read = BoundedFile::read(excludeFile, kLargestExcludeFile);
        if (!read) {
            qCWarning(lcEngine) << "the exclude file could not be read:" << excludeFile;
            return Outcome::Failed;
        }
        text = *read;
    } else if (!QDir().mkpath(QFileInfo(excludeFile).absolutePath())) {
        qCWarning(lcEngine) << "no folder for the exclude file:" << excludeFile;
        return Outcome::Failed;
    }
    const QStringList same = sameFolderLines(prefix);
    for (const QByteArray& line : text.split('\n')) {
        if (same.contains(QString::fromUtf8(line).trimmed()))
            return Outcome::AlreadyThere;
    }
    // Appended, so no line of the user's is written again.
    QFile file(excludeFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcEngine) << "the exclude file could not be written:" << excludeFile << file.errorString();
        return Outcome::Failed;
    }
    QByteArray added;
    if (!text.isEmpty() && !text.endsWith('\n'))
        added += '\n';
    added += lineFor(prefix).toUtf8() + '\n';
    if (file.write(added) != added.size() || !file.flush()) {
        qCWarning(lcEngine) << "the exclude file could not be written:" << excludeFile << file.errorString();
        return Outcome::Failed;
    }
    return Outcome::Added;
}

ArtifactsExclusion::Outcome ArtifactsExclusion::exclude(const QString& projectFolder)
{
    // The common folder's file for a linked work copy: the one git reads for all of them.
    const CommandResult result = ProcessRunner::runAndWait({
        .script = GitGuard::shellPrelude() + QStringLiteral("git -C \"$1\" rev-parse --path-format=absolute --git-path info/exclude --show-prefix "
                                 "</dev/null"),
        .args = {projectFolder},
        .timeout = 30,
    });
    if (!result.launched || result.endedBy != CommandEnd::exited() || result.exitCode != 0)
        return Outcome::NoRepository;
    const QStringList lines = result.stdout.split(QLatin1Char('\n'));
    const QString excludeFile = lines.value(0).trimmed();
    if (excludeFile.isEmpty() || !QDir::isAbsolutePath(excludeFile))
        return Outcome::NoRepository;
    return addLine(excludeFile, lines.value(1).trimmed());
}

} // namespace orvane
