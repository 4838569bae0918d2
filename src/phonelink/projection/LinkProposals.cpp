/*
 * Builds the confirm and decline buttons of a proposal and enters their handlers under matching
 * ids. Both buttons are returned even when a handler is empty; such a button is shown without an
 * entry in the action table.
 */
#include "phonelink/projection/LinkProposals.h"

#include "model/common/UiText.h"
#include "phone/ActionDTO.h"

namespace orvane {

namespace {

QString proposalKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString LinkProposals::confirmID(const QUuid& proposalID)
{
    return QStringLiteral("proposal.yes:") + proposalKey(proposalID);
}

QString LinkProposals::declineID(const QUuid& proposalID)
{
    return QStringLiteral("proposal.no:") + proposalKey(proposalID);
}

QJsonArray LinkProposals::actions(const QUuid& proposalID, LinkProjection& into, LinkProjection::Handler confirm,
                                  LinkProjection::Handler decline)
{
    ActionDTO yes;
    yes.id = confirmID(proposalID);
    yes.label = uiText("Yes, do it");
    yes.style = QStringLiteral("primary");
    yes.kind = QStringLiteral("invoke");
    ActionDTO no;
    no.id = declineID(proposalID);
    no.label = uiText("Not now");
    no.style = QStringLiteral("secondary");
    no.kind = QStringLiteral("invoke");
    // An empty handler must stay out of the table, since calling an empty std::function throws.
    if (confirm)
        into.offer(yes, std::move(confirm));
    if (decline)
        into.offer(no, std::move(decline));
    return {yes.toJson(), no.toJson()};
}

} // namespace orvane
