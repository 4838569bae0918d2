/*
 * Turns facts such as command output, folder lists, file bytes and launcher paths into the entries
 * of a readiness list. Each check fills a `PreflightCheck` with an id, a gate, a status and texts,
 * and in some cases a fix. Folder trust takes three steps in order: `readTrustFile` loads Claude
 * Code's personal file, `untrustedRoots` picks out the folders it does not trust, and
 * `folderTrustCheck` words the result.
 */
#include "readiness/AccountFolderChecks.h"

#include "agents/ClaudeCodeConfig.h"
#include "base/BoundedFile.h"
#include "base/SecretRedaction.h"
#include "base/UserCharacters.h"
#include "model/common/UiText.h"
#include "readiness/EngineToolChecks.h"
#include "readiness/ProbeFailure.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orvane {

// The wording of the output decides whether an account is connected, not the exit code; `exitCode`
// only helps tell a missing tool from one that is not signed in. Output that contains "Logged in"
// is Ready even with a failing code.
PreflightCheck AccountFolderChecks::gitHubCheck(int exitCode, const QString& rawOutput)
{
    const QString output = rawOutput.trimmed();
    PreflightCheck check;
    check.id = QStringLiteral("gh");
    check.gate = PreflightCheck::Gate::PullRequests;
    if (output.contains(QLatin1String("Logged in"))) {
        check.titleKey = textKey("GitHub is connected");
        check.detailKey = textKey("Needed only for products that receive a pull request instead of a merge.");
        check.status = PreflightCheck::Status::Ready;
        // Only the first matching line becomes evidence, so with several accounts the others are
        // not shown.
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String("Logged in"))) {
                check.evidence = SecretRedaction::redactForDisplay(line.trimmed());
                break;
            }
        }
        return check;
    }
    check.titleKey = textKey("GitHub is not connected");
    check.status = PreflightCheck::Status::Missing;
    // Hidden whole before the cut: a token cut in two no longer looks like one.
    check.evidence = UserCharacters::head(SecretRedaction::redactForDisplay(output), kGitHubEvidenceLength);
    // The two causes need different fixes: a tool that is not found has to be installed, while any
    // other failure is taken as a missing sign-in.
    if (ProbeFailures::classify(exitCode, output) == ProbeFailure::NotOnPath) {
        // The shell's own words ("qv: line 1: gh: command not found") say no more than this.
        check.evidence = uiText("not on PATH");
        check.detailKey = textKey("Needed only for products that receive a pull request instead of a merge. The "
                                  "command-line tool is not installed.");
        check.fix = PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {QStringLiteral("gh")});
    } else {
        check.detailKey = textKey("Needed only for products that receive a pull request instead of a merge. The tool is "
                                  "installed but no account is signed in.");
        check.fix = PreflightFix::withCommand(PreflightFix::Kind::SignIn,
                                              {QStringLiteral("gh"), QStringLiteral("auth"), QStringLiteral("login")});
    }
    return check;
}

// `readable` is passed in, so the rule itself needs no disk. It is called once for each entry, and
// an unreadable folder listed twice is reported twice.
PreflightCheck AccountFolderChecks::foldersCheck(const QStringList& folders,
                                                 const std::function<bool(const QString&)>& readable)
{
    PreflightCheck check;
    check.id = QStringLiteral("folders");
    if (folders.isEmpty()) {
        check.titleKey = textKey("Connected folders are readable");
        check.detailKey = textKey("Nothing is connected yet.");
        check.status = PreflightCheck::Status::Unknown;
        check.gate = PreflightCheck::Gate::Convenience;
        return check;
    }
    QStringList unreadable;
    for (const QString& folder : folders) {
        if (!readable(folder))
            unreadable.append(folder);
    }
    if (unreadable.isEmpty()) {
        check.titleKey = textKey("Connected folders are readable");
        check.detailKey = textKey("Orvane can reach everything your products point at.");
        check.status = PreflightCheck::Status::Ready;
        check.gate = PreflightCheck::Gate::AllWork;
        check.evidence = countedText("%lld folders", folders.size());
        return check;
    }
    check.titleKey = textKey("Some folders cannot be read");
    check.detailKey = textKey("Only work in these folders is affected. Grant Orvane access, or disconnect what has moved.");
    check.status = PreflightCheck::Status::Missing;
    // The gate narrows on failure: an unreadable folder holds back the work in it, not all work.
    check.gate = PreflightCheck::Gate::AffectedWork;
    check.evidence = unreadable.mid(0, kUnreadableShown).join(QLatin1Char('\n'));
    return check;
}

