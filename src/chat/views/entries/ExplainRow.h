#pragma once

#include "chat/find/FindMark.h"
#include "chat/find/FoldedByDefault.h"
#include "chat/views/entries/EntryOperations.h"

#include <QWidget>

#include <variant>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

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
    [[nodiscard]] QAbstractButton* discloseButton() const;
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
    // The column the offer and the card stand in, the offer and the card with their parts:
    // each made once, when first shown.
    void makeBody();
    void makeOffer();
    void makeCard();
    void showText(MarkdownProse* view, const Explanation& explanation);

    EntryEnvironment m_environment;
    std::optional<Target> m_target;
    ExplainState m_state;
    FoldedByDefault m_fold{true, false};
    bool m_wasFindActive = false;
    FindHighlightState m_highlight = FindHighlightState::None;

    bool m_divided = false;
    QWidget* m_divider = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    // The offer (null until shown).
    QWidget* m_offer = nullptr;
    kit::OrvaneButton* m_start = nullptr;
    kit::Spinner* m_startSpinner = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_offerFailure = nullptr;
    QLabel* m_offerFailureText = nullptr;
    // The card, made with the first explanation (null until then).
    bool m_cardHidden = false;
    QWidget* m_card = nullptr;
    QAbstractButton* m_header = nullptr;
    QLabel* m_profileDot = nullptr;
    QLabel* m_profile = nullptr;
    kit::Spinner* m_headerSpinner = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_chevron = nullptr;
    MarkdownProse* m_briefText = nullptr;
    QWidget* m_stepsLine = nullptr;
    QLabel* m_stepsEyebrow = nullptr;
    MarkdownProse* m_stepsText = nullptr;
    QWidget* m_stale = nullptr;
    QWidget* m_cardFailure = nullptr;
    QLabel* m_cardFailureText = nullptr;
    QWidget* m_foot = nullptr;
    kit::OrvaneButton* m_deeper = nullptr;
    kit::OrvaneButton* m_again = nullptr;
};

} // namespace orvane
