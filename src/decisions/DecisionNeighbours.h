#pragma once

#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "core/ToastMessage.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// What the decisions ask of chat sending, the chats' engine sessions, the report viewer and the
// notices; implemented by whoever wires the area, a fake in tests. Main thread.
class DecisionNeighbours {
public:
    // The answer of a send into a chat, as chat sending gives it.
    enum class Sent { Sent, AlreadySent, NoSuchProduct, Empty };

    virtual ~DecisionNeighbours() = default;

    // Whether the chats can be reached at all; answers are refused until they can.
    [[nodiscard]] virtual bool ready() const { return true; }

    // Sends the text as the user's message with that id (no attachments), marking the
    // product as worked on; idempotent by message id.
    virtual Sent sendToChat(const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) = 0;
    // The engine instance the chat's binding works through in the current snapshot.
    [[nodiscard]] virtual std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) = 0;
    // The folder the chat works in, where its agent's reports are: its engine session's
    // folder; none for a chat without one.
    [[nodiscard]] virtual std::optional<QString> chatFolder(const Chat& chat)
    {
        if (!chat.session || chat.session->projectPath.isEmpty())
            return std::nullopt;
        return chat.session->projectPath;
    }
    // Shows the report page in the in-app viewer under the title.
    virtual void openReport(const QString& path, const QString& title) = 0;
    // The viewer shows no report any more.
    virtual void closeReport() = 0;
    // The chat whose running turn was handed this secret; none once the turn is over.
    [[nodiscard]] virtual std::optional<QUuid> chatOfTurn(const QString& turn) const = 0;
    // What checks on the pass's worker that a request proves its session (RequestProof),
    // answering with these refusals; none where requests carry no proof.
    [[nodiscard]] virtual std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>
    requestProver(RequestProof::Refusals refusals)
    {
        (void)refusals;
        return {};
    }
    // The engine's instances in its last snapshot, newest start first.
    [[nodiscard]] virtual std::vector<SupervisorInstance> engineInstances() const = 0;
    // Shows a notice.
    virtual void postToast(ToastMessage toast) = 0;
};

} // namespace orvane
