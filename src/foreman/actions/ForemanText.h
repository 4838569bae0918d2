#pragma once

#include "model/chat/Attachment.h"
#include "model/chat/ConversationEntry.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// Small texts and tests the foreman's turn, routing and plans share. Pure; main thread.
class ForemanText final {
public:
    // What the foreman asks when it cannot place new work: nothing to work in, the one
    // resource to confirm, or the first eight resources to choose from.
    [[nodiscard]] static QString placementQuestion(const std::vector<Project>& projects);
    // The task's title or its folder's name and the phrase (trimmed, lower-case) contain one another.
    [[nodiscard]] static bool matchesPhrase(const BacklogTask& task, const QString& phrase);
    // The last user entry says exactly this and was written less than `seconds` before `now`.
    [[nodiscard]] static bool isRepeatOfLastUserMessage(const QString& text, const std::vector<ConversationEntry>& entries,
                                                        double seconds, const QDateTime& now);
    // The plain file names of image and file attachments stored directly in the attachments folder.
    [[nodiscard]] static QStringList attachmentFileNames(const std::vector<Attachment>& attachments);
    // The message opens by calling the foreman by name, within its first twelve characters.
    [[nodiscard]] static bool addressesForeman(const QString& text);
    // The message with a note for the foreman's model on what its attachments hold, or that
    // they could not be read.
    [[nodiscard]] static QString withAttachmentsNote(const QString& message, const std::optional<QString>& readText,
                                                     int count);
    // A short title from the first line of a free-text message; none when too short.
    [[nodiscard]] static std::optional<QString> shortTitle(const QString& text);
};

} // namespace orvane
