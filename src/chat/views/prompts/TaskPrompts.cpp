/*
 * Shows the questions of held tasks and the commit sheet as window-modal dialogs and carries the
 * user's answer back. TaskPrompts listens to the chat holds, and sync() compares the request on
 * screen with the one held now, closes a dialog that no longer matches and opens the next. When a
 * dialog finishes, the answer goes through TaskPromptAnswers or the held value is cleared, and
 * sync() runs again. Requests are matched by id throughout, so an answer cannot land on a newer
 * request. ChatTaskPromptAnswers forwards the answers to the chat area's gates.
 */
#include "chat/views/prompts/TaskPrompts.h"

#include "chat/ChatArea.h"
#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/gates/ChatHolds.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

ChatTaskPromptAnswers::ChatTaskPromptAnswers(QPointer<ChatArea> chats)
    : m_chats(std::move(chats))
{
}

void ChatTaskPromptAnswers::keepChangesAndStart(const DirtyTreeAsk& ask)
{
    // The guarded pointer turns null when the chat area is destroyed, so a late answer here and in
    // the methods below is dropped.
    if (m_chats)
        m_chats->dirtyTree().answerDirtyTaskFromPhone(ask);
}

void ChatTaskPromptAnswers::commitForTask(const DirtyTreeAsk& ask)
{
    if (m_chats)
        m_chats->commitAsMe().requestCommitForTask(ask);
}

void ChatTaskPromptAnswers::startWhenClean(const DirtyTreeAsk& ask)
{
    if (m_chats)
        m_chats->dirtyTree().askDirtyTreeForTaskNow(ask);
}

void ChatTaskPromptAnswers::answerMcpAsk(const McpAsk& ask, EngineCommands::ToolServerChoice choice)
{
    if (m_chats)
        m_chats->toolServers().answerMcpAsk(ask, choice);
}

TaskPromptDialog::TaskPromptDialog(const QString& title, const QString& message, const QStringList& actions,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("taskPrompt"));
    // Blocks input to the parent window only; other windows of the application stay usable.
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    // The title bar is not shown on every desktop: the question is the first text.
    m_title = cards::label(title, 13, kit::colors::textPrimary(), this, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("taskPrompt.title"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_message = cards::label(message, 11, kit::colors::textSecondary(), this);
    m_message->setObjectName(QStringLiteral("taskPrompt.message"));
    m_message->setWordWrap(true);
    cards::makeSelectable(m_message);
    m_message->setVisible(!message.isEmpty());
    column->addWidget(m_message);
    column->addSpacing(4);
    // One action a line, top to bottom: long answers keep their words in any language.
    auto* actionsColumn = new QVBoxLayout;
    actionsColumn->setSpacing(6);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        auto* button = new kit::OrvaneButton(actions[i], i == 0 ? kit::ButtonRole::Primary : kit::ButtonRole::Secondary, this);
        // The size hint as minimum width keeps a long translated answer from being cut off; the
        // dialog grows instead.
        button->setMinimumWidth(button->sizeHint().width());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The index is captured by value and stored before accept(), because accept() emits
        // finished and the handler reads chosen() at once.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            m_chosen = int(i);
            accept();
        });
        m_buttons << button;
        actionsColumn->addWidget(button);
    }
    auto* notNow = new kit::OrvaneButton(uiText("Not now"), kit::ButtonRole::Quiet, this);
    notNow->setObjectName(QStringLiteral("taskPrompt.notNow"));
    notNow->setMinimumWidth(notNow->sizeHint().width());
    notNow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Leaves m_chosen at -1, which is how the reader of chosen() tells a dismissal from an action.
    connect(notNow, &QAbstractButton::clicked, this, &QDialog::reject);
    m_buttons << notNow;
    actionsColumn->addWidget(notNow);
    column->addLayout(actionsColumn);
    setWindowTitle(title);
}

void TaskPromptDialog::keyPressEvent(QKeyEvent* event)
{
    // "Not now" is the default: Return, with or without Ctrl, never starts anything.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        reject();
        return;
    }
    // Other keys keep QDialog's handling, including Escape, which rejects as well.
    QDialog::keyPressEvent(event);
}

