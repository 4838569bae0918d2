#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace orvane {

// One installed skill that fits the product's repository, and why.
struct SkillFit {
    QString skill;
    // Already in the interface language.
    QString because;
    // One of the looks, of which only one can be right: the user decides.
    bool needsHisChoice = false;

    bool operator==(const SkillFit&) const = default;
};

// Which of the installed skills fit a repository, read off a few facts of its files. It
// installs nothing and names only skills that are installed. Pure functions over the disk and
// the interface language: safe from any thread (the folder walk belongs off the main one).
class SkillLibrary final {
public:
    struct RepoFacts {
        bool appleCode = false;
        bool macApp = false;
        bool webUI = false;
        bool prose = false;

        bool operator==(const RepoFacts&) const = default;
    };

    // Dependency and build-output folders, never entered (exact names).
    static const std::array<const char*, 12> kSkippedFolders;
    // The alternative looks, in the order they are offered.
    static const std::array<const char*, 3> kLooks;
    static constexpr int kEntryLimit = 4000;

    // The names of the entries under `folder`, files and folders alike, in the order the walk
    // meets them, at most `limit`; hidden and skipped folders are neither listed nor entered.
    // Empty for a folder that cannot be read.
    [[nodiscard]] static QStringList fileNames(const QString& folder, int limit);
    // A top-level Xcode project of the folder builds for macOS.
    [[nodiscard]] static bool isMacApp(const QString& folder);
    [[nodiscard]] static RepoFacts facts(const QString& folder);
    // `installed`: the skills that load in the product's folder; `usedHere`: those of them
    // its own sessions used.
    [[nodiscard]] static std::vector<SkillFit> fits(const RepoFacts& facts, const QSet<QString>& installed,
                                                    const QSet<QString>& usedHere);
};

} // namespace orvane
