#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneProjection.h"

#include "core/AppModel.h"
#include "persistence/ConversationStore.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/projection/LinkProjection.h"

#include <QPointer>

namespace orvane::app::phone {

void registerChatHistory(AppModel& model, MobileLink& link)
{
    const QPointer<AppModel> shared(&model);
    const QPointer<MobileLink> endpoint(&link);
    link.setOperation(QStringLiteral("chat.history"), [shared, endpoint](const std::optional<LinkJSON>& args,
                                                                         LinkSession& session,
                                                                         MobileLink::Answer answer) {
        if (!shared || !endpoint) {
            answer(std::unexpected(LinkProjection::stale()));
            return;
        }
        const LinkArguments arguments(args);
        const std::optional<QUuid> chatID = arguments.uuid("chatID");
        if (!chatID) {
            answer(std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("chatID")}));
            return;
        }
        if (!shared->conversations().chat(*chatID)) {
            answer(std::unexpected(LinkError{QStringLiteral("not_found"), QStringLiteral("chat")}));
            return;
        }
        LinkProjection current = session.projection() ? *session.projection()
                                                       : project(*shared, *endpoint, session, endpoint->desktop());
        LinkProjection page;
        const HistoryPageDTO records = historyPage(*shared, chatsOfPhones(*endpoint), tasksOfPhones(*endpoint), *chatID,
                                                   arguments.uuid("before"), arguments.integer("limit"), page);
        current.merge(page);
        session.setProjection(std::move(current));
        // The next publish replaces the projection whole: the page's ids are kept apart.
        session.rememberPage(page);
        answer(QJsonValue(records.toJson()));
    });
}

} // namespace orvane::app::phone