TaskPrompts::TaskPrompts(ChatHolds& holds, QWidget* window, std::unique_ptr<TaskPromptAnswers> answers, QObject* parent)
    : QObject(parent)
    , m_holds(&holds)
    , m_window(window)
    , m_answers(std::move(answers))
{
    // Changes to other aspects of the holds cannot alter what is shown here, so they are skipped.
    connect(&holds, &ChatHolds::changed, this, [this](const QUuid&, ChatHolds::Aspect aspect) {
        if (aspect == ChatHolds::Aspect::DirtyTreeAsk || aspect == ChatHolds::Aspect::McpAsk
            || aspect == ChatHolds::Aspect::CommitAsMe)
            sync();
    });
    // Picks up a question already held at construction. A commit request still waits, because no
    // sheet factory is set yet.
    sync();
}

TaskPrompts::~TaskPrompts()
{
    // The dialog's parent is the window, not this object, so it would otherwise stay open with
    // nobody to take its answer.
    close();
}

void TaskPrompts::setCommitSheetFactory(CommitSheetFactory factory)
{
    m_sheetFactory = std::move(factory);
    sync();
}

// The id of the request held now for this kind, or nothing when there is none. Both the check for
// an outdated dialog and the choice of the next one rest on it.
std::optional<QUuid> TaskPrompts::currentID(Shown kind) const
{
    if (!m_holds)
        return std::nullopt;
    switch (kind) {
    case Shown::DirtyTask:
        return m_holds->dirtyTreeAsk() ? std::optional<QUuid>(m_holds->dirtyTreeAsk()->id) : std::nullopt;
    case Shown::McpTask:
        return m_holds->mcpAsk() ? std::optional<QUuid>(m_holds->mcpAsk()->id) : std::nullopt;
    case Shown::CommitSheet:
        // Without a factory a commit request counts as absent, so it is neither opened here nor
        // allowed to hold back the questions after it.
        if (!m_sheetFactory)
            return std::nullopt;
        return m_holds->commitAsMe() ? std::optional<QUuid>(m_holds->commitAsMe()->id) : std::nullopt;
    case Shown::None: break;
    }
    return std::nullopt;
}

void TaskPrompts::sync()
{
    // An answer that changes the values settles first; then one look decides what shows.
    if (m_answering || !m_holds)
        return;
    // An empty optional differs from any id, so this catches a cleared value as well as a replaced
    // one.
    if (m_shown != Shown::None && currentID(m_shown) != m_shownID)
        close();
    // A dialog that still matches stays, even if a kind that ranks higher has arrived since; that
    // one gets its turn when this dialog is done.
    if (m_shown != Shown::None)
        return;
    // The sheet the user asked for comes before questions about other tasks.
    for (Shown kind : {Shown::CommitSheet, Shown::DirtyTask, Shown::McpTask}) {
        if (currentID(kind)) {
            open(kind);
            return;
        }
    }
}

void TaskPrompts::close()
{
    // A copy, since the member is cleared before the dialog closes: code that runs during the
    // closing already sees nothing shown.
    QPointer<QDialog> dialog = m_dialog;
    m_shown = Shown::None;
    m_shownID = QUuid();
    m_dialog = nullptr;
    if (dialog) {
        // Closed for its value: its own dismissal has nothing left to clear.
        dialog->disconnect(this);
        // close() rejects the dialog and emits finished. With the connection still in place that
        // would be handled as the user's "Not now".
        dialog->close();
        dialog->deleteLater();
    }
}

