#pragma once

#include <QString>

namespace orvane {

// Where work copies and automation job folders live, and the words folder and branch names
// are made of.
class WorkCopies final {
public:
    // Persistence::copiesRoot(). Nothing is created.
    [[nodiscard]] static QString root();

    // A file-name-safe word: ASCII letters, digits, "_" and "." kept (case kept), every run
    // of other characters one "-", "-" and "." trimmed at both ends, "repo" when empty,
    // at most 40 characters.
    [[nodiscard]] static QString slug(const QString& name);

    // A short branch- and file-name-safe word: folded to lower case without diacritics,
    // transliterated to Latin, ASCII letters and digits kept, other runs one "-", "run"
    // when empty, at most 32 characters with no "-" at either end.
    [[nodiscard]] static QString branchSlug(const QString& name);
};

} // namespace orvane
