#pragma once

#include "support/AwaitReply.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace orvane::test {

// An engine folder installed where the application looks for it (the data home's
// "Orvane/engine"), whose programs do what a test scripts: each logs its arguments, the
// input file it was given (content and mode) and a few environment variables, then prints the
// scripted standard output and error and exits with the scripted status.
class ScriptedEngine final {
public:
    // Replaces any engine a former test installed; `programs` are the names under "bin"
    // ("mcp.sh", "pipeline-tool.py", ...). Python programs are written for "*.py".
    explicit ScriptedEngine(const QStringList& programs);
    ~ScriptedEngine();

    [[nodiscard]] const QString& root() const { return m_root; }
    void answer(const QString& program, const QByteArray& stdout, const QByteArray& stderr = {}, int status = 0);
    // The answer of the program's runs that have `word` among their arguments (a sub-command
    // such as "mcp-state"), before the program's own answer.
    void answerWord(const QString& program, const QString& word, const QByteArray& stdout,
                    const QByteArray& stderr = {}, int status = 0);

    // The arguments of the program's last run (after its own path); none when it never ran.
    [[nodiscard]] std::optional<QStringList> lastArguments(const QString& program) const;
    // The arguments of the program's last run whose first argument was `subcommand`.
    [[nodiscard]] std::optional<QStringList> lastArguments(const QString& program, const QString& subcommand) const;
    // The content and octal mode ("0o600") of the file that followed "--in" or "--runspec" (for
    // Python programs: "--in" or a last argument ending in ".json") in the last run, as the
    // program saw it.
    [[nodiscard]] QByteArray lastInput(const QString& program) const;
    [[nodiscard]] QString lastInputMode(const QString& program) const;
    [[nodiscard]] QString lastInputPath(const QString& program) const;
    // "NAME=value" lines of the environment variables the program saw that begin with one of
    // the logged prefixes (PYTHON, SUPERVISOR_), and the chat's token (ORVANE_CHAT_TURN).
    [[nodiscard]] QString lastEnvironment(const QString& program) const;
    // The same, by name.
    [[nodiscard]] QMap<QString, QString> lastVariables(const QString& program) const;
    // The content and octal mode of the file SUPERVISOR_MISSION_FILE named in the last run of a
    // shell program, as it found it.
    [[nodiscard]] QByteArray lastMission(const QString& program) const;
    [[nodiscard]] QString lastMissionMode(const QString& program) const;
    [[nodiscard]] int runs(const QString& program) const;

    // Removes the whole engine (no engine installed).
    static void uninstall();

private:
    QString m_root;
};

} // namespace orvane::test
