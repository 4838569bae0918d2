#pragma once

#include "chat/gates/HoldRecords.h"
#include "engine/client/EngineCommands.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace orvane {

class ChatArea;
class ChatHolds;

namespace kit {
class OrvaneButton;
}

// The answers a held task can get from its dialogs. Each takes the question the dialog showed.
class TaskPromptAnswers {
public:
    virtual ~TaskPromptAnswers() = default;
    // Uncommitted changes.
    virtual void keepChangesAndStart(const DirtyTreeAsk& ask) = 0;
    // Clears the question and asks for the commit sheet of the task.
    virtual void commitForTask(const DirtyTreeAsk& ask) = 0;
    virtual void startWhenClean(const DirtyTreeAsk& ask) = 0;
    // The project's tool servers: enabled or not, then the task starts.
    virtual void answerMcpAsk(const McpAsk& ask, EngineCommands::ToolServerChoice choice) = 0;
};

// The running application's answers: the chats' gates. Nothing once the chats are gone.
class ChatTaskPromptAnswers final : public TaskPromptAnswers {
public:
    explicit ChatTaskPromptAnswers(QPointer<ChatArea> chats);
    void keepChangesAndStart(const DirtyTreeAsk& ask) override;
    void commitForTask(const DirtyTreeAsk& ask) override;
    void startWhenClean(const DirtyTreeAsk& ask) override;
    void answerMcpAsk(const McpAsk& ask, EngineCommands::ToolServerChoice choice) override;

private:
    QPointer<ChatArea> m_chats;
};

// A question with a title, a plain message and buttons in a fixed order (never reordered for
// the desktop). Escape, the window's close button and Return answer "Not now", the last one:
// no other button is ever the default. `chosen` is the pressed button's index, -1 for "Not now".
class TaskPromptDialog final : public QDialog {
    Q_OBJECT
public:
    TaskPromptDialog(const QString& title, const QString& message, const QStringList& actions, QWidget* parent = nullptr);

    [[nodiscard]] int chosen() const { return m_chosen; }
    // The actions, then "Not now", top to bottom.
    [[nodiscard]] const QList<kit::OrvaneButton*>& buttons() const { return m_buttons; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QLabel* messageLabel() const { return m_message; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_message;
    QList<kit::OrvaneButton*> m_buttons;
    int m_chosen = -1;
};

// The task dialogs and the commit sheet over the main window, one at a time, each shown while
// the chat holds' value holds the request it was opened for: the uncommitted-changes question
// (`dirtyTreeAsk`), the tool-server question (`mcpAsk`) and the commit sheet (`commitAsMe`).
// A value replaced or cleared elsewhere closes its dialog; a dialog dismissed clears its value
// only while that still holds the same request, so a newer one survives. The root view owns
// one. Main thread only.
class TaskPrompts final : public QObject {
    Q_OBJECT
public:
    // The commit sheet for a request, made with the window as its parent; it is opened here.
    using CommitSheetFactory = std::function<QDialog*(const CommitAsMeRequest& request, QWidget* parent)>;
    enum class Shown { None, DirtyTask, McpTask, CommitSheet };

    TaskPrompts(ChatHolds& holds, QWidget* window, std::unique_ptr<TaskPromptAnswers> answers, QObject* parent = nullptr);
    ~TaskPrompts() override;

    // Without one, commit requests are left to whoever else shows them.
    void setCommitSheetFactory(CommitSheetFactory factory);

    [[nodiscard]] Shown shown() const { return m_shown; }
    [[nodiscard]] QDialog* dialog() const { return m_dialog; }
    // Brings the dialogs in line with the holds; called on every change of the three values.
    void sync();

private:
    void close();
    void open(Shown kind);
    void finished(Shown kind, const QUuid& id, QDialog* dialog);
    [[nodiscard]] std::optional<QUuid> currentID(Shown kind) const;

    QPointer<ChatHolds> m_holds;
    QPointer<QWidget> m_window;
    std::unique_ptr<TaskPromptAnswers> m_answers;
    CommitSheetFactory m_sheetFactory;
    Shown m_shown = Shown::None;
    QUuid m_shownID;
    QPointer<QDialog> m_dialog;
    bool m_answering = false;
};


} // namespace orvane
