#include "agents/catalogue/SlashCommandCatalog.h"

#include "agents/catalogue/SkillDocument.h"
#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "engine/files/ClaudeConfigFolder.h"
#include "model/common/Json.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace orvane {

namespace {

using Source = ClaudeSlashCommandSource;

struct CatalogueSettings {
    std::map<QString, QString> overrides; // skill key -> value, both lowercased
    std::map<QString, bool> enabled;      // plugin key -> enabled
};

enum class TakeOverrides { No, Yes };

struct CatalogueCandidate {
    ClaudeSlashCommand command;
    int priority = 0;
};

QString catalogueKey(const QString& name)
{
    return name.trimmed().toLower();
}

QCollator catalogueCollator()
{
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

std::optional<QJsonObject> catalogueJsonObject(const QString& path)
{
    const auto bytes = BoundedFile::read(path, SlashCommandCatalog::kMaxSettingsBytes);
    if (!bytes)
        return std::nullopt;
    return json::parseObject(*bytes);
}

// One settings file into the merged maps. A value of the wrong type under either key spoils
// the whole file, as Claude Code's own decoding would.
void mergeCatalogueSettings(const QString& path, TakeOverrides takeOverrides, CatalogueSettings& settings)
{
    const auto object = catalogueJsonObject(path);
    if (!object)
        return;
    std::map<QString, QString> overrides;
    std::map<QString, bool> enabled;
    const QJsonValue overrideValue = object->value(QLatin1String("skillOverrides"));
    if (!overrideValue.isUndefined() && !overrideValue.isNull()) {
        if (!overrideValue.isObject())
            return;
        const QJsonObject map = overrideValue.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString())
                return;
            overrides[catalogueKey(it.key())] = it.value().toString().toLower();
        }
    }
    const QJsonValue pluginValue = object->value(QLatin1String("enabledPlugins"));
    if (!pluginValue.isUndefined() && !pluginValue.isNull()) {
        if (!pluginValue.isObject())
            return;
        const QJsonObject map = pluginValue.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isBool())
                return;
            enabled[it.key()] = it.value().toBool();
        }
    }
    if (takeOverrides == TakeOverrides::Yes) {
        for (const auto& [key, value] : overrides)
            settings.overrides[key] = value;
    }
    for (const auto& [key, value] : enabled)
        settings.enabled[key] = value;
}

class CatalogueBuilder final {
public:
    explicit CatalogueBuilder(CatalogueSettings settings)
        : m_settings(std::move(settings))
    {
    }

    void offer(const ClaudeSlashCommand& command, int priority)
    {
        const QString key = catalogueKey(command.name);
        if (key.isEmpty())
            return;
        if (command.source != Source::Plugin) {
            const auto override = m_settings.overrides.find(key);
            if (override != m_settings.overrides.end() && override->second == QLatin1String("off"))
                return;
        }
        const auto existing = m_candidates.find(key);
        if (existing != m_candidates.end() && existing->second.priority >= priority)
            return;
        m_candidates[key] = CatalogueCandidate{command, priority};
    }

    // Every "*.md" below the folder at any depth; hidden entries and linked folders are not
    // entered (a link can make a loop). Sorted, so ties between equal names do not depend on
    // the order the file system lists them in.
    void scanCommandFiles(const QString& folder, Source source, int priority, const std::optional<QString>& plugin)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().suffix().compare(QLatin1String("md"), Qt::CaseInsensitive) == 0)
                files.append(path);
        }
        files.sort();
        for (const QString& path : files) {
            const auto document = SkillDocument::load(path);
            if (!document || !document->userInvocable)
                continue;
            const QString base = QFileInfo(path).completeBaseName();
            const QString name = plugin ? *plugin + QLatin1Char(':') + base : base;
            offer({name, document->description, document->argumentHint, source}, priority);
        }
    }

    void scanSkills(const QString& folder, Source source, int priority, const std::optional<QString>& plugin)
    {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            const QString entryName = entry.fileName();
            if (!plugin && entryName.compare(QLatin1String("synced"), Qt::CaseInsensitive) == 0) {
                // A linked "synced" folder is not entered: it could lead back up.
                if (!entry.isSymLink())
                    scanSkills(entry.filePath(), source, priority, plugin);
                continue;
            }
            offerSkill(entry.filePath() + QStringLiteral("/SKILL.md"), entryName, source, priority, plugin);
        }
    }

    void offerSkill(const QString& documentPath, const QString& folderName, Source source, int priority,
                    const std::optional<QString>& plugin)
    {
        const auto document = SkillDocument::load(documentPath);
        if (!document || !document->userInvocable)
            return;
        QString name = folderName;
        if (plugin) {
            const bool named = document->name && !document->name->isEmpty();
            name = *plugin + QLatin1Char(':') + (named ? *document->name : folderName);
        }
        offer({name, document->description, document->argumentHint, source}, priority);
    }

    void scanPlugins(const QString& personalFolder)
    {
        const auto record = catalogueJsonObject(personalFolder + QStringLiteral("/plugins/installed_plugins.json"));
        if (!record)
            return;
        const auto installs = installsOf(*record);
        if (!installs)
            return;
        for (const auto& [key, enabled] : m_settings.enabled) {
            if (!enabled)
                continue;
            const auto paths = installs->find(key);
            if (paths == installs->end())
                continue;
            std::optional<QString> folder;
            for (auto it = paths->second.rbegin(); it != paths->second.rend(); ++it) {
                if (QFileInfo::exists(*it)) {
                    folder = *it;
                    break;
                }
            }
            if (!folder)
                continue;
            QString plugin;
            for (const QString& word : key.split(QLatin1Char('@'))) {
                if (!word.isEmpty()) {
                    plugin = word;
                    break;
                }
            }
            if (plugin.isEmpty())
                continue;
            scanCommandFiles(*folder + QStringLiteral("/commands"), Source::Plugin, 110, plugin);
            const QString skills = *folder + QStringLiteral("/skills");
            scanSkills(skills, Source::Plugin, 111, plugin);
            const QFileInfo skillsEntry(skills);
            if (!skillsEntry.exists() && !skillsEntry.isSymLink())
                offerSkill(*folder + QStringLiteral("/SKILL.md"), FilePaths::lastComponent(*folder), Source::Plugin, 111,
                           plugin);
        }
    }

    [[nodiscard]] std::vector<ClaudeSlashCommand> sorted() const
    {
        std::vector<ClaudeSlashCommand> out;
        out.reserve(m_candidates.size());
        for (const auto& [key, candidate] : m_candidates)
            out.push_back(candidate.command);
        const QCollator collator = catalogueCollator();
        std::stable_sort(out.begin(), out.end(), [&collator](const ClaudeSlashCommand& a, const ClaudeSlashCommand& b) {
            if (a.source != b.source)
                return int(a.source) < int(b.source);
            return collator.compare(a.name, b.name) < 0;
        });
        return out;
    }

