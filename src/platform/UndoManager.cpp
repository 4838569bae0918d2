/*
 * Keeps an undo and a redo stack and fills each from the other by letting actions register their
 * own reverse. run() takes the newest step off one stack and marks which way it is going;
 * registerUndo() reads that mark to choose the stack for the new step. A step whose action
 * registers nothing is therefore gone once it has run. The changed signal keeps the window's two
 * commands enabled only while their stack has steps.
 */
#include "platform/UndoManager.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace orvane {

namespace {

// The window's command for one side of the history. A window shortcut: a text field that
// has the focus claims the same keys first (shortcut override), so its own undo wins.
QAction* windowCommand(QWidget* window, const QList<QKeySequence>& keys, UndoManager& manager, void (UndoManager::*run)(),
                       bool (UndoManager::*can)() const)
{
    // A child of the manager, so the manager reference captured below outlives the action.
    auto* action = new QAction(&manager);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled((manager.*can)());
    QObject::connect(action, &QAction::triggered, &manager, run);
    QObject::connect(&manager, &UndoManager::changed, action, [action, &manager, can] { action->setEnabled((manager.*can)()); });
    window->addAction(action);
    return action;
}

} // namespace

UndoManager& UndoManager::ofWindow(QWidget* widget)
{
    // A widget without a parent is its own window(), so asking before it is placed in its window
    // would give it a separate history.
    QWidget* window = widget->window();
    // Direct children only: a dialog can be a child of this window, and a deeper search could
    // return the dialog's history.
    if (auto* made = window->findChild<UndoManager*>(QStringLiteral("windowUndo"), Qt::FindDirectChildrenOnly))
        return *made;
    auto* manager = new UndoManager(window);
    manager->setObjectName(QStringLiteral("windowUndo"));
    QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redo.contains(key))
            redo.append(key);
    }
    windowCommand(window, {QKeySequence(QKeySequence::Undo)}, *manager, &UndoManager::undo, &UndoManager::canUndo);
    windowCommand(window, redo, *manager, &UndoManager::redo, &UndoManager::canRedo);
    return *manager;
}

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

void UndoManager::watch(QObject* target)
{
    if (m_watched.contains(target))
        return;
    m_watched.insert(target);
    // The steps' pointers are already null when destroyed is emitted, which is why
    // removeAllActions() also matches null targets.
    connect(target, &QObject::destroyed, this, [this, target] {
        m_watched.remove(target);
        removeAllActions(target);
    });
}

void UndoManager::registerUndo(QObject* target, Action action)
{
    if (!target || !action)
        return;
    watch(target);
    // A reverse step inherits the running step's name: undoing "Delete" leaves a redo step that is
    // called "Delete" too.
    Step step{target, std::move(action), m_running == Running::None ? QString() : m_runningName};
    if (m_running == Running::Undo) {
        m_redo.append(std::move(step));
        m_lastSide = &m_redo;
    } else {
        // Only a fresh edit empties the redo side. With A and B waiting there, redoing B registers
        // its undo and must leave A for the next redo.
        if (m_running == Running::None)
            m_redo.clear();
        m_undo.append(std::move(step));
        m_lastSide = &m_undo;
    }
    emit changed();
}

void UndoManager::setActionName(const QString& name)
{
    if (!m_lastSide || m_lastSide->isEmpty() || m_lastSide->last().name == name)
        return;
    m_lastSide->last().name = name;
    emit changed();
}

void UndoManager::removeAllActions(const QObject* target)
{
    const auto ofTarget = [target](const Step& step) { return step.target == target || step.target.isNull(); };
    const qsizetype removed = m_undo.removeIf(ofTarget) + m_redo.removeIf(ofTarget);
    if (removed > 0)
        emit changed();
}

QString UndoManager::undoActionName() const
{
    return m_undo.isEmpty() ? QString() : m_undo.last().name;
}

QString UndoManager::redoActionName() const
{
    return m_redo.isEmpty() ? QString() : m_redo.last().name;
}

void UndoManager::undo()
{
    run(m_undo, Running::Undo);
}

void UndoManager::redo()
{
    run(m_redo, Running::Redo);
}

void UndoManager::run(QList<Step>& from, Running running)
{
    if (m_running != Running::None || from.isEmpty())
        return;
    // Taken out before it runs, since the action may add to or remove from either list; the local
    // copy keeps the function alive meanwhile.
    Step step = from.takeLast();
    emit changed();
    if (!step.target)
        return;
    m_running = running;
    m_runningName = step.name;
    step.action();
    m_running = Running::None;
    m_runningName.clear();
}

} // namespace orvane
