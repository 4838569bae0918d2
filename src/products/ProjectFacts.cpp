/*
 * Works out a project's kind in two steps: detectKind collects signals from the folder's top-level
 * names and a few manifests, then kindFromSignals lets a fixed priority pick one kind. Manifest
 * text passes through a size-limited read and a strict UTF-8 decoding, and a file that fails
 * either simply matches no words. Nothing is kept between calls but constant word lists.
 */
#include "products/ProjectFacts.h"

#include "base/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

// The manifests read here are small; anything larger is not one.
constexpr qint64 kMaximumManifestBytes = 4 * 1024 * 1024;

std::optional<QString> readManifest(const QString& path)
{
    // Any folder of the home can be named (from the phone too): a pipe planted under a
    // manifest's name would block the read for good.
    const std::optional<QByteArray> read = BoundedFile::read(path, kMaximumManifestBytes);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // One malformed sequence rejects the whole file, so the search never runs over text with
    // replacement characters in it.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool hasFile(const QDir& folder, const char* name)
{
    // A folder named go.mod does not count, while a symbolic link that leads to a file does.
    return QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile();
}

} // namespace

bool ProjectFacts::fileContains(const QString& folder, const QString& fileName, const QStringList& words)
{
    const auto text = readManifest(QDir(folder).filePath(fileName));
    if (!text)
        return false;
    const QString lowered = text->toLower();
    // A plain substring search with no parsing: a word inside a comment or a longer name counts
    // too. An empty list of words gives no.
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return lowered.contains(word); });
}

ProjectKind ProjectFacts::kindFromSignals(const QSet<QString>& found)
{
    // The order decides when several signals are present. A folder with go.mod and a package.json
    // naming "react" and leaflet yields backend-go, maps and web-frontend, and comes out as Maps.
    const std::pair<const QString&, ProjectKind> order[] = {
        {kMaps, ProjectKind::Maps},
        {kIosNative, ProjectKind::IosNative},
        {kComposeMultiplatform, ProjectKind::ComposeMultiplatform},
        {kWebFrontend, ProjectKind::WebFrontend},
        {kWebLanding, ProjectKind::WebLanding},
        {kBackendGo, ProjectKind::BackendGo},
        {kBackendPython, ProjectKind::BackendPython},
    };
    for (const auto& [signal, kind] : order) {
        if (found.contains(signal))
            return kind;
    }
    return ProjectKind::Unknown;
}

std::pair<ProjectKind, std::vector<QString>> ProjectFacts::detectKind(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const auto anyName = [&](auto test) { return std::any_of(names.begin(), names.end(), test); };
    QSet<QString> found;

    if (anyName([](const QString& n) { return n.endsWith(QLatin1String(".xcodeproj")) || n.endsWith(QLatin1String(".xcworkspace")); }))
        found.insert(kIosNative);
    if (hasFile(dir, "Package.swift"))
        found.insert(kIosNative);
    if (anyName([](const QString& n) { return n.endsWith(QLatin1String(".swift")); }))
        found.insert(kIosNative);
    static const QStringList composeWords = {QStringLiteral("multiplatform"), QStringLiteral("compose"),
                                             QStringLiteral("jetbrains.compose")};
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".gradle.kts")) && fileContains(folder, name, composeWords)) {
            found.insert(kComposeMultiplatform);
            break;
        }
    }
    if (hasFile(dir, "go.mod"))
        found.insert(kBackendGo);
    if (hasFile(dir, "pyproject.toml") || hasFile(dir, "requirements.txt"))
        found.insert(kBackendPython);
    if (hasFile(dir, "package.json")) {
        found.insert(kWebFrontend);
        // The quotes make a word match a whole JSON string: "react" is not found in "react-dom"
        // alone.
        static const QStringList frameworks = {QStringLiteral("\"react\""), QStringLiteral("\"vite\""),
                                               QStringLiteral("\"next\""),  QStringLiteral("\"vue\""),
                                               QStringLiteral("\"svelte\""), QStringLiteral("@angular/core")};
        static const QStringList maps = {QStringLiteral("maplibre"), QStringLiteral("mapbox"), QStringLiteral("leaflet"),
                                         QStringLiteral("postgis"), QStringLiteral("geojson")};
        const QString packageFile = QStringLiteral("package.json");
        // Also taken when package.json cannot be read. The web front end signal is already in the
        // set and ranks higher, so this one shows in the returned list but does not change the
        // kind; WebLanding as the kind needs an index.html and no package.json.
        if (!fileContains(folder, packageFile, frameworks))
            found.insert(kWebLanding);
        if (fileContains(folder, packageFile, maps))
            found.insert(kMaps);
    }
    if (hasFile(dir, "index.html"))
        found.insert(kWebLanding);

    // A QSet iterates in no fixed order; sorting gives the same list for the same signals.
    std::vector<QString> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end());
    return {kindFromSignals(found), sorted};
}

} // namespace orvane
