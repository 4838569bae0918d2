#pragma once

#include "model/chat/Attachment.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The text an agent is given for a user message: the folder-move note, the replacement
// preface, the typed text and the block of attached files, joined by blank lines. Pure.
class AgentText final {
public:
    // Whether the message replaces the previous one (the user took it back), told by a preface.
    enum class Preface { None, ReplacesPrevious };

    // `attachmentsFolder`: the state folder's "attachments" folder, where stored attachments
    // live. Empty parts are left out.
    [[nodiscard]] static QString compose(const std::optional<QString>& handoffNote, Preface preface,
                                         const QString& text, const std::vector<Attachment>& attachments,
                                         const QString& attachmentsFolder);

    // The attachment's line, or none. A stored file is named by its absolute path only when
    // its name is one plain file name that stays inside the folder (links resolved): a
    // restored or phone-sent attachment could otherwise point the agent at any file.
    [[nodiscard]] static std::optional<QString> attachmentLine(const Attachment& attachment,
                                                               const QString& attachmentsFolder);

    // The text without control characters, line or paragraph separators and invisible
    // characters (TypedText), so a name cannot forge lines of its own in the agent's text nor
    // hide words from the user.
    [[nodiscard]] static QString withoutControls(const QString& text);

    // The stored file's path inside the folder, or none when the name could leave it.
    [[nodiscard]] static std::optional<QString> storedPath(const QString& relativePath, const QString& attachmentsFolder);
};

} // namespace orvane
