#pragma once

#include "chat/find/FindMark.h"
#include "chat/find/FoldedByDefault.h"
#include "chat/views/entries/EntryOperations.h"

#include <QWidget>

#include <variant>

class QAbstractButton;
class QLabel;

namespace orvane {

class MarkdownProse;

namespace kit {
class OrvaneButton;
class Spinner;
} // namespace kit

// The plain-words explanation of a finished result (a foreman turn, or a task's result): the
// offer while nothing is written, then a folding card with the brief and the step-by-step
// explanations, running marks, a stale note and the model's failure. Derives everything from
// the model at each `refresh`; keeps only its fold. A turn's row takes part in find under the
// block id "explain".
class ExplainRow final : public QWidget {
    Q_OBJECT
public:
    struct TaskTarget {
        BacklogTask task;
        std::optional<ReportManifest> manifest;
    };
    using Target = std::variant<ConversationEntry, TaskTarget>;

    // A row standing alone has a hairline above it and its own margins.
    enum class Divider { None, Above };
    ExplainRow(EntryEnvironment environment, Divider divider, QWidget* parent = nullptr);
    void setTarget(Target target);
    void refresh();

    [[nodiscard]] const ExplainState& state() const { return m_state; }
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool offerShown() const;
    [[nodiscard]] bool cardShown() const;
    [[nodiscard]] QAbstractButton* startButton() const;
    [[nodiscard]] QAbstractButton* deeperButton() const;
    [[nodiscard]] QAbstractButton* againButton() const;
    [[nodiscard]] QAbstractButton* discloseButton() const { return m_header; }
    // Find's ring around the row: a match in its explanations, or the active hit.
    [[nodiscard]] FindHighlightState highlight() const { return m_highlight; }
    // The visible texts, top to bottom (explanations as their markdown).
    [[nodiscard]] QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What is explained, whether it finished and what there is to read of it, built afresh.
    struct Subject {
        ExplainAnchor anchor;
        ExplainRows::Result finished = ExplainRows::Result::Unfinished;
        ExplainContext context;
    };
    [[nodiscard]] Subject subject() const;
    [[nodiscard]] bool findActive() const;
    [[nodiscard]] std::optional<QUuid> turnID() const;
    void request(ExplainProfile depth);
    void refreshNow();
    void showText(MarkdownProse* view, const Explanation& explanation);

    EntryEnvironment m_environment;
    std::optional<Target> m_target;
    ExplainState m_state;
    FoldedByDefault m_fold{true, false};
    bool m_wasFindActive = false;
    FindHighlightState m_highlight = FindHighlightState::None;

    QWidget* m_divider;
    QWidget* m_content;
    // The offer.
    QWidget* m_offer;
    kit::OrvaneButton* m_start;
    kit::Spinner* m_startSpinner;
    QLabel* m_note;
    QWidget* m_offerFailure;
    QLabel* m_offerFailureText;
    // The card.
    QWidget* m_card;
    QAbstractButton* m_header;
    QLabel* m_profileDot;
    QLabel* m_profile;
    kit::Spinner* m_headerSpinner;
    QLabel* m_clock;
    QLabel* m_chevron;
    MarkdownProse* m_briefText;
    QWidget* m_stepsLine;
    QLabel* m_stepsEyebrow;
    MarkdownProse* m_stepsText;
    QWidget* m_stale;
    QWidget* m_cardFailure;
    QLabel* m_cardFailureText;
    QWidget* m_foot;
    kit::OrvaneButton* m_deeper;
    kit::OrvaneButton* m_again;
};

} // namespace orvane
