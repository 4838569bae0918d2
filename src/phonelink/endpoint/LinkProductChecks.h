#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What a product named or a folder given from the phone must pass before it reaches the
// stores. Reads the file system (a few stat calls), nothing else.
class LinkProductChecks final {
public:
    // Longer names from the phone are refused, not cut.
    static constexpr qsizetype kNameLimit = 200;
    static constexpr qsizetype kBriefLimit = 4000;

    // Trimmed of white space and line breaks; none when nothing is left or it is too long.
    [[nodiscard]] static std::optional<QString> name(const QString& text);

    // The folder's resolved path (links resolved, "." and ".." gone) when `path` names an
    // existing folder strictly inside the resolved `home`; none for the home itself, a file,
    // a missing path, or a link inside the home that leads out of it. Also none inside
    // `privateFolders` (the application's and the engine's state, the agents' own settings)
    // and inside any hidden folder of the home: a phone adds work folders, never those.
    [[nodiscard]] static std::optional<QString> homeFolderPath(const QString& path, const QString& home,
                                                               const QStringList& privateFolders = {});

    // Equal ignoring letter case and diacritics (no locale): "Äpp" is "app".
    [[nodiscard]] static bool sameName(const QString& a, const QString& b);
};

} // namespace orvane
