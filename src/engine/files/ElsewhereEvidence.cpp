#include "engine/files/ElsewhereEvidence.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "engine/process/CommandResult.h"

#include <QFileInfo>

namespace orvane {

namespace {

bool quoted(const QString& text, const char* word)
{
    return text.contains(QLatin1Char('"') + QLatin1String(word) + QLatin1Char('"'));
}

// The real location of `file`, when it is a regular file inside the real `folder`.
std::optional<QString> regularFileInside(const QString& file, const QString& folder)
{
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    if (realFolder.isEmpty() || real.isEmpty() || !info.isFile())
        return std::nullopt;
    if (!FilePaths::isInside(real, realFolder, FilePaths::FolderItself::Outside))
        return std::nullopt;
    return real;
}

} // namespace

ElsewhereEvidence ElsewhereEvidence::fromResult(const CommandResult& result, const QString& stateDir)
{
    const QString out = result.stdout.trimmed();
    if (quoted(out, "not-in-run"))
        return {NotInRun{}};
    if (quoted(out, "no-run") || quoted(out, "run-ended"))
        return {NoRun{}};
    if (!result.launched || result.exitCode != 0)
        return {NoResult{}};
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {NoResult{}};
    const auto file = regularFileInside(lines.last(), stateDir);
    if (!file)
        return {NoResult{}};
    const auto bytes = BoundedFile::read(*file, kMaxEvidenceBytes);
    if (!bytes)
        return {NoResult{}};
    auto evidence = Evidence::decode(*bytes);
    if (!evidence)
        return {NoResult{}};
    return {Found{std::move(*evidence)}};
}

} // namespace orvane
