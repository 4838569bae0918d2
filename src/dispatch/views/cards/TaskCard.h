#pragma once

#include "dispatch/cards/CardReads.h"
#include "dispatch/cards/TaskCardFacts.h"
#include "model/work/BacklogTask.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace orvane {

class TaskCardLoad;
class TaskCardServices;
namespace kit {
class Card;
class OrvaneButton;
} // namespace kit

// One backlog task at a glance: status word and pill, title, how long it has been worked on
// (or its status line), why it stopped, its steps, what the worker does now, its plan and its
// buttons; under the card, the plain-words explanation row. It follows the task in the backlog
// (a change of the backlog only when it names a task the card reads) and redraws when anything
// it shows changes; what it reads from the engine's files is loaded
// when it comes on screen and when the task's state changes, never while drawing. It writes to
// no store: its buttons call the application. Main thread only.
class TaskCard final : public QWidget {
    Q_OBJECT
public:
    // `services` outlive the card.
    TaskCard(const BacklogTask& task, TaskCardServices& services, QWidget* parent = nullptr);
    ~TaskCard() override;

    // Takes the task as the backlog holds it now and redraws what changed.
    void refresh();
    void setTask(const BacklogTask& task);

    [[nodiscard]] const BacklogTask& task() const { return m_task; }
    [[nodiscard]] const TaskCardLook& look() const { return m_look; }
    [[nodiscard]] TaskCardLoad& load() const { return *m_load; }
    [[nodiscard]] bool stepsExpanded() const { return m_stepsExpanded; }
    // How many times the card's content was made: unchanged looks make nothing.
    [[nodiscard]] int builds() const { return m_builds; }
    [[nodiscard]] const CardReads& reads() const { return m_reads; }

    static constexpr int kLeadingInset = 25;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ActionLook {
        QString id;
        QString title;
        QString symbol;
        int emphasis = 0;
        std::optional<QString> disabledReason;
        bool operator==(const ActionLook&) const = default;
    };

    void rebuild();
    [[nodiscard]] QWidget* header(QWidget* parent) const;
    [[nodiscard]] QWidget* whyStopped(QWidget* parent) const;
    [[nodiscard]] QWidget* steps(QWidget* parent);
    [[nodiscard]] QWidget* now(QWidget* parent) const;
    [[nodiscard]] QWidget* plan(QWidget* parent);
    [[nodiscard]] QWidget* actions(QWidget* parent);

    BacklogTask m_task;
    TaskCardServices& m_services;
    TaskCardLoad* m_load;
    TaskCardLook m_look;
    CardReads m_reads;
    std::vector<ActionLook> m_actions;
    bool m_readOnly = false;
    bool m_built = false;
    bool m_stepsExpanded = false;
    bool m_planOpen = false;
    int m_builds = 0;

    kit::Card* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QWidget* m_content = nullptr;
    kit::OrvaneButton* m_details = nullptr;
    QWidget* m_close = nullptr;
    QWidget* m_explain = nullptr;
};

} // namespace orvane