// The file is read first and looked at only when that fails, so the answer follows from the read
// itself. Missing and Unreadable must stay apart: `untrustedRoots` takes a missing file to mean
// that no folder is trusted yet, and an unreadable one to mean that nothing can be said.
AccountFolderChecks::TrustFile AccountFolderChecks::readTrustFile(const QString& personalFile)
{
    if (const auto bytes = BoundedFile::read(personalFile, EngineToolChecks::kConfigLimit))
        return {TrustFile::State::Read, *bytes};
    const QFileInfo info(personalFile);
    // `exists` follows links, so a link whose target is gone reports false; the `isSymLink` test
    // makes that case Unreadable, not Missing.
    if (!info.exists() && !info.isSymLink())
        return {TrustFile::State::Missing, {}};
    return {TrustFile::State::Unreadable, {}};
}

// No value means that trust cannot be judged, while an empty list means that no folder was found
// untrusted. The result holds trust keys in place of the given paths, without duplicates and
// sorted, so it does not depend on the order of `folders`.
std::optional<QStringList> AccountFolderChecks::untrustedRoots(const QStringList& folders, const TrustFile& file)
{
    if (file.state == TrustFile::State::Unreadable)
        return std::nullopt;
    bool noTable = file.state == TrustFile::State::Missing;
    if (!noTable) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
        // Not a JSON object: Claude Code's own file in a shape this cannot judge.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        // A valid object with no "projects" table, such as "{}", records no trust, so it is
        // treated like a missing file: each folder's key is listed.
        noTable = !document.object().value(QLatin1String("projects")).isObject();
    }
    QStringList unique = folders;
    unique.removeDuplicates();
    QStringList roots;
    for (const QString& folder : unique) {
        const QString key = ClaudeCodeConfig::trustKeyOf(folder);
        if (noTable) {
            roots.append(key);
            continue;
        }
        const auto trust = ClaudeCodeConfig::isTrusted(folder, file.bytes, ClaudeCodeConfig::projectRoot(folder));
        // Only a clear NotTrusted adds the folder; any other answer leaves it out.
        if (trust == ClaudeCodeConfig::Trust::NotTrusted)
            roots.append(key);
    }
    // The first pass removed equal folders; this one removes equal keys, since different folders
    // may lead to the same key.
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    return roots;
}

// One optional carries three outcomes: no value gives Unknown without a fix, an empty list gives
// Ready, and a filled one gives Missing with a fix.
PreflightCheck AccountFolderChecks::folderTrustCheck(const std::optional<QStringList>& untrusted)
{
    PreflightCheck check;
    check.id = QStringLiteral("folder-trust");
    check.gate = PreflightCheck::Gate::AffectedWork;
    if (!untrusted) {
        check.titleKey = textKey("Claude Code's trust in the folders cannot be read");
        check.detailKey = textKey("Its settings file is there but cannot be read, so Orvane cannot tell whether a worker "
                                  "would stop at its trust question.");
        check.status = PreflightCheck::Status::Unknown;
        return check;
    }
    if (untrusted->isEmpty()) {
        check.titleKey = textKey("Folders are trusted");
        check.detailKey = textKey("Claude Code can start work in every connected folder without asking first.");
        check.status = PreflightCheck::Status::Ready;
        return check;
    }
    check.titleKey = textKey("Claude Code will ask about a folder");
    check.detailKey = textKey("A worker cannot answer that dialog, so work in these folders would stop on it. Answering it "
                              "here is the same yes.");
    check.status = PreflightCheck::Status::Missing;
    QStringList names;
    // The evidence shows only the last part of each path, "site" for "/srv/work/site"; the fix
    // below carries the full paths.
    for (const QString& root : *untrusted)
        names.append(QFileInfo(root).fileName());
    check.evidence = names.join(QStringLiteral(", "));
    check.fix = PreflightFix::withItems(PreflightFix::Kind::TrustFolders, *untrusted);
    return check;
}

