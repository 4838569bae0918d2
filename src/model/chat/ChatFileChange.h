#pragma once

#include "model/common/RawEnum.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace orvane {

enum class ChatFileChangeKind { Added, Modified, Deleted, Renamed, Copied, Untracked, Conflicted, TypeChanged, Unknown };

// One changed file of a folder the chat inspector shows. Identified by `path`; kept in
// memory only.
struct ChatFileChange {
    // As git prints it, relative to the repository.
    QString path;
    // For a rename or a copy, the path the file came from.
    std::optional<QString> previousPath;
    ChatFileChangeKind kind = ChatFileChangeKind::Unknown;
    // At least partly in the index.
    bool staged = false;
    // Line counts against the last commit; absent when git gives none for the file.
    std::optional<qint64> added;
    std::optional<qint64> removed;

    // The kind from git's two short-status letters (X the index, Y the work tree).
    [[nodiscard]] static ChatFileChangeKind kindFromStatus(QChar x, QChar y);
    // Staged when the index letter is neither a space nor "?".
    [[nodiscard]] static bool stagedFromStatus(QChar x);

    bool operator==(const ChatFileChange&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ChatFileChangeKind> {
    using E = orvane::ChatFileChangeKind;
    static constexpr std::array table{
        EnumEntry<E>{E::Added, "added"},         EnumEntry<E>{E::Modified, "modified"},
        EnumEntry<E>{E::Deleted, "deleted"},     EnumEntry<E>{E::Renamed, "renamed"},
        EnumEntry<E>{E::Copied, "copied"},       EnumEntry<E>{E::Untracked, "untracked"},
        EnumEntry<E>{E::Conflicted, "conflicted"}, EnumEntry<E>{E::TypeChanged, "typeChanged"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
