#pragma once

#include "agents/codex/CodexModelCatalog.h"
#include "model/chat/Chat.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunChoices.h"
#include "model/work/DirtyTreeChoice.h"

#include <QString>

#include <map>
#include <optional>

namespace orvane {

// The SUPERVISOR_ variables that tell the engine a chat session's agent settings: models,
// efforts, collaboration mode, report language, and whether nobody is watching. The same
// rules serve the relay of a message and the start of a session, and both tell the engine which
// engine the application ships (an older one holds the work). Pure; any thread.
class SessionEnvironment final {
public:
    using Variables = std::map<QString, QString>;

    enum class Unattended { No, Yes };

    struct Inputs {
        AppSettings settings;
        ClaudeModelCatalog claudeModels;
        CodexModelCatalog codexModels;
        // The two-letter code of the interface language made active at launch ("en" until one is).
        QString activeLanguageCode = QStringLiteral("en");
        // The version of the engine the application ships; none for a development engine.
        std::optional<QString> shippedEngineVersion = std::nullopt;
    };

    // Unattended for the chat of an automation run; not for any other chat, nor for one
    // that is no longer stored.
    [[nodiscard]] static Unattended unattendedFor(const std::optional<Chat>& chat)
    {
        return chat && chat->isAutomationChat() ? Unattended::Yes : Unattended::No;
    }

    [[nodiscard]] static Variables build(const RunChoices& choices, Unattended unattended, const Inputs& inputs);

    // The relay's extra environment: the session variables, with the automation run's own
    // variables winning where both name one.
    [[nodiscard]] static Variables forRelay(const RunChoices& choices, Unattended unattended, const Inputs& inputs,
                                            const Variables& runEnvironment);

    // The start command's variables, each group over the ones before it: the two context
    // files, the handshake wait, the session variables, the uncommitted-changes answer, the
    // unattended mark, the run's own variables, and the screen-answer wait last.
    [[nodiscard]] static Variables forStart(const QString& contextFile, const QString& extraFoldersFile,
                                            const RunChoices& choices, Unattended unattended, const Inputs& inputs,
                                            const std::optional<DirtyTreeChoice>& dirtyAnswer,
                                            const Variables& runEnvironment);

    // Later maps win: every entry of `over` replaces the one of the same name in `base`.
    static void overlay(Variables& base, const Variables& over);
};

} // namespace orvane
