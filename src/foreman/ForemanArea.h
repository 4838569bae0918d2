#pragma once

#include "foreman/answers/ForemanBrain.h"
#include "foreman/routing/ForemanRoutingReader.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {

class ForemanChatTurn;
class ForemanModel;
class ForemanPool;
class SandboxedLauncher;

// What the foreman asks of the application that wires it.
class ForemanAreaNeighbours : public ForemanBrainNeighbours, public ForemanProductNeighbours {
public:
    // The `claude` command was found.
    [[nodiscard]] virtual bool claudeAvailable() const = 0;
    // A foreman note in the conversation of that product.
    virtual void postForemanMessage(const QString& text, const QUuid& productID) = 0;
};

// The foreman's composition root: the fenced launcher, the session pool, the chat turn, the
// quick answers and the routing prompt over the model. The application owns it, hands it
// its neighbours and calls `stopAll` when the model stops. Main thread only.
class ForemanArea final : public QObject {
    Q_OBJECT

public:
    // `pathValue` is the PATH the foreman's process gets.
    ForemanArea(ForemanModel& model, ForemanAreaNeighbours& neighbours, QString stateFolder,
                QString pathValue = {}, QObject* parent = nullptr);
    ~ForemanArea() override;

    [[nodiscard]] ForemanChatTurn& chatTurn() const { return *m_chatTurn; }
    [[nodiscard]] ForemanBrain& brain() const { return *m_brain; }
    [[nodiscard]] ForemanPool& pool() const { return *m_pool; }
    // The routing agent's prompt for a message, over the model as it is now.
    [[nodiscard]] QString routingPrompt(const QString& message, const std::optional<QUuid>& conversationTarget) const;
    // Ends every foreman session and process; does not wait.
    void stopAll();

private:
    class ChatNeighbours;

    ForemanModel& m_model;
    ForemanAreaNeighbours& m_neighbours;
    std::unique_ptr<ForemanBrain> m_brain;
    std::unique_ptr<ChatNeighbours> m_chatNeighbours;
    std::unique_ptr<SandboxedLauncher> m_launcher;
    // The pool outlives the chat turn, which listens to it.
    std::unique_ptr<ForemanPool> m_pool;
    std::unique_ptr<ForemanChatTurn> m_chatTurn;
};

} // namespace orvane
