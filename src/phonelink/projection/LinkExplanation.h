#pragma once

#include "chat/explain/ExplainRowState.h"
#include "model/product/ExplainProfile.h"
#include "phone/ExplanationDTO.h"
#include "phonelink/projection/LinkProjection.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// The phone's record of the plain-words explanation of a foreman's answer, built from the
// state the desktop's explanation row reads: its texts and at most one button, the one that
// asks for the next depth. The handler behind the button comes from the caller. Main thread.
class LinkExplanation final {
public:
    // The handler that asks for the answer's explanation at `depth`.
    using Request = std::function<LinkProjection::Handler(ExplainProfile depth)>;

    // Nothing when the answer cannot be explained and nothing was written of it; no button
    // when it cannot be explained now, when `archived`, or once both depths are written.
    [[nodiscard]] static std::optional<ExplanationDTO> record(const QUuid& entryID, const ExplainState& state,
                                                              bool archived, LinkProjection& into,
                                                              const Request& request);

    [[nodiscard]] static QString actionID(ExplainProfile depth, const QUuid& entryID);
};

} // namespace orvane
