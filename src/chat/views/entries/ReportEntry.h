#pragma once

#include "chat/views/entries/EntryOperations.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

class QLabel;
class QHBoxLayout;

namespace orvane::kit {
class EasedValue;
}

namespace orvane {

// The report card's words. Pure; any thread.
namespace ReportCardText {
// The manifest's title when it has one, else the task's.
[[nodiscard]] QString title(const BacklogTask& task, const std::optional<ReportManifest>& manifest);
// Summary, answer-only, no manifest, then by format: the first that applies.
[[nodiscard]] QString kindLine(const BacklogTask& task, const std::optional<ReportManifest>& manifest);
// What became of the result once accepted: said for a merged task, nothing otherwise.
[[nodiscard]] std::optional<QString> outcomeLine(const BacklogTask& task);
} // namespace ReportCardText

// A finished task's result: a card with its title, the kind of result and the task's result
// actions; a click outside the buttons prepares the report, also in a read-only chat. The
// manifest is read off the main thread, again whenever the task changes.
class ReportCard final : public QFrame {
    Q_OBJECT
public:
    ReportCard(EntryEnvironment environment, QWidget* parent = nullptr);
    ~ReportCard() override;
    void setTask(const BacklogTask& task);

    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString kindText() const;
    [[nodiscard]] QList<QAbstractButton*> actionButtons() const { return m_actions; }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] bool manifestLoaded() const { return m_manifest.has_value(); }
    [[nodiscard]] const std::optional<ReportManifest>& manifest() const { return m_manifest; }
    [[nodiscard]] const std::optional<BacklogTask>& task() const { return m_task; }
    [[nodiscard]] bool loading() const;

signals:
    void manifestChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void refresh();
    [[nodiscard]] bool readOnly() const;

    EntryEnvironment m_environment;
    std::optional<BacklogTask> m_task;
    std::optional<ReportManifest> m_manifest;
    bool m_hovering = false;
    bool m_pressed = false;
    // Each read has its number; only the latest one's answer is taken.
    quint64 m_reads = 0;
    bool m_loading = false;

    QLabel* m_badge;
    QLabel* m_title;
    QLabel* m_kind;
    QLabel* m_outcome;
    QLabel* m_chevron;
    // The chevron's step to the right while the pointer is over the card.
    kit::EasedValue* m_chevronShift;
    QWidget* m_actionRow;
    QHBoxLayout* m_actionLayout;
    QList<QAbstractButton*> m_actions;
    QStringList m_actionKeys;
};

// A report entry: the card of its task, or nothing at all when the task left the backlog.
class ExplainRow;

class ReportEntry final : public QWidget {
    Q_OBJECT
public:
    ReportEntry(EntryEnvironment environment, QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);
    [[nodiscard]] ReportCard* card() const { return m_card; }
    [[nodiscard]] ExplainRow* explainRow() const { return m_explain; }

private:
    // The change may alter what the card shows.
    [[nodiscard]] bool follows(const TaskChanges& changes) const;
    void explainTask();

    EntryEnvironment m_environment;
    ReportCard* m_card;
    ExplainRow* m_explain;
    // The entry shown, to read its task again when the backlog changes.
    std::optional<ConversationEntry> m_entry;
};

} // namespace orvane