// `oldLauncher` alone decides between Ready and Missing; `newLauncher` only picks the wording once
// an old one is there, so with neither present the check is still Ready.
PreflightCheck AccountFolderChecks::oldCopyCheck(const std::optional<QString>& oldLauncher,
                                                 const std::optional<QString>& newLauncher)
{
    PreflightCheck check;
    check.id = QStringLiteral("old-copy");
    check.gate = PreflightCheck::Gate::Convenience;
    if (!oldLauncher) {
        check.titleKey = textKey("One copy of Orvane is installed");
        check.detailKey = textKey("Nothing left over from the name it used to have.");
        check.status = PreflightCheck::Status::Ready;
        return check;
    }
    check.status = PreflightCheck::Status::Missing;
    check.fix = PreflightFix::withItems(PreflightFix::Kind::RevealInFiles, {*oldLauncher});
    if (newLauncher) {
        check.titleKey = textKey("Orvane is installed twice");
        check.detailKey = textKey("The application used to be called Corvathane, and both files are still here. They are "
                                  "the same application, so which one opens — and which one keeps your permissions — is "
                                  "a coin toss. Move the older one to the Trash.");
        check.evidence = *oldLauncher + QLatin1Char('\n') + *newLauncher;
    } else {
        check.titleKey = textKey("Orvane still has its old name on disk");
        check.detailKey = textKey("It was called Corvathane when you installed it, and an update keeps the file name it "
                                  "found. Everything works; only the icon in Applications says otherwise. Renaming it to "
                                  "Orvane.app is safe while the app is closed.");
        check.evidence = *oldLauncher;
    }
    return check;
}

// A server counts by its name in the table or by its arguments, so one called "web" with the
// arguments "-y" and "chrome-devtools-mcp@latest" is found too. Matching is by substring, which
// lets a version suffix through, and is case-sensitive.
bool AccountFolderChecks::isBrowserToolServer(const QString& name, const QJsonValue& value)
{
    if (name.contains(QLatin1String("chrome-devtools")))
        return true;
    const QJsonValue args = value.toObject().value(QLatin1String("args"));
    if (!args.isArray())
        return false;
    for (const QJsonValue& arg : args.toArray()) {
        if (arg.isString() && arg.toString().contains(QLatin1String("chrome-devtools-mcp")))
            return true;
    }
    return false;
}

bool AccountFolderChecks::configHasBrowserServer(const QByteArray& bytes)
{
    // Bytes that do not parse give an empty object, so a broken config reads as having no browser
    // server and not as an error.
    const QJsonValue servers = QJsonDocument::fromJson(bytes).object().value(QLatin1String("mcpServers"));
    if (!servers.isObject())
        return false;
    const QJsonObject table = servers.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (isBrowserToolServer(it.key(), it.value()))
            return true;
    }
    return false;
}

// The order of the cases matters: Orvane's own browser wins over the rest, a missing browser comes
// next, and only then does `toolServer` count. A tool server with neither browser present is thus
// still Missing.
PreflightCheck AccountFolderChecks::browserCheck(const std::optional<OwnBrowser>& own,
                                                 const std::optional<QString>& browserName, bool toolServer)
{
    PreflightCheck check;
    check.id = QStringLiteral("browser");
    check.gate = PreflightCheck::Gate::Convenience;
    if (own) {
        check.titleKey = textKey("Orvane's browser is ready");
        check.detailKey = textKey("Runs open pages in a throwaway browser, and the sites you signed in to in Orvane's own, "
                                  "several at once, each in its own tabs — without asking you.");
        check.status = PreflightCheck::Status::Ready;
        // With three of five sites signed in this ends in "3/5"; the browser name has a fallback
        // because `own` can be set without it.
        check.evidence = browserName.value_or(QStringLiteral("Google Chrome"))
            + QStringLiteral(" \u00B7 %1/%2").arg(own->signedIn).arg(own->sites);
        return check;
    }
    if (!browserName) {
        check.titleKey = textKey("No browser for web work");
        check.detailKey = textKey("Browser work — checking a site, filling a console — needs a Chrome-family browser.");
        check.status = PreflightCheck::Status::Missing;
        check.evidence = uiText("none of Chrome / Chromium / Edge / Brave");
        return check;
    }
    if (toolServer) {
        check.titleKey = textKey("Browser work is possible");
        check.detailKey = textKey("Orvane can open a real page, read it, and act on it.");
        check.status = PreflightCheck::Status::Ready;
        check.evidence = *browserName + QStringLiteral(" \u00B7 chrome-devtools");
        return check;
    }
    check.titleKey = textKey("Browser control is not wired up");
    check.detailKey = textKey("A browser is installed, but Orvane is not connected to it yet, so it cannot open pages for you.");
    check.status = PreflightCheck::Status::Missing;
    check.evidence = *browserName;
    return check;
}

} // namespace orvane
