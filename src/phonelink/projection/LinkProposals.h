#pragma once

#include "phonelink/projection/LinkProjection.h"

#include <QJsonArray>
#include <QString>
#include <QUuid>

namespace orvane {

// The two buttons under the foreman's entry that asks to confirm a proposal: do it, or not
// now. The handlers come from the caller, which checks when they run that the proposal still
// waits on that entry. Main thread only.
class LinkProposals final {
public:
    // "Yes, do it" then "Not now", their handlers entered in `into`.
    [[nodiscard]] static QJsonArray actions(const QUuid& proposalID, LinkProjection& into,
                                            LinkProjection::Handler confirm, LinkProjection::Handler decline);

    [[nodiscard]] static QString confirmID(const QUuid& proposalID);
    [[nodiscard]] static QString declineID(const QUuid& proposalID);
};

} // namespace orvane
