#pragma once

#include "agents/catalogue/ClaudeSlashCommand.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// The slash commands Claude Code would accept in a chat, read from its command files, skills,
// settings and installed plugins: the chat's project folder and the folders above it up to
// the repository root, further folders the chat works in, the user's personal configuration
// folder and the enabled plugins. A name found twice keeps the one Claude Code would pick;
// what the settings turn "off" is left out.
//
// Every file here belongs to Claude Code and is only read. Nothing is reported: a missing or
// unreadable folder or file, or one that does not decode, is passed over. No state; every
// call reads the folders again. `commands` reads many files: any thread but the main one.
class SlashCommandCatalog final {
public:
    struct Roots {
        // The chat's working folder; absent when it has none.
        std::optional<QString> primaryProject;
        // Further folders the chat works in, in the caller's order; they give skills only.
        QStringList addedProjects;
        // Its Claude Code folder (".claude", or CLAUDE_CONFIG_DIR) holds the personal
        // commands, skills, settings and plugin record.
        QString homeDirectory;

        bool operator==(const Roots&) const = default;
    };

    // Ordered by source, then by name (the user's locale, letter case ignored, digit runs as
    // numbers).
    [[nodiscard]] static std::vector<ClaudeSlashCommand> commands(const Roots& roots);
    // The commands whose lowercased name contains `query` (all for an empty one): names that
    // start with it first, then by source, then by name. `query` is lower case (commandWord).
    [[nodiscard]] static std::vector<ClaudeSlashCommand> matching(const std::vector<ClaudeSlashCommand>& commands,
                                                                  const QString& query);
    // The lowercased word after a leading "/" while no white space follows it; nothing
    // otherwise. A lone "/" gives the empty word.
    [[nodiscard]] static std::optional<QString> commandWord(const QString& text);

    // The project folder, then each parent up to and including the first that holds a ".git"
    // entry (folder or file), or up to "/" when none does.
    [[nodiscard]] static QStringList folderChain(const QString& projectFolder);

    // Settings, plugin record and documents are small; anything larger is passed over.
    static constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;
};

} // namespace orvane
