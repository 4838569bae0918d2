/*
 * Answers two questions about a folder from the names at its top and plain text searches in a few
 * files: does it show a test set-up, and can a given command run there. Files are read through one
 * helper that turns a missing, oversized or non-UTF-8 file into "no text", so such a file counts
 * as lacking the marker looked for. No makefile, JSON or TOML is parsed. Nothing is cached, so
 * each call sees the folder as it is at that moment.
 */
#include "foreman/plans/ProjectChecks.h"

#include "base/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace orvane {

namespace projectchecks {

// Project files this size or larger are not what a test set-up is told by.
constexpr qint64 kMostBytes = 4 * 1024 * 1024;

bool exists(const QString& folder, const QString& name)
{
    return QFileInfo::exists(folder + u'/' + name);
}

// The file's text when it is there and is UTF-8; nothing otherwise.
std::optional<QString> readText(const QString& folder, const QString& name)
{
    const std::optional<QByteArray> bytes = BoundedFile::read(folder + u'/' + name, kMostBytes);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    // The decoder does its work while `text` is being filled, so the error state can be asked for
    // only after that line. Without the check, invalid bytes would pass on as replacement
    // characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Some top-level entry is an Xcode project or workspace; nothing when the folder cannot be listed.
std::optional<bool> hasXcodeBundle(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    // Hidden and system entries are listed too, and the type of an entry is not looked at: the
    // name's ending alone decides, with case told apart.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".xcodeproj")) || name.endsWith(QLatin1String(".xcworkspace")))
            return true;
    }
    return false;
}

bool anyExists(const QString& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (exists(folder, QString::fromLatin1(name)))
            return true;
    }
    return false;
}

// The name a script command runs: "./" taken out everywhere, as the command gives it.
bool scriptExists(const QString& word, const QString& folder)
{
    // "./scripts/check.sh" is looked for as "scripts/check.sh". The empty check matters for
    // commands such as a bare "bash": the path would otherwise be the folder itself, which exists.
    QString name = word;
    name.remove(QLatin1String("./"));
    return !name.isEmpty() && exists(folder, name);
}

} // namespace projectchecks

// The checks run one after another and the first hit wins. A file that is there but lacks its
// marker does not end the search: a folder whose Makefile has no test rule can still pass by its
// "tests" folder.
bool ProjectChecks::hasTestSetup(const QString& folder)
{
    if (projectchecks::hasXcodeBundle(folder).value_or(false))
        return true;
    if (projectchecks::anyExists(folder, {"Makefile", "makefile"})) {
        // The lower-case name is read only when "Makefile" gives no text; the two are never
        // joined.
        const QString text = projectchecks::readText(folder, QStringLiteral("Makefile"))
                                 .or_else([&] { return projectchecks::readText(folder, QStringLiteral("makefile")); })
                                 .value_or(QString());
        // A plain search anywhere in the text, so "unittest:" counts here as well.
        // makefileHasTarget is stricter and wants the rule at the start of a line.
        if (text.contains(QLatin1String("test:")) || text.contains(QLatin1String("check:")))
            return true;
    }
    if (projectchecks::exists(folder, QStringLiteral("package.json"))) {
        const std::optional<QString> text = projectchecks::readText(folder, QStringLiteral("package.json"));
        // The quotes are part of the search, so "latest" does not count as "test".
        if (text && text->contains(QLatin1String("\"test\"")))
            return true;
    }
    if (projectchecks::anyExists(folder, {"go.mod", "Cargo.toml", "pytest.ini", "tox.ini"}))
        return true;
    if (projectchecks::exists(folder, QStringLiteral("pyproject.toml"))) {
        const std::optional<QString> text = projectchecks::readText(folder, QStringLiteral("pyproject.toml"));
        if (text && (text->contains(QLatin1String("pytest")) || text->contains(QLatin1String("[tool.poetry]"))))
            return true;
    }
    return projectchecks::anyExists(folder, {"tests", "test", "Tests", "spec"});
}

// The first word picks the rule and at most the second is looked at. "make check" asks for a line
// starting with "check:", while "pytest -q" needs one of the usual Python test files or folders,
// whatever follows the tool's name.
bool ProjectChecks::commandFits(const QString& command, const QString& folder)
{
    const QString line = command.trimmed();
    if (line.isEmpty())
        return false;
    const QStringList words = line.split(QRegularExpression(QStringLiteral("[ \t]")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    // Lower case only picks the rule: names on disk and make targets are told apart by case
    // here, so "./Build.sh" and "make Test" are looked for as written.
    const QString tool = words.first().toLower();
    const QString second = words.size() > 1 ? words.at(1) : QString();

    // A bare "make" is checked as "make all".
    if (tool == QLatin1String("make"))
        return makefileHasTarget(second.isEmpty() ? QStringLiteral("all") : second, folder);
    if (tool == QLatin1String("npm") || tool == QLatin1String("yarn") || tool == QLatin1String("pnpm")
        || tool == QLatin1String("bun")) {
        const std::optional<QString> text = projectchecks::readText(folder, QStringLiteral("package.json"));
        // Any scripts section is enough, so this accepts more than hasTestSetup does; which script
        // the command names is not compared.
        return text && (text->contains(QLatin1String("\"test\"")) || text->contains(QLatin1String("\"scripts\"")));
    }
    if (tool == QLatin1String("pytest") || tool == QLatin1String("python") || tool == QLatin1String("python3"))
        return projectchecks::anyExists(folder, {"pytest.ini", "tox.ini", "pyproject.toml", "tests", "test", "setup.py"});
    if (tool == QLatin1String("go"))
        return projectchecks::exists(folder, QStringLiteral("go.mod"));
    if (tool == QLatin1String("cargo"))
        return projectchecks::exists(folder, QStringLiteral("Cargo.toml"));
    if (tool == QLatin1String("swift"))
        return projectchecks::exists(folder, QStringLiteral("Package.swift"));
    if (tool == QLatin1String("xcodebuild"))
        return projectchecks::hasXcodeBundle(folder).value_or(false);
    // For a shell the script is the second word. Without one, scriptExists gets an empty name and
    // the command does not fit.
    if (tool == QLatin1String("bash") || tool == QLatin1String("sh") || tool == QLatin1String("zsh"))
        return projectchecks::scriptExists(second, folder);
    // Any other first word is taken as a script in the folder, in its original case. A tool known
    // only from the PATH, say "ctest", fits only if the folder holds an entry of that name.
    return projectchecks::scriptExists(words.first(), folder);
}

bool ProjectChecks::makefileHasTarget(const QString& target, const QString& folder)
{
    const QString rule = target + u':';
    for (const char* name : {"Makefile", "makefile", "GNUmakefile"}) {
        const std::optional<QString> text = projectchecks::readText(folder, QString::fromLatin1(name));
        // The rule must open the file or follow a line break. For "test", the line "test: build"
        // matches, while "unittest:" and an indented "test:" do not. A makefile without readable
        // text is passed over and the next name is tried.
        if (text && (text->startsWith(rule) || text->contains(u'\n' + rule)))
            return true;
    }
    return false;
}

} // namespace orvane
