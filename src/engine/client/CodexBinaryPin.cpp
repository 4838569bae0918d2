/*
 * Chooses which codex executable child processes find first on PATH. pinCodexBinary gathers the
 * candidates from the PATH folders, keeps those isCodexBinary accepts, asks each for its version
 * and links the highest into the pin folder. When no choice can be made or the link cannot be put
 * in place, the caller gets its path back unchanged. The update cache shares no state with the
 * pinning and guards its entries with its own mutex.
 */
#include "engine/client/CodexBinaryPin.h"

#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"
#include "base/Clock.h"
#include "model/common/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

bool sameFolder(const QString& a, const QString& b)
{
    // Comparing the cleaned text first also matches a folder that does not exist yet, which has no
    // canonical path.
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    // The canonical path is empty for a missing folder; without the check below, two missing
    // folders would count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool isExecutableCodexCandidate(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

qint64 versionPartNumber(QStringView part)
{
    // "12-beta" gives 12 and "beta" gives 0. Stopping once the value passes 10^12 keeps a long run
    // of digits from overflowing.
    qint64 value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1'000'000'000'000LL)
            break;
    }
    return value;
}

} // namespace

int CodexBinaryPin::compareVersions(const QString& a, const QString& b)
{
    // Parts compare as numbers, not text: "0.9.1" is below "0.10" because 9 < 10 in the second
    // part, and "1.2" equals "1.2.0".
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qint64 x = i < pa.size() ? versionPartNumber(pa.at(i)) : 0;
        const qint64 y = i < pb.size() ? versionPartNumber(pb.at(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> CodexBinaryPin::linkTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // A full buffer may hold a cut-off target, so it counts as no target.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer, n));
}

bool CodexBinaryPin::isCodexBinary(const QString& path)
{
    // The link's own text decides here, so the target is not opened; anything else is judged by
    // its first four bytes, with open following links.
    if (const auto target = linkTarget(path); target && target->contains(QLatin1String("@openai/codex/")))
        return true;
    // Non-blocking: a fifo named codex must not stall the PATH computation.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char magic[4] = {};
    const ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::optional<QString> CodexBinaryPin::versionFromOutput(const QString& output)
{
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // Empty lines are skipped, and the first line with text decides: "codex-cli 1.2.3 beta"
        // gives "1.2.3", while a warning printed before it gives none.
        if (line.isEmpty())
            continue;
        const QLatin1String prefix("codex-cli ");
        if (!line.startsWith(prefix))
            return std::nullopt;
        const QString word = line.mid(prefix.size()).split(QLatin1Char(' ')).value(0);
        if (word.isEmpty() || !word.at(0).isNumber())
            return std::nullopt;
        return word;
    }
    return std::nullopt;
}

std::optional<QString> CodexBinaryPin::cliVersion(const QString& executable)
{
    // With this folder first on its PATH, a launcher script can find an interpreter installed
    // beside it.
    const QString folder = QFileInfo(executable).absolutePath();
    // Its own PATH: this runs while the login PATH is still being worked out.
    const CommandResult result = ProcessRunner::runAndWait({
        .script = QStringLiteral("exec \"$1\" --version 2>/dev/null </dev/null"),
        .args = {executable},
        .extraEnv = {{QStringLiteral("PATH"), folder + QStringLiteral(":/usr/bin:/bin")}},
        .timeout = 10,
    });
    // The exit code is not looked at; the printed text alone decides whether there is a version.
    if (!result.launched || result.endedBy != CommandEnd::exited())
        return std::nullopt;
    return versionFromOutput(result.stdout);
}

QString CodexBinaryPin::pinCodexBinary(const QString& path, const QString& codexBinFolder, const VersionReader& versionOf)
{
    // The link itself must never be a candidate: it would end up pointing at itself.
    QStringList candidates;
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (sameFolder(folder, codexBinFolder))
            continue;
        // The absolute path matters for a relative PATH entry: a relative link target would be
        // resolved from the pin folder instead.
        const QString candidate = QDir(folder).absoluteFilePath(QStringLiteral("codex"));
        if (isExecutableCodexCandidate(candidate))
            candidates.append(candidate);
    }
    // Candidates are in PATH order, so the first is what a child would run without a pin.
    if (candidates.size() < 2 || !isCodexBinary(candidates.first()))
        return path;
    QStringList real;
    for (const QString& candidate : candidates) {
        if (isCodexBinary(candidate))
            real.append(candidate);
    }
    // Calling an empty reader would throw, so without one there is no pin.
    if (real.size() < 2 || !versionOf)
        return path;

    std::optional<QString> chosen;
    QString chosenVersion;
    for (const QString& candidate : real) {
        const auto version = versionOf(candidate);
        if (!version)
            continue;
        // Only a strictly higher version replaces the choice, so of two equal ones the earlier on
        // PATH stays. A candidate whose version cannot be read drops out.
        if (!chosen || compareVersions(chosenVersion, *version) < 0) {
            chosen = candidate;
            chosenVersion = *version;
        }
    }
    if (!chosen)
        return path;

    const QString pinned = codexBinFolder + QLatin1Char(':') + path;
    const QString link = codexBinFolder + QStringLiteral("/codex");
    // The link already names the chosen file, so nothing on disk is touched.
    if (linkTarget(link) == *chosen)
        return pinned;
    QDir().mkpath(codexBinFolder);
    // The process id keeps two running copies from using the same temporary name. symlink fails on
    // an existing name, so a leftover is removed first.
    const QByteArray aside = QFile::encodeName(codexBinFolder + QStringLiteral("/codex.%1").arg(::getpid()));
    ::unlink(aside.constData());
    if (::symlink(QFile::encodeName(*chosen).constData(), aside.constData()) != 0) {
        qCWarning(lcEngine) << "cannot link codex in" << codexBinFolder << ":" << std::strerror(errno);
        return path;
    }
    // rename replaces the old link in one step, so a child never finds codex missing.
    if (::rename(aside.constData(), QFile::encodeName(link).constData()) != 0) {
        qCWarning(lcEngine) << "cannot move the codex link into place in" << codexBinFolder << ":" << std::strerror(errno);
        ::unlink(aside.constData());
        return path;
    }
    qCInfo(lcEngine) << "pinned codex" << chosenVersion << "at" << *chosen;
    return pinned;
}

CodexUpdateCache& CodexUpdateCache::shared()
{
    // Never destroyed: background checks may still use it while the process exits.
    static auto* instance = new CodexUpdateCache;
    return *instance;
}

CodexUpdateCache::CodexUpdateCache(std::function<QDateTime()> now)
    : m_now(std::move(now))
{
}

std::optional<QString> CodexUpdateCache::lookup(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind(key);
    // An entry exactly 21,600 seconds old has already expired. It stays in the table until store
    // replaces it, but is no longer returned.
    if (found == m_entries.cend() || found->stored.secsTo(timeNow(m_now)) >= kLifetimeSeconds)
        return std::nullopt;
    return found->text;
}

void CodexUpdateCache::store(const QString& key, const QString& text)
{
    std::lock_guard lock(m_mutex);
    // Storing under an existing key replaces the text and starts its lifetime again.
    m_entries.insert(key, Entry{text, timeNow(m_now)});
}

} // namespace orvane
