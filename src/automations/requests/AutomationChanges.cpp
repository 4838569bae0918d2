/*
 * Answers two agent requests about a product's automations: one lists them as JSON, the other
 * replaces the brief of one found by name. Both work on the store handed out by the neighbours,
 * and the listing builds each entry with the same summary method. An update runs in a fixed order:
 * check the request, find exactly one match, write, read back, and only then tell the chat and
 * post a toast. If the read-back does not show the new brief, the old values are written back and
 * the reply is a refusal.
 */
#include "automations/requests/AutomationChanges.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"

#include <QJsonArray>

namespace orvane {

namespace {

// A missing key or a value of another type gives the empty string, which update refuses as an
// empty brief. Trimming makes a brief of blanks count as empty too, and keeps a trailing line
// break from looking like a change.
QString changeString(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1StringView(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

// Uses the same cleaning as creation, so a request for "Daily", a tab and "check" finds the
// automation stored as "Daily check".
QString changeName(const QJsonObject& request)
{
    const QJsonValue value = request.value(QStringLiteral("name"));
    return value.isString() ? AutomationCreation::oneLineName(value.toString()) : QString();
}

QString nameOf(const Automation& automation)
{
    return automation.name;
}

QString briefOf(const Automation& automation)
{
    return automation.brief;
}

int revisionOf(const Automation& automation)
{
    return automation.briefRevision;
}

} // namespace

// "paused" and "lastRun" are left out when there is nothing to report, so a reader must expect the
// keys to be absent rather than null.
QJsonObject AutomationChanges::summary(const Automation& automation, const AutomationStore& store,
                                       const AutomationCreationNeighbours& neighbours)
{
    // An automation with no stored work mode is reported as "branch".
    const auto mode = automation.workMode.value_or(AutomationWorkMode::Branch);
    QJsonObject o{{QStringLiteral("name"), nameOf(automation)},
                  {QStringLiteral("when"), neighbours.triggerText(automation.trigger)},
                  {QStringLiteral("on"), automation.enabled},
                  {QStringLiteral("mode"), mode == AutomationWorkMode::Job         ? QStringLiteral("job")
                                           : mode == AutomationWorkMode::CheckOnly ? QStringLiteral("check")
                                                                                   : QStringLiteral("branch")},
                  {QStringLiteral("revision"), revisionOf(automation)}};
    if (automation.pausedReason)
        o.insert(QStringLiteral("paused"), *automation.pausedReason);
    std::optional<QDateTime> latest;
    // Keeps the greatest creation time instead of relying on the order of the runs: 09:00, 11:00,
    // 10:00 gives 11:00.
    for (const AutomationRun& run : store.runs()) {
        if (run.automationID == automation.id && (!latest || run.createdAt > *latest))
            latest = run.createdAt;
    }
    if (latest)
        o.insert(QStringLiteral("lastRun"), latest->toSecsSinceEpoch());
    return o;
}

// A product without automations still answers "ok", with an empty array.
QJsonObject AutomationChanges::list(const Product& product, AutomationCreationNeighbours& neighbours)
{
    const AutomationStore& store = neighbours.automations();
    QJsonArray automations;
    for (const Automation& automation : store.automations()) {
        if (automation.productID == product.id)
            automations.append(summary(automation, store, neighbours));
    }
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("product"), product.name},
                       {QStringLiteral("automations"), automations}};
}

QJsonObject AutomationChanges::update(const QJsonObject& request, const Chat& chat, const Product& product,
                                      AutomationCreationNeighbours& neighbours)
{
    // Comes before the request is read, so an automation's run cannot rewrite a brief, its own
    // included.
    if (chat.isAutomationChat())
        return AutomationCreation::refusal(
            uiText("An automation's own run does not change automations. Ask him in one of his chats."));
    const QString name = changeName(request);
    const QString brief = changeString(request, "brief");
    if (name.isEmpty())
        return AutomationCreation::refusal(QStringLiteral("--name: which automation"));
    if (brief.isEmpty() || UserCharacters::exceeds(brief, AutomationCreation::kBriefLimit))
        return AutomationCreation::refusal(QStringLiteral("--brief-file: the brief is empty or longer than 20000 characters"));

    AutomationStore& store = neighbours.automations();
    // Collects every hit instead of stopping at the first, so that a doubled name is noticed
    // below. Case is ignored: "Nightly" and "nightly" are two hits for either spelling.
    std::vector<Automation> matches;
    for (const Automation& automation : store.automations()) {
        // The stored name on one line too: one made elsewhere may hold runs of blanks or a tab.
        if (automation.productID == product.id
            && AutomationCreation::oneLineName(nameOf(automation)).compare(name, Qt::CaseInsensitive) == 0)
            matches.push_back(automation);
    }
    if (matches.empty())
        return AutomationCreation::refusal(uiText("“%@” has no automation called “%@”.", {product.name, name}));
    if (matches.size() > 1)
        return AutomationCreation::refusal(
            uiText("“%@” has more than one automation called “%@”; rename one in Orvane first.", {product.name, name}));

    // A copy of the state before the write; the rollback below takes its values from it.
    const Automation before = matches.front();
    const QString notSaved = uiText("The new brief could not be saved. Nothing was changed.");
    // The same text makes no new revision: 4 stays 4, and the automation is not switched off.
    // Unsaved changes in the store are saved first, because "ok" would otherwise confirm a brief
    // that is only in memory.
    if (briefOf(before) == brief) {
        if (store.automationsUnsaved() && !store.saveAutomations())
            return AutomationCreation::refusal(notSaved);
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("name"), nameOf(before)},
                           {QStringLiteral("revision"), revisionOf(before)},
                           {QStringLiteral("changed"), false}};
    }

    // Read once for both the write and the rollback: from 3, the write stores 4 in both revision
    // fields, and the rollback puts 3 back as the brief's revision.
    const int revision = revisionOf(before);
    // An agent's new brief for an automation that reads beyond the product or uses tools
    // without asking does not run unattended before the user has seen it.
    const bool waits = AutomationCreation::needsApproval(before, neighbours.productFolders(product));
    const bool written = store.updateAutomation(before.id, [&](Automation& stored) {
        stored.brief = brief;
        stored.briefRevision = revision + 1;
        // The next run waits for the user to read it, as after the editor's own change.
        stored.agentBriefRevision = revision + 1;
        // Applies again to each changed brief, even if the user turned the automation on after an
        // earlier one. Without waits the on/off state is not touched, so an automation the user
        // switched off stays off.
        if (waits) {
            stored.enabled = false;
            stored.pausedReason = AutomationCreation::approvalReason();
        }
    });
    // Success takes three things: the store reports the write, the automation is still there, and
    // its brief reads back equal to the new one.
    const std::optional<Automation> after = store.automation(before.id);
    if (!written || !after || briefOf(*after) != brief) {
        // Put the old brief back, so a failed write leaves the automation as it was.
        store.updateAutomation(before.id, [&](Automation& stored) {
            // Covers each field the write may have set, including the on/off state and pause
            // reason that change only when it waits.
            stored.brief = briefOf(before);
            stored.briefRevision = revision;
            stored.agentBriefRevision = before.agentBriefRevision;
            stored.enabled = before.enabled;
            stored.pausedReason = before.pausedReason;
        });
        return AutomationCreation::refusal(notSaved);
    }

    const QString version = QString::number(revisionOf(*after));
    const QString note = uiText("Automation “%@”: its brief was changed in this chat (version %@). The next run follows it; "
                                "a run already under way keeps the old one.",
                                {nameOf(*after), version});
    neighbours.noteInChat(note, product.id, chat.id);
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    toast.text = waits ? note + u' '
                             + uiText("It reads folders outside the product or uses tools without asking, so it is off "
                                      "until you turn it on again.")
                       : note;
    // The version is part of the key, so versions 4 and 5 of one automation give different keys.
    toast.key = QStringLiteral("automation-updated-") + after->id.toString(QUuid::WithoutBraces).toUpper() + u'-' + version;
    ToastAction open;
    open.title = uiText("Open");
    open.primary = true;
    const QUuid automationID = after->id;
    // The id is captured by value because the local copy is gone when the button is pressed; the
    // neighbours are captured by reference and must still exist then.
    open.perform = [&neighbours, automationID] { neighbours.openAutomation(automationID); };
    toast.actions = {open};
    if (waits) {
        ToastAction on;
        on.title = uiText("Turn on");
        on.perform = [&neighbours, automationID] { neighbours.automations().setEnabled(automationID, true); };
        toast.actions.append(on);
    }
    neighbours.postToast(std::move(toast));
    QJsonObject reply{{QStringLiteral("ok"), true},
                      {QStringLiteral("name"), nameOf(*after)},
                      {QStringLiteral("revision"), revisionOf(*after)},
                      {QStringLiteral("changed"), true}};
    // Present only when true; the agent learns from it that the new brief will not run until the
    // user turns the automation on.
    if (waits)
        reply.insert(QStringLiteral("waitsForApproval"), true);
    return reply;
}

} // namespace orvane
