#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
class ChatState;

// The application's own voice in a product conversation: a foreman note goes to the product
// named, else the conversation the foreman addresses, else the product on screen; with none
// of them it is dropped. Main thread only.
class ForemanNotes final {
public:
    ForemanNotes(ChatModel& model, const ChatState& state);

    // `proposalID` names the proposal the note asks the user to confirm.
    void postForemanMessage(const QString& text, const std::optional<QUuid>& productID = std::nullopt,
                            const std::optional<QUuid>& proposalID = std::nullopt);

    // The first line of a text with words on it, for toasts that show one line of a longer
    // output; empty when the text is only white space. Every Unicode line break splits.
    [[nodiscard]] static QString firstLine(const QString& text);

private:
    ChatModel& m_model;
    const ChatState& m_state;

};

} // namespace orvane
