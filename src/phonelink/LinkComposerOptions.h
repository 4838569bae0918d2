#pragma once

#include "chat/controls/RunTitles.h"
#include "phonelink/ComposerOptionsDTO.h"

namespace orvane {

// The run choices the phone's composer offers for a chat (or for new chats), built from the
// stored choices and the two model catalogues. Pure; texts in the interface language.
class LinkComposerOptions final {
public:
    [[nodiscard]] static ComposerOptionsDTO of(ChatEngineMode mode, const RunTitles::Inputs& in);

    [[nodiscard]] static OptionGroupDTO claudeModelGroup(const RunTitles::Inputs& in);
    // None for a known model without a depth setting.
    [[nodiscard]] static std::optional<OptionGroupDTO> claudeEffortGroup(const RunTitles::Inputs& in);
    [[nodiscard]] static OptionGroupDTO codexModelGroup(const RunTitles::Inputs& in);
    [[nodiscard]] static OptionGroupDTO codexEffortGroup(const RunTitles::Inputs& in);
    [[nodiscard]] static QList<RunPartDTO> summary(ChatEngineMode mode, const RunTitles::Inputs& in);
};

} // namespace orvane
