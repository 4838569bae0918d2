#include "agents/ClaudeModelCatalogLoader.h"

#include "engine/files/ClaudeConfigFolder.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>

namespace orvane {

namespace {

// Claude Code writes these: a regular file of bounded size, read without blocking.
std::optional<QByteArray> readWhole(const QString& path)
{
    auto bytes = storefile::readRegularFile(path);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace

ClaudeModelCatalog ClaudeModelCatalogLoader::load(const QString& installedVersion,
                                                  const std::optional<QString>& catalogFolder,
                                                  const std::optional<QString>& settingsFile)
{
    const QString config = ClaudeConfigFolder::path();
    const QDir folder(catalogFolder.value_or(config + QStringLiteral("/cache/model-catalog")));
    if (!folder.exists() || !folder.isReadable())
        return ClaudeModelCatalog::empty();
    // Name order: the listing only decides between files of equal freshness.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);

    std::optional<ClaudeModelCatalog> kept;
    double keptFreshness = 0;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".json")) || name == QLatin1String("published-floor.json"))
            continue;
        const auto bytes = readWhole(folder.filePath(name));
        if (!bytes)
            continue;
        ClaudeModelCatalog catalog = ClaudeModelCatalog::parseDocument(*bytes, installedVersion);
        if (!catalog.loaded)
            continue;
        const double freshness = ClaudeModelCatalog::fetchedAt(*bytes);
        if (!kept || freshness > keptFreshness) {
            kept = std::move(catalog);
            keptFreshness = freshness;
        }
    }
    if (!kept)
        return ClaudeModelCatalog::empty();
    if (const auto settings = readWhole(settingsFile.value_or(config + QStringLiteral("/settings.json"))))
        kept->adoptSettings(*settings);
    return *kept;
}

} // namespace orvane
