#pragma once

#include "pipelines/editor/chat/PipelineChatLine.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <map>

class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace orvane {

namespace kit {
class IconButton;
}

class PipelineChatPanelServices;
class PipelineChatSession;
class PipelineEditorState;

// The editor's chat tab: the conversation with the pipeline's editing chat above a composer
// that grows from one line to six. It holds no conversation of its own (the session outlives
// it), shows the requests, the replies with their proposals and buttons to apply or discard
// them, the notes, and a progress row while an answer is worked out; an empty chat explains
// itself and offers examples. On first showing it sends the wish a new pipeline was created
// with. Work it starts goes on when it closes. Main thread only.
class PipelineChatPanel final : public QWidget {
    Q_OBJECT
public:
    PipelineChatPanel(PipelineChatPanelServices& services, PipelineEditorState& state, QWidget* parent = nullptr);
    ~PipelineChatPanel() override;

    [[nodiscard]] QString draft() const;
    void setDraft(const QString& text);
    [[nodiscard]] QPlainTextEdit* composer() const { return m_composer; }
    [[nodiscard]] kit::IconButton* sendButton() const { return m_send; }
    [[nodiscard]] QScrollArea* conversation() const { return m_scroll; }
    // The row that shows the line of that id; none when it shows no such line.
    [[nodiscard]] QWidget* row(const QUuid& lineID) const;
    // The rows of the conversation, top to bottom: the empty state, the lines, the progress row.
    [[nodiscard]] QList<QWidget*> shownRows() const;

    // Sends the draft, when there is one and the chat can take it.
    void send();
    void applyProposal(const QUuid& lineID);
    void discard(const QUuid& lineID);

    // The three example requests, in the interface language.
    [[nodiscard]] static QStringList examples();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class LineRow;

    [[nodiscard]] PipelineChatSession& session() const;
    void rebuild();
    void refreshSendable();
    void takePendingRequest();
    void scrollToEnd();
    // Where the conversation stands with its last line's bottom at the bottom of the view.
    [[nodiscard]] int endOfConversation() const;

    PipelineChatPanelServices& m_services;
    QPointer<PipelineEditorState> m_state;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    QWidget* m_empty = nullptr;
    QWidget* m_progress = nullptr;
    std::map<QUuid, LineRow*> m_lineRows;
    QPlainTextEdit* m_composer;
    kit::IconButton* m_send;
    QVariantAnimation* m_scrolling;
    int m_scrollFrom = 0;
    size_t m_lineCount = 0;
    bool m_tookPending = false;
};

} // namespace orvane
