#pragma once

#include "chat/views/entries/HoldCard.h"

class QAbstractButton;
class QLabel;

namespace orvane {

// The card under a message held because the project brings its own tool servers: it lists
// every server with what it runs, the user enables exactly those or sends without them, and
// the message goes again. Servers the engine could not list cannot be enabled. Reads the
// chat's block at each `refresh` and shows only while it names this message.
class McpRow final : public HoldCard {
    Q_OBJECT
public:
    McpRow(EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID, QWidget* parent = nullptr);
    void refresh();

    [[nodiscard]] QAbstractButton* skipButton() const { return m_skip; }
    [[nodiscard]] QAbstractButton* enableButton() const { return m_enable; }
    // The visible texts, top to bottom.
    [[nodiscard]] QStringList texts() const;

private:
    void answer(EngineCommands::ToolServerChoice choice);

    bool m_here = false;
    QLabel* m_text;
    QLabel* m_names;
    QAbstractButton* m_skip;
    QAbstractButton* m_enable;
};

} // namespace orvane
