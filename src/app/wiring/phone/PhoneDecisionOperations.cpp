/*
 * Carries the phone's answers to a report's questions to the decision desk, and builds the record
 * of those questions. The two halves meet in the desk's logs: decisionsDTO gets the reference for
 * a report there, and decide turns a reference back into the report's path. The desk is looked up
 * anew for each request through the shared reach, because it may not exist yet or may be gone.
 */
#include "app/wiring/phone/PhoneDecisionOperations.h"

#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "decisions/DecisionAnswerLog.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionSending.h"
#include "decisions/DecisionSet.h"
#include "decisions/DecisionSubmission.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"

namespace orvane::app::phone {

namespace {

void decide(MobileLink& link, const std::shared_ptr<PhoneAreaReach>& reach, const std::optional<LinkJSON>& args,
            LinkSession& session, MobileLink::Answer answer)
{
    // Parsed before the desk is looked up, so a malformed request gets its own error even while
    // the application is starting.
    const auto request = LinkDecisionRequest::fromArguments(args ? args->value() : QJsonValue());
    if (!request) {
        answer(std::unexpected(request.error()));
        return;
    }
    // A missing reach and a reach whose desk is gone are treated alike.
    DecisionDesk* desk = reach ? reach->decisions.data() : nullptr;
    if (!desk) {
        answer(std::unexpected(LinkError{QStringLiteral("failed"), QStringLiteral("Orvane is starting.")}));
        return;
    }
    const std::optional<QString> report = desk->logs().logForReference(request->ref);
    if (!report) {
        answer(std::unexpected(LinkProjection::stale()));
        return;
    }
    DecisionSending::Request sending;
    sending.reportPath = *report;
    sending.answers = request->answers;
    sending.revision = request->revision;
    sending.basedOn = request->basedOn;
    sending.id = request->submissionID;
    // A session without a device id still submits; its answers are put down to "phone".
    sending.device = session.deviceID().value_or(QStringLiteral("phone"));
    const auto submitted = desk->sending().submit(sending);
    if (!submitted) {
        answer(std::unexpected(LinkDecisionRequest::errorOf(submitted.error())));
        return;
    }
    // The report and the chat the answers went to are shown anew before the answer.
    link.publishAll();
    answer(QJsonValue(DecisionSentDTO::of(*submitted).toJson()));
}

} // namespace

void registerDecisionOperations(MobileLink& link, std::shared_ptr<PhoneAreaReach> reach)
{
    MobileLink* endpoint = &link;
    // The handler's copy of `reach` keeps it alive for as long as the operation is registered.
    link.setOperation(QStringLiteral("report.decide"),
                      [endpoint, reach](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          decide(*endpoint, reach, args, session, std::move(answer));
                      });
}

std::optional<DecisionsDTO> decisionsDTO(DecisionDesk& desk, const QString& reportPath,
                                         const std::optional<QByteArray>& decisionsBytes)
{
    if (!decisionsBytes)
        return std::nullopt;
    const auto set = DecisionSet::parse(*decisionsBytes);
    if (!set)
        return std::nullopt;
    // Reached only once the file has parsed, so a refused file gets no reference. The log is a
    // local, so its address is good for the call to DecisionsDTO::of and no longer.
    const DecisionAnswerLog log = desk.logs().answerLog(reportPath);
    const QString ref = desk.logs().reloadLog(reportPath);
    return DecisionsDTO::of(ref, *set, &log);
}

} // namespace orvane::app::phone
