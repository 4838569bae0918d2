#pragma once

#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/EntryOperations.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace orvane {

class ActivityBlock;

// A folded run of worker steps: the running step above a one-line summary that unfolds into
// every step. Its fold survives updates while the run grows.
class ActivityTrace final : public QWidget {
    Q_OBJECT
public:
    // How the run shows when it is made: a trailing run opens, an earlier one stays folded.
    enum class Fold { Closed, Open };
    ActivityTrace(Fold fold, QWidget* parent = nullptr);
    void setSteps(const std::vector<BlockActivity>& steps);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    [[nodiscard]] QAbstractButton* foldRow() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] QString failedText() const;
    // Null until a step of the run was running.
    [[nodiscard]] ActivityBlock* runningView() const { return m_running; }
    [[nodiscard]] QList<ActivityBlock*> stepViews() const { return m_steps; }

private:
    class FoldRow;
    void refresh();

    std::vector<BlockActivity> m_activities;
    bool m_expanded;
    FoldRow* m_row;
    QVBoxLayout* m_layout;
    ActivityBlock* m_running = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<ActivityBlock*> m_steps;
};

// The blocks of one message: empty ones dropped, runs of three or more steps folded into a
// trace, every other block drawn by the view of its kind inside a slot that carries its find
// anchor ("find.block.<ENTRY>.<block id>" as its object name). Widgets are kept by group id
// and updated in place, so folds survive refreshes and find keystrokes. At most 760 wide.
class BlockStack final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 760;

    struct Input {
        std::vector<ConversationBlock> blocks;
        std::optional<QUuid> entryID;
        std::optional<QUuid> productID;
        std::optional<QUuid> chatID;
        // The entry is an answer still streaming in: its last block grows.
        bool growing = false;
    };

    BlockStack(EntryEnvironment environment, QWidget* parent = nullptr);
    void setInput(const Input& input);
    // The markdown texts a stack given `input` shows whole (a growing end is laid out apart).
    [[nodiscard]] static QStringList markdownShown(const Input& input);

    [[nodiscard]] QStringList groupIDs() const { return m_order; }
    // The view drawing a group (a trace or a block's view): a step or a trace is its own anchor
    // slot, any other view stands inside one.
    [[nodiscard]] QWidget* groupView(const QString& id) const;

private:
    struct Slot {
        QWidget* frame = nullptr;
        QWidget* view = nullptr;
        BlockGroup::Kind kind = BlockGroup::Kind::Single;
        ConversationBlock::Kind blockKind = ConversationBlock::Kind::Unknown;
    };
    [[nodiscard]] QWidget* makeView(const BlockGroup& group, ActivityTrace::Fold traceFold, QWidget* parent);
    // `growing`: the group is the last of an answer still streaming in.
    void updateView(const Slot& slot, const BlockGroup& group, const Input& input, bool growing);

    EntryEnvironment m_environment;
    QVBoxLayout* m_layout;
    QHash<QString, Slot> m_slots;
    QStringList m_order;
};

} // namespace orvane
