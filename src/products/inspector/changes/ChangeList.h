#pragma once

#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorSnapshot.h"
#include "model/chat/ChatProjectInspection.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What the inspector's "Changes" section and its diff viewer show, worked out from the last
// inspection as plain values: the section is drawn from them and redrawn only when one
// changes, and the caps hold however many files a folder has changed.
class ChangeList final {
public:
    // At most this many rows per project; the rest is counted, not shown.
    static constexpr int kRowsShown = 20;

    enum class Tone { Green, Amber, Red, Muted };
    enum class Glyph { Plus, Pencil, Minus, Arrow, Copies, Warning, Dot };

    // One project's block: the inspection, whether it gets a header (only when several
    // projects have changes), its first rows in the inspection's order and how many files
    // are left out.
    struct Block {
        ChatProjectInspection project;
        bool header = false;
        std::vector<ChatFileChange> rows;
        qsizetype hidden = 0;
        bool operator==(const Block&) const = default;
    };

    [[nodiscard]] static std::vector<Block> blocks(const ChatInspectorSnapshot& snapshot);
    [[nodiscard]] static qsizetype total(const ChatInspectorSnapshot& snapshot);

    [[nodiscard]] static QString kindLabel(ChatFileChangeKind kind);
    [[nodiscard]] static Tone kindTone(ChatFileChangeKind kind);
    [[nodiscard]] static Glyph kindGlyph(ChatFileChangeKind kind);

    // "%lld more files" for the files a block leaves out.
    [[nodiscard]] static QString moreFiles(qsizetype hidden);

    // The last part of the path, and the folders before it ("Project root" for none).
    [[nodiscard]] static QString fileName(const QString& path);
    [[nodiscard]] static QString folderText(const QString& path);

    // The counts a row shows: only those above 0, "+3" and "−2" (U+2212).
    [[nodiscard]] static std::optional<QString> rowAdded(const ChatFileChange& change);
    [[nodiscard]] static std::optional<QString> rowRemoved(const ChatFileChange& change);
    // A row names the kind only when it has no counts at all.
    [[nodiscard]] static bool rowShowsKind(const ChatFileChange& change);
    // The counts the viewer shows: whenever they are known, 0 included.
    [[nodiscard]] static std::optional<QString> viewerAdded(const ChatFileChange& change);
    [[nodiscard]] static std::optional<QString> viewerRemoved(const ChatFileChange& change);

    // The file on disk. The inspection lists paths from the repository's top folder (the
    // nearest folder at or above the project folder that holds ".git"), else from the project
    // folder; empty when the path would lead outside that folder.
    [[nodiscard]] static QString absolutePath(const QString& projectFolder, const QString& path);

    [[nodiscard]] static QString noDiffText();
    // Under a diff that is not whole.
    [[nodiscard]] static QString cutText();
};

} // namespace orvane
