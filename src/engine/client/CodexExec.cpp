/*
 * Supplies the shell text and the environment for starting codex exec. The pieces belong together:
 * environment names the reader script, prelude runs it to fill codex_user, and command expands
 * that array, so both texts must run in the same bash shell, prelude first.
 */
#include "engine/client/CodexExec.h"

#include "engine/files/SupervisorPaths.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

QString CodexExec::prelude()
{
    // The reader prints the options NUL-separated; nothing it says on standard error is
    // Codex's business.
    return QStringLiteral(
        "codex_user=()\n"
        "if [ -n \"${ORVANE_CODEX_SETTINGS_READER:-}\" ]; then\n"
        "  mapfile -d '' codex_user < <(py=/usr/bin/python3; [ -x \"$py\" ] || py=python3\n"
        "    \"$py\" \"$ORVANE_CODEX_SETTINGS_READER\" \"${CODEX_HOME:-$HOME/.codex}/config.toml\" 2>/dev/null)\n"
        "fi\n"
        "unset ORVANE_CODEX_SETTINGS_READER\n");
}

QString CodexExec::command()
{
    // The quoted expansion passes each element as one word, spaces included, and an empty array
    // adds no word.
    return QStringLiteral("codex exec --ignore-user-config \"${codex_user[@]}\"");
}

std::optional<QString> CodexExec::reader(const std::optional<QString>& engineRoot)
{
    // An empty root would make QDir look in the current folder.
    if (!engineRoot || engineRoot->isEmpty())
        return std::nullopt;
    const QString path = QDir(*engineRoot).filePath(QStringLiteral("lib/codex_config.py"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::map<QString, QString> CodexExec::environment(const std::optional<QString>& engineRoot)
{
    if (const std::optional<QString> path = reader(engineRoot))
        return {{QString::fromLatin1(kReaderVariable), *path}};
    return {};
}

std::map<QString, QString> CodexExec::environment()
{
    return environment(SupervisorPaths::engineRoot());
}

} // namespace orvane
