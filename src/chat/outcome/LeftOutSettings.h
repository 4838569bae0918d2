#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
struct CommandResult;

// What the chat's Claude Code was started without: the project's settings, skills and tool
// servers where a confined agent may have written them and the user has not taken them as they
// are, as the engine's note on the chat's instance says. Taking them is the engine's
// ("claude-sources.sh take FOLDER"): the note goes and the next Claude Code started there
// reads them again. Main thread.
struct LeftOutSettings {
    // The project folder the engine's instance runs in: the one the take acts on.
    QString folder;
    // The files the note names, in its order (none when it names none the way it should).
    QStringList files;
    // The note itself, as read: a note taken stays taken until the engine writes another.
    QString note;

    // None while the chat's instance has no such note (or the chat has no instance).
    [[nodiscard]] static std::optional<LeftOutSettings> ofChat(ChatModel& model, const std::optional<QUuid>& chatID);
    // The files of "… is not what you took (A, B), and nothing …" (an older engine's "… a Codex
    // turn changed A, B, and nothing …"); a note worded otherwise gives those of Claude Code's
    // project files it names.
    [[nodiscard]] static QStringList filesNamed(const QString& note);
    // None when the take went through, else the text to show.
    [[nodiscard]] static std::optional<QString> takeProblem(const CommandResult& result);

    bool operator==(const LeftOutSettings&) const = default;
};

} // namespace orvane