// The value for this kind must be held, since it is dereferenced unchecked; sync() makes sure of
// that through currentID().
void TaskPrompts::open(Shown kind)
{
    ChatHolds& holds = *m_holds;
    QDialog* dialog = nullptr;
    QUuid id;
    switch (kind) {
    case Shown::DirtyTask: {
        const DirtyTreeAsk& ask = *holds.dirtyTreeAsk();
        id = ask.id;
        QStringList actions;
        // This action is optional and comes first, so its absence moves the others up by one
        // index. finished() evens that out and has to change together with this list.
        if (ask.tree.keepPossible)
            actions << uiText("Start, leave my changes");
        actions << (ask.tree.unborn ? uiText("Make the first commit…") : uiText("Commit as me…"));
        actions << uiText("I’ll sort it out — start when it’s clean");
        dialog = new TaskPromptDialog(
            uiText("“%@” did not start: the folder has uncommitted changes. Nothing was committed.", {ask.task.title}),
            ask.tree.fileLines(8), actions, m_window);
        dialog->setObjectName(QStringLiteral("dirtyTaskPrompt"));
        break;
    }
    case Shown::McpTask: {
        const McpAsk& ask = *holds.mcpAsk();
        id = ask.id;
        // Every server with what it runs: enabling covers exactly these. Unlisted, they
        // cannot be enabled.
        const bool known = !ask.servers.isEmpty();
        auto* prompt = new TaskPromptDialog(
            uiText("“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can "
                   "run code.",
                   {ask.task.title}),
            known ? ToolServerAnswers::serversShown(ask.servers)
                  : uiText("Could not read which MCP servers these are, so they cannot be enabled."),
            {uiText("Enable them and start"), uiText("Start without them")}, m_window);
        // Disabled rather than left out, so "Start without them" keeps index 1 whether or not the
        // servers are known.
        prompt->buttons().front()->setEnabled(known);
        prompt->setObjectName(QStringLiteral("mcpTaskPrompt"));
        dialog = prompt;
        break;
    }
    case Shown::CommitSheet: {
        id = holds.commitAsMe()->id;
        dialog = m_sheetFactory(*holds.commitAsMe(), m_window);
        // Nothing has been recorded yet, so m_shown stays None and a later sync() can try again.
        if (!dialog)
            return;
        break;
    }
    case Shown::None: return;
    }
    m_shown = kind;
    m_shownID = id;
    m_dialog = dialog;
    // Kind and id are captured as they were when the dialog opened, so the handler can check them
    // against what is held at that later moment.
    connect(dialog, &QDialog::finished, this, [this, kind, id, dialog] { finished(kind, id, dialog); });
    // open() returns at once; the answer arrives through finished().
    dialog->open();
}

void TaskPrompts::finished(Shown kind, const QUuid& id, QDialog* dialog)
{
    // Ignores a dialog that is no longer the current one.
    if (dialog != m_dialog || !m_holds)
        return;
    dialog->disconnect(this);
    // This runs inside the dialog's own signal, so it must not be deleted on the spot. It also
    // stays valid for reading chosen() below.
    dialog->deleteLater();
    m_dialog = nullptr;
    m_shown = Shown::None;
    m_shownID = QUuid();
    ChatHolds& holds = *m_holds;
    // Answers and setters can change the holds, which calls sync() while this is still running.
    // The flag holds that back until the final sync().
    m_answering = true;
    // The cast relies on open(): every kind but the commit sheet is a TaskPromptDialog there. The
    // sheet comes from the factory and can be any QDialog.
    const int chosen = kind == Shown::CommitSheet ? -1 : static_cast<TaskPromptDialog*>(dialog)->chosen();
    switch (kind) {
    case Shown::DirtyTask: {
        if (!holds.dirtyTreeAsk() || holds.dirtyTreeAsk()->id != id)
            break;
        // A copy, because the answer may clear the held value while still using the question.
        const DirtyTreeAsk ask = *holds.dirtyTreeAsk();
        // Maps the button to a fixed action number. Without the keep action the commit button has
        // index 0, and 0 + 1 selects case 1. A dismissal stays -1 and gets no offset, or it would
        // turn into 0 and start the task.
        const int offset = ask.tree.keepPossible ? 0 : 1;
        switch (chosen < 0 ? -1 : chosen + offset) {
        case 0: m_answers->keepChangesAndStart(ask); break;
        case 1: m_answers->commitForTask(ask); break;
        case 2: m_answers->startWhenClean(ask); break;
        default: holds.setDirtyTreeAsk(std::nullopt); break;
        }
        break;
    }
    case Shown::McpTask: {
        if (!holds.mcpAsk() || holds.mcpAsk()->id != id)
            break;
        const McpAsk ask = *holds.mcpAsk();
        if (chosen == 0 || chosen == 1)
            m_answers->answerMcpAsk(ask, chosen == 0 ? EngineCommands::ToolServerChoice::Enable
                                                    : EngineCommands::ToolServerChoice::Skip);
        else
            holds.setMcpAsk(std::nullopt);
        break;
    }
    case Shown::CommitSheet:
        // Whatever the sheet did, only the request it showed goes.
        if (holds.commitAsMe() && holds.commitAsMe()->id == id)
            holds.setCommitAsMe(std::nullopt);
        break;
    case Shown::None: break;
    }
    m_answering = false;
    // The answer may have left another request waiting, or brought a new one such as the commit
    // sheet.
    sync();
}

} // namespace orvane
