#pragma once

#include "engine/files/LookResult.h"
#include "engine/process/CommandResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What the one-shot agent calls send and read. Pure; any thread.
class OneShotReadings final {
public:
    // Reads Claude Code's stream-json output.
    [[nodiscard]] static LookAnswer lookAnswerText(const QString& output);
    // The first non-empty line, cut to 200 characters and "…".
    [[nodiscard]] static QString clipFirstLine(const QString& text);
    // The prompt readAttachments sends; none when no name is kept.
    [[nodiscard]] static std::optional<QString> attachmentsPrompt(const QStringList& names, const QString& message);
    // How a finished look run reads (the folder checks done).
    [[nodiscard]] static LookResult lookResult(const CommandResult& result);
    // A remote address without the password or token of its user part ("https://u:t@host/x"
    // gives "https://host/x"); an ssh user name stays.
    [[nodiscard]] static QString withoutCredentials(const QString& address);
};

} // namespace orvane
