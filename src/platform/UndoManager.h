#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

namespace orvane {

// A window's undo history of actions registered by the objects that edit in it. An action
// registered while an undo runs goes on the redo side, one registered while a redo runs
// on the undo side, any other on the undo side, emptying the redo side. So a target whose
// undo registers its redo (and the other way round) is driven by the window's Undo and
// Redo commands alike. Each registration is one step; an action whose target is destroyed
// goes with it. Main thread only.
class UndoManager final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);

    // The history of the window `widget` is in, made on first use and kept with the window.
    // The window's Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) run its steps anywhere in
    // it; a focused text field keeps these keys for its own typing.
    [[nodiscard]] static UndoManager& ofWindow(QWidget* widget);

    void registerUndo(QObject* target, Action action);
    // Names the step registered last (on the side it went to).
    void setActionName(const QString& name);
    void removeAllActions(const QObject* target);

    [[nodiscard]] bool canUndo() const { return !m_undo.isEmpty(); }
    [[nodiscard]] bool canRedo() const { return !m_redo.isEmpty(); }
    [[nodiscard]] QString undoActionName() const;
    [[nodiscard]] QString redoActionName() const;
    [[nodiscard]] bool isUndoing() const { return m_running == Running::Undo; }
    [[nodiscard]] bool isRedoing() const { return m_running == Running::Redo; }

    // Run the newest step of their side; nothing when that side is empty or a step runs.
    void undo();
    void redo();

signals:
    // Either side or a name changed.
    void changed();

private:
    struct Step {
        QPointer<QObject> target;
        Action action;
        QString name;
    };
    enum class Running { None, Undo, Redo };

    void run(QList<Step>& from, Running running);
    void watch(QObject* target);

    QList<Step> m_undo;
    QList<Step> m_redo;
    QList<Step>* m_lastSide = nullptr;
    Running m_running = Running::None;
    // The name of the step that runs, which the step it registers inherits.
    QString m_runningName;
    QSet<const QObject*> m_watched;
};

} // namespace orvane
