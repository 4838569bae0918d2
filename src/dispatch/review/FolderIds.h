#pragma once

#include <QString>

#include <optional>

namespace orvane {

// A run or session id that came from the engine's files or the backlog, checked before it
// names a folder to read: a plain name (letters, digits, ".", "_", "-"; not "." or "..", not
// led by "-") of at most 255 bytes, the longest name a folder can have.
class FolderIds final {
public:
    static constexpr qsizetype kMaxNameBytes = 255;

    // Why the id cannot name a folder, in words for the log; none when it can.
    [[nodiscard]] static std::optional<QString> refusal(const QString& id);
    // The id when it can name a folder. Otherwise none, and a warning in the dispatch log
    // says which id (`what`, e.g. "run id") was refused and why, the id shown with its
    // control characters escaped and cut to 60 characters.
    [[nodiscard]] static std::optional<QString> checked(const QString& id, const char* what);
    // The id as the log shows it.
    [[nodiscard]] static QString shown(const QString& id);
};

} // namespace orvane
