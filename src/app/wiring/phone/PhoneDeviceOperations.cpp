/*
 * Stores what a phone registers about itself and applies the model and effort it picks. The two
 * registrations write to the device record of the phone behind the session, so a session without a
 * device id is refused; a pick goes through RunChoiceSettings to one chat or, when no chat is
 * named, to the defaults. Tokens and picks are checked before the first write, and each handler
 * gives its answer before it returns.
 */
#include "app/wiring/phone/PhoneDeviceOperations.h"

#include "chat/controls/RunTitles.h"
#include "core/AppModel.h"
#include "core/RunChoiceSettings.h"
#include "model/common/RawEnum.h"
#include "persistence/ConversationStore.h"
#include "phonelink/LinkComposerOptions.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkDeviceTokens.h"
#include "phonelink/endpoint/LinkRefusals.h"
#include "phonelink/projection/LinkProjection.h"

namespace orvane::app::phone {
namespace {

using Answer = MobileLink::Answer;
using Args = std::optional<LinkJSON>;

void answerDeviceEmpty(const Answer& answer)
{
    answer(QJsonValue(LinkEnvelope::empty()));
}

// Returns void so that a handler can refuse and leave in one statement, `return
// refuseDevice(...)`.
void refuseDevice(const Answer& answer, LinkError error)
{
    answer(std::unexpected(std::move(error)));
}

void registerPush(MobileLink& link, LinkSession& session, const Args& args, const Answer& answer)
{
    const std::optional<QString> device = session.deviceID();
    if (!device)
        return refuseDevice(answer, LinkRefusals::badRequest(QStringLiteral("device")));
    const LinkArguments arguments(args);
    // Checked before anything is written: a malformed token stores nothing of the request.
    const auto token = LinkDeviceTokens::pushToken(arguments.text("token").value_or(QString()));
    if (!token)
        return refuseDevice(answer, LinkRefusals::badRequest(QStringLiteral("token")));
    LinkDevices& devices = link.devices();
    devices.setPushToken(token, LinkDeviceTokens::environment(arguments.text("environment")), *device);
    // A request with neither field leaves the stored seal and kinds alone, so a phone can renew
    // its token without sending them again.
    if (arguments.value("seal") || arguments.value("kinds")) {
        const auto sealText = arguments.text("seal");
        const std::optional<QString> seal = sealText ? LinkDeviceTokens::seal(*sealText) : std::nullopt;
        // A list that was not sent stays nullopt, while an empty list is passed on as an empty
        // list; the two are kept apart.
        const auto kinds = arguments.textList("kinds");
        // Both replace what was stored: kinds sent without a seal clear the seal.
        devices.setSeal(seal, kinds ? std::optional<QStringList>(LinkDeviceTokens::pushKinds(*kinds)) : std::nullopt,
                        *device);
    }
    answerDeviceEmpty(answer);
}

void registerActivity(MobileLink& link, LinkSession& session, const Args& args, const Answer& answer)
{
    const std::optional<QString> device = session.deviceID();
    if (!device)
        return refuseDevice(answer, LinkRefusals::badRequest(QStringLiteral("device")));
    const LinkArguments arguments(args);
    // The flag says which of the phone's activity tokens is meant. Any other kind, or none, counts
    // as not "start".
    const bool start = arguments.text("kind") == QLatin1StringView("start");
    const QString text = arguments.text("token").value_or(QString());
    LinkDevices& devices = link.devices();
    // A missing or empty token is a request to forget the stored one and succeeds. It has to be
    // tested before the format check: kind "start" without a token clears the start token and
    // answers with an empty object.
    if (text.isEmpty()) {
        devices.setActivityToken(std::nullopt, start, *device);
        return answerDeviceEmpty(answer);
    }
    const auto token = LinkDeviceTokens::activityToken(text);
    if (!token)
        return refuseDevice(answer, LinkRefusals::badRequest(QStringLiteral("token")));
    devices.setActivityToken(token, start, *device);
    // The environment follows the phone's latest word; a phone without a push token keeps none.
    if (const auto environment = arguments.text("environment")) {
        // setPushToken takes token and environment together, so the stored token is read back and
        // written again unchanged. A device without a record is skipped.
        if (const PairedDevice* paired = devices.device(*device))
            devices.setPushToken(paired->pushToken, LinkDeviceTokens::environment(environment), *device);
    }
    answerDeviceEmpty(answer);
}

// Writes one pick and returns nothing on success, or an error for a group it does not know. It
// does not ask whether the composer offers the value; setRunChoice must have done so.
std::optional<LinkError> applyRunChoice(AppModel& model, const QString& group, const QString& value,
                                        const std::optional<QUuid>& chatID)
{
    RunChoiceSettings choices(model);
    if (group == QLatin1StringView("claudeModel")) {
        // The levels are those of the model just picked, not of the one set until now. They are
        // copied because the catalogue gives a vector and the setter takes a QList.
        const std::vector<ClaudeEffortChoice> levels = model.claudeModels().effortLevels(value);
        choices.setClaudeModel(chatID, ClaudeModelChoice{value}, QList<ClaudeEffortChoice>(levels.begin(), levels.end()));
    } else if (group == QLatin1StringView("claudeEffort")) {
        // The text is turned into the enum's value; one the enum does not know changes nothing.
        if (const auto effort = enumFromRaw<ClaudeEffortChoice>(value))
            choices.setClaudeEffort(chatID, *effort);
    } else if (group == QLatin1StringView("codexModel")) {
        const std::vector<CodexEffortChoice> levels = model.codexModels().levels(value);
        choices.setCodexModel(chatID, value, QList<CodexEffortChoice>(levels.begin(), levels.end()));
    } else if (group == QLatin1StringView("codexEffort")) {
        if (const auto effort = enumFromRaw<CodexEffortChoice>(value))
            choices.setCodexEffort(chatID, *effort);
    } else {
        return LinkError{QStringLiteral("unknown_operation"), group};
    }
    return std::nullopt;
}

void setRunChoice(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto group = arguments.text("group");
    const auto value = arguments.text("value");
    if (!group || !value)
        return refuseDevice(answer, LinkRefusals::badRequest(QStringLiteral("group, value")));
    const std::optional<QUuid> chatID = arguments.uuid("chat");
    // A chat that was named must exist, or the pick would be stored for a chat nobody has. With no
    // chat named, the pick is meant for the defaults.
    if (chatID && !model.conversations().chat(*chatID))
        return refuseDevice(answer, LinkRefusals::notFound(QStringLiteral("chat")));
    // Only what the composer offers now, exactly as written: a pick from options that have
    // gone since the phone was shown them changes nothing.
    const ComposerOptionsDTO offered = LinkComposerOptions::of(model.settings().chatMode, RunTitles::of(model, chatID));
    // The options were built for this same chat and the current chat mode, so a value offered in
    // one chat may be refused in another.
    if (!offered.offers(*group, *value))
        return refuseDevice(answer, LinkProjection::stale());
    if (const auto refused = applyRunChoice(model, *group, *value, chatID))
        return refuseDevice(answer, *refused);
    // Comes after the write, so that what is published already shows the new choice, and is
    // skipped for a refused pick.
    link.publishAll();
    answerDeviceEmpty(answer);
}

} // namespace

void registerDeviceOperations(AppModel& model, MobileLink& link)
{
    // The handlers copy these plain pointers, so the model must live as long as the operations can
    // be called.
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    link.setOperation(QStringLiteral("push.register"), [endpoint](const Args& args, LinkSession& session, Answer answer) {
        registerPush(*endpoint, session, args, answer);
    });
    link.setOperation(QStringLiteral("activity.register"),
                      [endpoint](const Args& args, LinkSession& session, Answer answer) {
                          registerActivity(*endpoint, session, args, answer);
                      });
    link.setOperation(QStringLiteral("settings.set"), [shared, endpoint](const Args& args, LinkSession&, Answer answer) {
        setRunChoice(*shared, *endpoint, args, answer);
    });
}

} // namespace orvane::app::phone
