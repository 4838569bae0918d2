#include "engine/client/CodexBinaryPin.h"

#include "model/common/Log.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace orvane {

namespace {

bool sameFolder(const QString& a, const QString& b)
{
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

std::optional<QString> CodexBinaryPin::locateCodex(const QString& path)
{
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString candidate = folder + QStringLiteral("/codex");
        const QFileInfo info(candidate);
        if (info.isFile() && ::access(QFile::encodeName(candidate).constData(), X_OK) == 0)
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

QString CodexBinaryPin::pinCodexBinary(const QString& path, const QString& codexBinFolder, const Locate& locate)
{
    // The link itself must never be found: it would end up pointing at itself.
    QStringList outside;
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!sameFolder(folder, codexBinFolder))
            outside.append(folder);
    }
    const std::optional<QString> found = locate ? locate(outside.join(QLatin1Char(':'))) : std::nullopt;
    if (!found)
        return path;
    const QString target = QFileInfo(*found).absoluteFilePath();

    if (!QDir().mkpath(codexBinFolder)) {
        qCWarning(lcEngine) << "cannot create" << codexBinFolder << "; codex stays unpinned";
        return path;
    }
    const QByteArray link = QFile::encodeName(codexBinFolder + QStringLiteral("/codex"));
    const QByteArray aside = QFile::encodeName(codexBinFolder + QStringLiteral("/.codex-%1.tmp").arg(::getpid()));
    ::unlink(aside.constData());
    if (::symlink(QFile::encodeName(target).constData(), aside.constData()) != 0) {
        qCWarning(lcEngine) << "cannot link codex in" << codexBinFolder << ":" << std::strerror(errno);
        return path;
    }
    // rename replaces the old link in one step, so a child never finds codex missing.
    if (::rename(aside.constData(), link.constData()) != 0) {
        qCWarning(lcEngine) << "cannot move the codex link into place in" << codexBinFolder << ":" << std::strerror(errno);
        ::unlink(aside.constData());
        return path;
    }
    return codexBinFolder + QLatin1Char(':') + path;
}

} // namespace orvane
