#include "agents/ClaudeCodeConfig.h"

#include "agents/ForeignJsonFile.h"
#include "base/FilePaths.h"
#include "engine/files/ClaudeConfigFolder.h"
#include "engine/files/EngineOutput.h"
#include "engine/process/ShellEnvironment.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <climits>
#include <cstdlib>

namespace orvane {

namespace {

const QString kProjects = QStringLiteral("projects");
const QString kAccepted = QStringLiteral("hasTrustDialogAccepted");
const QString kKeyResponses = QStringLiteral("customApiKeyResponses");
const QString kApproved = QStringLiteral("approved");
const QString kRejected = QStringLiteral("rejected");

bool listsText(const QJsonValue& list, const QString& text)
{
    return list.isArray() && list.toArray().contains(QJsonValue(text));
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

std::optional<QString> realPath(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QFile::decodeName(buffer);
}

QString trustKey(const QString& folder)
{
    return ClaudeCodeConfig::projectRoot(folder).value_or(CanonicalPaths::canonicalPath(folder));
}

// Claude Code (and so an agent) writes the file: a regular file of bounded size, read
// without blocking.
std::optional<QByteArray> readWholeConfig(const QString& path)
{
    auto bytes = storefile::readRegularFile(path);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

// The entry Claude Code itself writes for a folder it has just been trusted with.
QJsonObject newProjectEntry()
{
    return QJsonObject{
        {QStringLiteral("allowedTools"), QJsonArray()},
        {QStringLiteral("mcpContextUris"), QJsonArray()},
        {QStringLiteral("mcpServers"), QJsonObject()},
        {QStringLiteral("enabledMcpjsonServers"), QJsonArray()},
        {QStringLiteral("disabledMcpjsonServers"), QJsonArray()},
        {QStringLiteral("hasClaudeMdExternalIncludesApproved"), false},
        {QStringLiteral("hasClaudeMdExternalIncludesWarningShown"), false},
        {kAccepted, true},
    };
}

} // namespace

QString ClaudeCodeConfig::personalFile()
{
    return ClaudeConfigFolder::personalFile();
}

std::optional<QString> ClaudeCodeConfig::projectRoot(const QString& folder)
{
    QString current = CanonicalPaths::canonicalPath(folder);
    while (current != QLatin1String("/")) {
        if (QFileInfo::exists(current + QStringLiteral("/.git")))
            return current;
        const QString parent = parentOf(current);
        if (parent == current)
            break;
        current = parent;
    }
    return std::nullopt;
}

ClaudeCodeConfig::Trust ClaudeCodeConfig::isTrusted(const QString& folder, const QByteArray& bytes,
                                                    const std::optional<QString>& stopFolder)
{
    const auto top = json::parseObject(bytes);
    if (!top || !top->value(kProjects).isObject())
        return Trust::Unknown;
    const QJsonObject projects = top->value(kProjects).toObject();
    const std::optional<QString> stop = stopFolder ? std::optional(CanonicalPaths::canonicalPath(*stopFolder)) : std::nullopt;
    QString current = CanonicalPaths::canonicalPath(folder);
    while (true) {
        const QJsonValue entry = projects.value(current);
        if (entry.isObject() && entry.toObject().value(kAccepted) == QJsonValue(true))
            return Trust::Trusted;
        if (stop && current == *stop)
            return Trust::NotTrusted;
        const QString parent = parentOf(current);
        if (parent == current || parent == QLatin1String("/"))
            return Trust::NotTrusted;
        current = parent;
    }
}

std::optional<QString> ClaudeCodeConfig::untrustedRoot(const QString& folder, const QString& file)
{
    const auto bytes = readWholeConfig(file);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> root = projectRoot(folder);
    if (isTrusted(folder, *bytes, root) != Trust::NotTrusted)
        return std::nullopt;
    return root.value_or(CanonicalPaths::canonicalPath(folder));
}

std::optional<QString> ClaudeCodeConfig::trustCheck(const QString& folder)
{
    const auto key = untrustedRoot(folder, personalFile());
    if (!key)
        return std::nullopt;
    return untrustedText(*key);
}

QString ClaudeCodeConfig::untrustedText(const QString& trustKey)
{
    return uiText("Claude Code has not been trusted with “%@” yet.", {FilePaths::lastComponent(trustKey)});
}

QString ClaudeCodeConfig::trustKeyOf(const QString& folder)
{
    return trustKey(folder);
}

bool ClaudeCodeConfig::markTrusted(const QString& folder, const QString& file)
{
    const QString key = trustKey(folder);
    const QString real = realPath(key).value_or(key);
    const auto outcome = ForeignJsonFile(file).update(ForeignJsonFile::WhenMissing::Refuse, [&](QJsonObject& top) {
        QJsonObject projects = top.value(kProjects).isObject() ? top.value(kProjects).toObject() : QJsonObject();
        if (real != key) {
            QJsonObject entry = projects.value(real).isObject()  ? projects.value(real).toObject()
                                : projects.value(key).isObject() ? projects.value(key).toObject()
                                                                 : QJsonObject();
            entry.insert(kAccepted, true);
            projects.insert(real, entry);
        }
        QJsonObject entry = projects.value(key).isObject() ? projects.value(key).toObject() : newProjectEntry();
        entry.insert(kAccepted, true);
        projects.insert(key, entry);
        top.insert(kProjects, projects);
        return ForeignJsonFile::Edit::Write;
    });
    return outcome == ForeignJsonFile::Outcome::Written;
}

bool ClaudeCodeConfig::forgetFolder(const QString& folder, const QString& file)
{
    QStringList forms{folder};
    for (const QString& form : {CanonicalPaths::canonicalPath(folder), realPath(folder).value_or(folder)}) {
        if (!forms.contains(form))
            forms.append(form);
    }
    for (const QString& form : forms) {
        if (QFileInfo::exists(form))
            return false;
    }
    const auto outcome = ForeignJsonFile(file).update(ForeignJsonFile::WhenMissing::Refuse, [&](QJsonObject& top) {
        if (!top.value(kProjects).isObject())
            return ForeignJsonFile::Edit::Refuse;
        QJsonObject projects = top.value(kProjects).toObject();
        bool removed = false;
        for (const QString& form : forms) {
            if (projects.contains(form)) {
                projects.remove(form);
                removed = true;
            }
        }
        if (!removed)
            return ForeignJsonFile::Edit::Unchanged;
        top.insert(kProjects, projects);
        return ForeignJsonFile::Edit::Write;
    });
    return outcome == ForeignJsonFile::Outcome::Written || outcome == ForeignJsonFile::Outcome::Unchanged;
}

bool ClaudeCodeConfig::needsOnboarding(const QByteArray& bytes)
{
    const auto top = json::parseObject(bytes);
    if (!top)
        return false;
    const QJsonValue done = top->value(QStringLiteral("hasCompletedOnboarding"));
    return !done.isBool() || !done.toBool();
}

bool ClaudeCodeConfig::needsOnboardingIn(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return true;
    const std::optional<QByteArray> bytes = readWholeConfig(file);
    return bytes && needsOnboarding(*bytes);
}

bool ClaudeCodeConfig::markOnboarded(const QString& file)
{
    const auto outcome = ForeignJsonFile(file).update(ForeignJsonFile::WhenMissing::StartEmpty, [](QJsonObject& top) {
        top.insert(QStringLiteral("hasCompletedOnboarding"), true);
        return ForeignJsonFile::Edit::Write;
    });
    return outcome == ForeignJsonFile::Outcome::Written;
}

std::optional<QString> ClaudeCodeConfig::apiKeyTail(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    return key.right(20);
}

bool ClaudeCodeConfig::isApiKeyRefused(const QByteArray& bytes, const QString& key)
{
    const auto tail = apiKeyTail(key);
    const auto top = json::parseObject(bytes);
    if (!tail || !top)
        return false;
    const QJsonObject responses = top->value(kKeyResponses).toObject();
    return listsText(responses.value(kRejected), *tail) && !listsText(responses.value(kApproved), *tail);
}

bool ClaudeCodeConfig::isApiKeyRefusedIn(const QString& file, const QString& key)
{
    const std::optional<QByteArray> bytes = readWholeConfig(file);
    return bytes && isApiKeyRefused(*bytes, key);
}

bool ClaudeCodeConfig::approveApiKey(const QString& key, const QString& file)
{
    const auto tail = apiKeyTail(key);
    if (!tail)
        return false;
    const auto outcome = ForeignJsonFile(file).update(ForeignJsonFile::WhenMissing::Refuse, [&](QJsonObject& top) {
        QJsonObject responses = top.value(kKeyResponses).toObject();
        QJsonArray rejected;
        for (const QJsonValue& value : responses.value(kRejected).toArray()) {
            if (value != QJsonValue(*tail))
                rejected.append(value);
        }
        QJsonArray approved = responses.value(kApproved).toArray();
        if (!approved.contains(QJsonValue(*tail)))
            approved.append(*tail);
        responses.insert(kRejected, rejected);
        responses.insert(kApproved, approved);
        top.insert(kKeyResponses, responses);
        return ForeignJsonFile::Edit::Write;
    });
    return outcome == ForeignJsonFile::Outcome::Written;
}

bool ClaudeCodeConfig::isInstalledOn(const QString& path, const QString& home)
{
    const QStringList folders =
        ShellEnvironment::mergePaths(path, ShellEnvironment::fallbackPath(home)).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return !QStandardPaths::findExecutable(QStringLiteral("claude"), folders).isEmpty();
}

bool ClaudeCodeConfig::saysOnboardingBlocked(const QString& output)
{
    return EngineOutput::outputHasLine(output, QStringLiteral("handshake-blocked=onboarding"));
}

} // namespace orvane