private:
    // Plugin key -> its installs' folders. The record must have a "plugins" object whose
    // installs all name an "installPath"; anything else spoils the record. The older form
    // with one install object per key instead of a list is read as a list of one.
    static std::optional<std::map<QString, QStringList>> installsOf(const QJsonObject& record)
    {
        const QJsonValue plugins = record.value(QLatin1String("plugins"));
        if (!plugins.isObject())
            return std::nullopt;
        std::map<QString, QStringList> out;
        const QJsonObject map = plugins.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QJsonArray list;
            if (it.value().isArray())
                list = it.value().toArray();
            else if (it.value().isObject())
                list.append(it.value());
            else
                return std::nullopt;
            QStringList paths;
            for (const QJsonValue& install : std::as_const(list)) {
                const QJsonValue path = install.toObject().value(QLatin1String("installPath"));
                if (!install.isObject() || !path.isString())
                    return std::nullopt;
                paths.append(path.toString());
            }
            out[it.key()] = paths;
        }
        return out;
    }

    CatalogueSettings m_settings;
    std::map<QString, CatalogueCandidate> m_candidates;
};

QString claudeFolderOf(const QString& folder)
{
    return folder + QStringLiteral("/.claude");
}

} // namespace

std::vector<ClaudeSlashCommand> SlashCommandCatalog::commands(const Roots& roots)
{
    const QString personal = ClaudeConfigFolder::path(roots.homeDirectory);
    const QStringList chain = roots.primaryProject ? folderChain(*roots.primaryProject) : QStringList();

    CatalogueSettings settings;
    for (const char* file : {"/settings.json", "/settings.local.json"})
        mergeCatalogueSettings(personal + QLatin1String(file), TakeOverrides::Yes, settings);
    for (const QString& added : roots.addedProjects) {
        for (const char* file : {"/settings.json", "/settings.local.json"})
            mergeCatalogueSettings(claudeFolderOf(added) + QLatin1String(file), TakeOverrides::No, settings);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const char* file : {"/settings.json", "/settings.local.json"})
            mergeCatalogueSettings(claudeFolderOf(*it) + QLatin1String(file), TakeOverrides::Yes, settings);
    }

    CatalogueBuilder builder(std::move(settings));
    builder.scanCommandFiles(personal + QStringLiteral("/commands"), Source::Personal, 410, std::nullopt);
    builder.scanSkills(personal + QStringLiteral("/skills"), Source::Personal, 420, std::nullopt);
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString folder = claudeFolderOf(chain.at(depth));
        builder.scanCommandFiles(folder + QStringLiteral("/commands"), Source::Project, 310 - 2 * depth, std::nullopt);
        builder.scanSkills(folder + QStringLiteral("/skills"), Source::Project, 311 - 2 * depth, std::nullopt);
    }
    for (const QString& added : roots.addedProjects)
        builder.scanSkills(claudeFolderOf(added) + QStringLiteral("/skills"), Source::AddedFolder, 210, std::nullopt);
    builder.scanPlugins(personal);
    return builder.sorted();
}

std::vector<ClaudeSlashCommand> SlashCommandCatalog::matching(const std::vector<ClaudeSlashCommand>& commands,
                                                              const QString& query)
{
    std::vector<ClaudeSlashCommand> out;
    for (const ClaudeSlashCommand& command : commands) {
        if (query.isEmpty() || command.name.toLower().contains(query))
            out.push_back(command);
    }
    const QCollator collator = catalogueCollator();
    std::stable_sort(out.begin(), out.end(), [&](const ClaudeSlashCommand& a, const ClaudeSlashCommand& b) {
        if (!query.isEmpty()) {
            const bool aStarts = a.name.toLower().startsWith(query);
            const bool bStarts = b.name.toLower().startsWith(query);
            if (aStarts != bStarts)
                return aStarts;
        }
        if (a.source != b.source)
            return int(a.source) < int(b.source);
        return collator.compare(a.name.toLower(), b.name.toLower()) < 0;
    });
    return out;
}

std::optional<QString> SlashCommandCatalog::commandWord(const QString& text)
{
    if (!text.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString rest = text.mid(1);
    if (std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    return rest.toLower();
}

QStringList SlashCommandCatalog::folderChain(const QString& projectFolder)
{
    QStringList chain;
    QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    for (;;) {
        chain.append(folder);
        const QFileInfo git(folder + QStringLiteral("/.git"));
        if (git.exists() || git.isSymLink())
            break;
        // QDir::cleanPath keeps a ".." above the root, so the parent is taken by name.
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return chain;
}

} // namespace orvane
