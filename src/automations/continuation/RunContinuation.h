#pragma once

#include "automations/chatcopies/ChatCopies.h"
#include "automations/closing/AfterRunNeighbours.h"
#include "model/chat/Chat.h"
#include "model/product/Project.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AutomationStore;
class ConversationStore;

// Why a chat cannot take a message now: the text in place of the editor, the automation to
// start again for a fresh run, and whether the block only lasts a moment.
struct RunClosure {
    QString message;
    std::optional<QUuid> startAgain;
    bool passing = false;
    bool operator==(const RunClosure&) const = default;
};

// Going on in a finished run's chat (or in a chat's own copy): whether the composer is
// closed, and in which folder a turn is delivered. Neither changes a record; the second may
// have a chat copy made, one per chat however many sends wait for it. Main thread.
class RunContinuation final : public QObject {
    Q_OBJECT

public:
    using Resolved = std::expected<Project, CopyRefusal>;

    RunContinuation(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<ChatCopies> chatCopies,
                    AfterRunNeighbours neighbours, QObject* parent = nullptr);

    // A quick look at the records, for the composer each time it is drawn.
    [[nodiscard]] std::optional<RunClosure> continueRunInChat(const std::optional<QUuid>& chatID) const;
    // Just before a turn is delivered: the project with the folder the turn works in.
    void runCopyForContinuation(const QUuid& chatID, const Project& project, std::function<void(Resolved)> done);
    [[nodiscard]] std::optional<QUuid> automationOfRun(const std::optional<QUuid>& runID) const;

    [[nodiscard]] static QString busyText();
    [[nodiscard]] static QString cleanedUpText();
    [[nodiscard]] static QString folderGoneText();
    [[nodiscard]] static QString noCopyText();

private:
    void unusable(const Chat& chat, const Project& project, std::function<void(Resolved)> done);
    void chatCopy(const Chat& chat, const Project& project, std::function<void(Resolved)> done);
    void jobFolder(const Chat& chat, const Project& project, std::function<void(Resolved)> done);

    AutomationStore& m_store;
    ConversationStore& m_conversations;
    std::shared_ptr<ChatCopies> m_chatCopies;
    AfterRunNeighbours m_n;
    // The sends that wait for a chat's copy being made, by chat.
    QHash<QUuid, QList<std::function<void(std::expected<WorkCopy, CopyRefusal>)>>> m_waiting;
};

} // namespace orvane
