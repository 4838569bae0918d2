#pragma once

#include "model/pipeline/PipelineRegistry.h"

#include <QString>

#include <optional>

namespace orvane {

class PipelineChatSessions;

// What the editing chat panel asks of the model: the chats, the module registry and the wish a
// new pipeline was created with. Main thread only.
class PipelineChatPanelServices {
public:
    virtual ~PipelineChatPanelServices() = default;

    [[nodiscard]] virtual PipelineChatSessions& chatSessions() = 0;
    // The registry as last loaded; none before that.
    [[nodiscard]] virtual const PipelineRegistry* pipelineRegistry() const = 0;
    // Removes the wish left for that pipeline and hands it over; none when there was none.
    [[nodiscard]] virtual std::optional<QString> takePendingRequest(const QString& pipelineID) = 0;
};

} // namespace orvane
