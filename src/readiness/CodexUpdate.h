#pragma once

#include "readiness/ProbeShell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// Whether a newer Codex is published than the one installed, for the two ways it is kept
// up to date here: npm, or Homebrew (Linuxbrew) for a native program. Main thread.
class CodexUpdate final {
public:
    enum class Kind { Homebrew, Npm };
    struct Install {
        Kind kind = Kind::Npm;
        // The npm or brew program that updates it.
        QString tool;
        bool operator==(const Install&) const = default;
    };

    // The destination a symbolic link holds, as it holds it; none for anything else.
    [[nodiscard]] static std::optional<QString> linkTarget(const QString& path);
    // A native program of this system: an ELF file.
    [[nodiscard]] static bool isNativeProgram(const QString& path);
    // npm when the found path links into "@openai/codex/" and "npm" beside it can run;
    // Homebrew when it is a native program and one of `brews` can run; else none.
    [[nodiscard]] static std::optional<Install> installOf(const QString& codexPath, const QStringList& brews = defaultBrews());
    [[nodiscard]] static QStringList defaultBrews();

    // "codex-cli 0.9.0" gives "0.9.0"; a first line of another shape, or a word after the
    // prefix that does not start with a digit, gives none.
    [[nodiscard]] static std::optional<QString> versionFromOutput(const QString& output);
    // The first cask's version of "brew info --cask --json=v2" output.
    [[nodiscard]] static std::optional<QString> versionFromBrewInfo(const QByteArray& json);

    // Runs the program itself with "--version" (10 s), its own folder first on PATH.
    static void installedVersion(const ProbeShell& shell, const QString& codexPath, QObject* context,
                                 std::function<void(std::optional<QString>)> done);
    // The newest published version (npm 20 s, Homebrew 30 s), kept for the process once known.
    static void newestVersion(const ProbeShell& shell, const Install& install, QObject* context,
                              std::function<void(std::optional<QString>)> done);
    // What the user runs to update, as an argument vector.
    [[nodiscard]] static QStringList upgradeCommand(const Install& install);

    // Forgets the published versions read so far.
    static void forgetNewest();
};

} // namespace orvane
