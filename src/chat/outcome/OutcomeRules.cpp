/*
 * Turns an outcome action into the words and look of its button, and looks up the run, the work
 * copy and the report title behind a chat. The model is only read. An automation run takes
 * precedence over the chat's own copy when deciding what a discard concerns. The report title
 * comes from disk on each call, so it costs a file read.
 */
#include "chat/outcome/OutcomeRules.h"

#include "base/BoundedFile.h"
#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

OutcomeRules::Button OutcomeRules::button(const OutcomeAction& action)
{
    // There is no default case: a kind without a case of its own ends at the empty button below,
    // which has no title.
    switch (action.kind) {
    case OutcomeAction::Kind::Merge:
        // The payload goes into the title as it is: "main" gives "Merge into main".
        return {uiText("Merge into %@", {action.payload}), Role::Primary, {}, false};
    case OutcomeAction::Kind::OpenReport:
        return {uiText("Open report"), Role::Secondary, {}, false};
    case OutcomeAction::Kind::MarkDone:
        return {uiText("Done"), Role::Primary,
                uiText("You have already merged or dealt with this. Marks it done so the next run is no longer held "
                       "back."),
                false};
    case OutcomeAction::Kind::Discard:
        return {uiText("Discard changes"), Role::Danger, {}, false};
    case OutcomeAction::Kind::MarkReviewed:
        return {uiText("Mark reviewed"), Role::Secondary, {}, false};
    case OutcomeAction::Kind::CreateReport:
        return {uiText("Create report"), Role::Secondary, {}, false};
    case OutcomeAction::Kind::WritingReport:
        return {uiText("Writing the report…"), Role::Secondary, {}, true};
    }
    return {};
}

QString OutcomeRules::discardTitle()
{
    return uiText("Throw these changes away?");
}

QString OutcomeRules::discardMessage(Copy copy)
{
    return copy == Copy::Live ? uiText("The changes and their branch are deleted. Your folder is not touched.")
                    : uiText("The run is marked thrown away, and its branch is removed if it is still in your repo. "
                             "Your folder is not touched.");
}

// None covers several cases alike: no chat id, an unknown chat, a chat that no run started, and a
// run id the store no longer finds.
std::optional<AutomationRun> OutcomeRules::runOf(const ChatModel& model, const std::optional<QUuid>& chatID)
{
    if (!chatID)
        return std::nullopt;
    const std::optional<Chat> chat = model.conversations().chat(*chatID);
    if (!chat || !chat->automationRunID)
        return std::nullopt;
    return model.automations().run(*chat->automationRunID);
}

bool OutcomeRules::discardedCopyIsLive(const ChatModel& model, const std::optional<QUuid>& chatID)
{
    // A chat with a run is settled in this block. If no copy belongs to the run the result is
    // false, even when the chat has a live copy of its own. Only when the run is not found does
    // the chat's copy count.
    if (const std::optional<AutomationRun> run = runOf(model, chatID)) {
        for (const WorkCopy& copy : model.automations().copies()) {
            // The kind is compared along with the id because copies can have owners other than
            // runs. The first copy owned by the run decides.
            if (copy.owner.kind == WorkCopy::Owner::Kind::Run && copy.owner.id == run->id)
                return copy.isLive();
        }
        return false;
    }
    // Tested again here, since runOf gives none both without a chat and for a chat without a run.
    if (!chatID)
        return false;
    const std::optional<Chat> chat = model.conversations().chat(*chatID);
    if (!chat || !chat->workCopyID)
        return false;
    const std::optional<WorkCopy> copy = model.automations().workCopy(*chat->workCopyID);
    return copy && copy->isLive();
}

QString OutcomeRules::reportTitle(const QString& reportPath, const QString& chatTitle)
{
    // The file is looked for in the report's own folder: "r/page.html" leads to
    // "r/decisions.json".
    const QString decisions = QFileInfo(reportPath).dir().filePath(QStringLiteral("decisions.json"));
    if (const std::optional<QByteArray> bytes = BoundedFile::read(decisions, kDecisionsLimit)) {
        // Broken JSON, a top level that is not an object, and a title that is missing or not a
        // string all end as an empty title, so the chat's title is used without separate error
        // handling.
        const QJsonObject set = QJsonDocument::fromJson(*bytes).object();
        const QString title = set.value(QStringLiteral("title")).toString().trimmed();
        if (!title.isEmpty())
            return title;
    }
    return chatTitle;
}

} // namespace orvane
