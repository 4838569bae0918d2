#include "automations/tools/AutomationTools.h"

#include "automations/requests/AutomationCreation.h"
#include "base/BoundedFile.h"
#include "base/UserCharacters.h"
#include "engine/process/Background.h"
#include "persistence/CanonicalPaths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

QJsonObject objectOf(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? document.object() : QJsonObject();
}

// The program and then its arguments, joined by single spaces. Arguments count only as a
// list of texts: one of another type and there are none. A missing program leaves the line
// starting with the space before the first argument.
QString commandLineOf(const QJsonObject& entry)
{
    QStringList parts{entry.value(QLatin1String("command")).toString()};
    const QJsonArray args = entry.value(QLatin1String("args")).toArray();
    const bool allTexts = std::all_of(args.begin(), args.end(), [](const QJsonValue& arg) { return arg.isString(); });
    if (allTexts) {
        for (const QJsonValue& arg : args)
            parts << arg.toString();
    }
    return parts.join(QLatin1Char(' '));
}

class Gathering final {
public:
    // Every entry of `servers` replaces one of the same name, except that a folder's file
    // never replaces the user's settings.
    void take(const QJsonValue& servers, AutomationToolServer::Origin origin, const QString& folder)
    {
        if (!servers.isObject())
            return;
        const QJsonObject table = servers.toObject();
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!it.value().isObject())
                continue;
            const QString& name = it.key();
            const auto known = m_byName.constFind(name);
            if (origin == AutomationToolServer::Origin::FolderFile && known != m_byName.constEnd()
                && known->origin != AutomationToolServer::Origin::FolderFile) {
                m_shadowed.insert(name);
                continue;
            }
            AutomationToolServer server;
            server.name = name;
            server.origin = origin;
            server.folder = folder;
            server.commandLine = commandLineOf(it.value().toObject());
            server.command = it.value().toObject().value(QLatin1String("command")).toString();
            m_byName.insert(name, std::move(server));
        }
    }

    KnownToolServers finish() &&
    {
        QHash<QString, QStringList> namesByRule;
        std::vector<AutomationToolServer> kept;
        for (AutomationToolServer& server : m_byName) {
            if (AutomationTools::isBrowserServer(server.name, server.commandLine))
                continue;
            server.rule = AutomationTools::ruleName(server.name);
            if (server.rule.isEmpty())
                continue;
            namesByRule[server.rule] << server.name;
            kept.push_back(std::move(server));
        }

        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto before = [&](const QString& a, const QString& b) {
            const int order = collator.compare(a, b);
            return order != 0 ? order < 0 : a < b;
        };

        KnownToolServers known;
        for (AutomationToolServer& server : kept) {
            if (namesByRule.value(server.rule).size() > 1)
                known.clashingNames << server.name;
            else
                known.servers.push_back(std::move(server));
        }
        std::sort(known.servers.begin(), known.servers.end(),
                  [&](const AutomationToolServer& a, const AutomationToolServer& b) { return before(a.name, b.name); });
        std::sort(known.clashingNames.begin(), known.clashingNames.end(), before);
        known.shadowedNames = QStringList(m_shadowed.begin(), m_shadowed.end());
        std::sort(known.shadowedNames.begin(), known.shadowedNames.end(), before);
        return known;
    }

private:
    QHash<QString, AutomationToolServer> m_byName;
    QSet<QString> m_shadowed;
};

} // namespace

KnownToolServers AutomationTools::knownServers(const QStringList& folders, const QString& settingsFile)
{
    // The user's own file may be a link into a dotfiles folder; the file it names is still read
    // bounded and only when it is a regular file.
    const QString settingsPath = QFileInfo(settingsFile).canonicalFilePath();
    const QJsonObject settings =
        settingsPath.isEmpty() ? QJsonObject() : objectOf(BoundedFile::read(settingsPath, kSettingsLimit));
    const QJsonObject projects = settings.value(QLatin1String("projects")).toObject();

    Gathering gathering;
    gathering.take(settings.value(QLatin1String("mcpServers")), AutomationToolServer::Origin::UserSettings, {});
    for (const QString& folder : folders) {
        QJsonValue project = projects.value(folder);
        if (project.isUndefined())
            project = projects.value(CanonicalPaths::canonicalPath(folder));
        gathering.take(project.toObject().value(QLatin1String("mcpServers")), AutomationToolServer::Origin::ProjectSettings,
                       folder);
    }
    for (const QString& folder : folders) {
        // A repository's file: a link or anything but a regular file gives nothing.
        const QJsonObject file = objectOf(BoundedFile::read(QDir(folder).filePath(QStringLiteral(".mcp.json")), kFolderFileLimit));
        gathering.take(file.value(QLatin1String("mcpServers")), AutomationToolServer::Origin::FolderFile, folder);
    }
    return std::move(gathering).finish();
}

void AutomationTools::knownServersLater(const QStringList& folders, const QString& settingsFile, QObject* context,
                                        std::function<void(KnownToolServers)> done)
{
    runInBackground(
        nullptr, context, [folders, settingsFile] { return knownServers(folders, settingsFile); },
        [done = std::move(done)](KnownToolServers known) {
            if (done)
                done(std::move(known));
        });
}

QString AutomationTools::ruleName(const QString& name)
{
    // The door makes the keys of the tool names agents send by the same rule.
    return AutomationCreation::serverName(name);
}

bool AutomationTools::isBrowserServer(const QString& name, const QString& commandLine)
{
    const QString lowName = name.toLower();
    if (lowName == QLatin1String("chrome-devtools") || lowName == QLatin1String("claude-in-chrome"))
        return true;
    const QString lowCommand = commandLine.toLower();
    for (const char* marker : {"chrome-devtools-mcp", "@playwright/mcp", "playwright-mcp"}) {
        if (lowCommand.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

std::vector<AutomationToolServer> AutomationTools::matchingKeywords(const QString& text,
                                                                    const std::vector<AutomationToolServer>& servers)
{
    // Character by character as a reader sees them, so a letter written with a combining
    // accent stays one letter of its word instead of cutting the word in two.
    QSet<QString> words;
    QString word;
    for (const QString& character : UserCharacters::split(text.toLower())) {
        const char32_t c = QStringView(character).toUcs4().value(0);
        if (QChar::isLetter(c) || QChar::isDigit(c) || c == U'-' || c == U'_') {
            word += character;
        } else if (!word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.insert(word);

    std::vector<AutomationToolServer> matching;
    for (const AutomationToolServer& server : servers) {
        if (server.choosableByHandOnly())
            continue;
        if (words.contains(server.name.toLower()) || words.contains(server.rule.toLower()))
            matching.push_back(server);
    }
    return matching;
}

} // namespace orvane
