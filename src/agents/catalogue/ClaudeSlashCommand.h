#pragma once

#include <QString>

namespace orvane {

// Where a slash command was found; the raw values are also its order in lists.
enum class ClaudeSlashCommandSource { Project = 0, AddedFolder = 1, Personal = 2, Plugin = 3 };

// One command Claude Code would accept after "/" in a chat: a command file, a skill or a
// plugin's command ("plugin:command").
struct ClaudeSlashCommand {
    QString name;
    QString description; // one line for the menu
    QString argumentHint;
    ClaudeSlashCommandSource source = ClaudeSlashCommandSource::Project;

    [[nodiscard]] QString id() const { return name.toLower(); }

    bool operator==(const ClaudeSlashCommand&) const = default;
};

} // namespace orvane
