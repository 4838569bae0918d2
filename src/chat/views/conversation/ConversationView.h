#pragma once

#include "chat/find/BuiltRows.h"
#include "chat/find/ConversationScrollHost.h"
#include "chat/find/DrawnRowsCheck.h"
#include "chat/find/FindScroll.h"
#include "chat/find/FindSession.h"
#include "chat/find/TailFollow.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/views/conversation/ArchivedChatBar.h"
#include "chat/views/conversation/EntryRowFactory.h"
#include "chat/views/conversation/LazyRows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QScrollArea;
class QTimer;

namespace orvane {

class ChatRunFollow;

class ChatModel;
class ChatState;
struct ChatEntryChanges;
class ChatOutcomeActions;
class ConversationContext;
class ConversationOperations;
class FindBar;
class LazyRows;
class ViewScheduler;
class SessionStatusRow;
class LeftOutSettingsRow;
class UncheckedFoldersRow;

namespace kit {
class RunStrip;
}

// What a conversation view is built from besides the model: the entry views, the composer
// and work-copy bar of their own areas, the model operations and the clock of its waits.
struct ConversationParts {
    EntryRowFactory rows = EntryRowFactory::plainText();
    std::function<QWidget*(const QUuid& productID, QWidget* parent)> composer;
    std::function<QWidget*(const std::optional<QUuid>& chatID, QWidget* parent)> workCopyBar;
    // Required; outlives the view.
    ConversationOperations* operations = nullptr;
    // The event loop's when null.
    ViewScheduler* scheduler = nullptr;
    // Opens the panel where the run strip's run shows in full; nothing when unset.
    std::function<void()> showRun;
};

// The chat screen of one product: the shown chat as one lazily built column of entry rows,
// then the session status, the outcome actions and the bottom anchor; the composer (or the
// archived bar) under it, the find bar above. It follows the newest content until the user
// scrolls away, finds across the whole chat, accepts dropped files and images, and rebuilds
// its rows when none was drawn. Everything shown comes from the model. Main thread only.
class ConversationView final : public QWidget, private ConversationScrollHost {
    Q_OBJECT
public:
    enum class FocusComposer { No, Yes };

    // `state` outlives the view.
    ConversationView(ChatModel& model, ChatState& state, const QUuid& productID, ConversationParts parts,
                     QWidget* parent = nullptr);
    ~ConversationView() override;

    [[nodiscard]] const QUuid& productID() const { return m_productID; }
    [[nodiscard]] std::optional<QUuid> chatID() const { return m_chatID; }
    [[nodiscard]] const std::vector<ConversationEntry>& shownEntries() const;
    [[nodiscard]] const TailFollow& followState() const { return m_follow; }
    [[nodiscard]] bool isScrollingByHand() const { return m_byHand; }
    [[nodiscard]] bool isFindShown() const { return m_findShown; }
    [[nodiscard]] const FindSession& session() const { return m_find; }
    [[nodiscard]] const BuiltRows& builtRows() const { return m_built; }
    [[nodiscard]] int threadGeneration() const { return m_generation; }
    [[nodiscard]] bool isDropTargeted() const { return m_dropTargeted; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_area; }
    [[nodiscard]] LazyRows* rows() const { return m_rows; }
    [[nodiscard]] FindBar* findBar() const { return m_findBar; }
    [[nodiscard]] ConversationContext* context() const { return m_context; }
    [[nodiscard]] SessionStatusRow* statusRow() const { return m_status; }
    [[nodiscard]] kit::RunStrip* runStrip() const { return m_runStrip; }
    [[nodiscard]] ChatOutcomeActions* outcomeRow() const { return m_outcome; }
    [[nodiscard]] UncheckedFoldersRow* uncheckedRow() const { return m_unchecked; }
    [[nodiscard]] LeftOutSettingsRow* leftOutSettingsRow() const { return m_leftOut; }
    [[nodiscard]] ArchivedChatBar* archivedBar() const { return m_archivedBar; }
    [[nodiscard]] QWidget* composer() const { return m_composer; }
    [[nodiscard]] QString tailSignature() const { return m_signature; }

    // Rows whose entries stayed but whose surroundings changed (the chat's repair) shown anew.
    void refreshEntries(const QList<QUuid>& entryIDs);

    void openFind();
    void closeFind(FocusComposer focus);
    void stepFind(int step);
    void refreshFindPlaces();
    // Entry ids mapped to the explanation texts shown under foreman turns, while find searches.
    [[nodiscard]] QHash<QUuid, QString> explainedTexts() const;

    // ConversationScrollHost, public for the find and drawn-rows logic and tests.
    void scrollToBottom() override;
    void scrollToFindPlace(const FindPlace& place) override;
    void scrollRowToTop(const QUuid& entryID) override;

    // How long a wheel, drag or scrolling key still counts as scrolling by hand.
    static constexpr int kByHandMs = 150;
    static constexpr std::chrono::milliseconds kSecondJump{350};
    // Where the find bar's card floats: from the right edge and the top of the column.
    static constexpr int kFindInset = 30;
    static constexpr int kFindTop = 12;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DropHint;

    // ConversationScrollHost
    [[nodiscard]] std::optional<QUuid> shownChatID() const override;
    [[nodiscard]] std::vector<QUuid> entryIDs() const override;
    [[nodiscard]] const TailFollow& follow() const override { return m_follow; }
    [[nodiscard]] const FindSession& findSession() const override { return m_find; }
    [[nodiscard]] bool scrollingByHand() const override { return m_byHand; }
    void rebuildRows() override;
    void scrollRowToCentre(const QUuid& entryID) override;
    void scrollAnchorToTop(const QString& anchor) override;

    void refresh();
    // The shown chat's rows follow the entries the store names; other chats are not looked at.
    void entriesChangedIn(const ChatEntryChanges& changes);
    // False when the rows were already as the store has them.
    bool loadRows();
    void showState(bool entering, bool entriesChanged);
    void enterChat();
    void tailChanged();
    // The scroll bar's own moves and the column's later turns land a far jump in turns.
    void arrange(LazyRows::Landing landing = LazyRows::Landing::Whole);
    void geometryChanged();
    void scrollTo(int y);
    void markByHand();
    void queryEdited(const QString& query);
    void showFind();
    void placeFindBar();
    void updateBottom(bool archived);
    void setDropTargeted(bool targeted);
    [[nodiscard]] bool acceptsDrag(const QMimeData* mime) const;
    void resyncBuilt();

    ChatModel& m_model;
    ChatState& m_state;

    QUuid m_productID;
    ConversationParts m_parts;
    ViewScheduler& m_scheduler;
    PhaseTexts m_phaseTexts;
    ConversationContext* m_context;
    QWidget* m_topBar = nullptr;
    FindBar* m_findBar;
    QScrollArea* m_area;
    LazyRows* m_rows;
    SessionStatusRow* m_status;
    kit::RunStrip* m_runStrip = nullptr;
    LeftOutSettingsRow* m_leftOut;
    UncheckedFoldersRow* m_unchecked;
    ChatOutcomeActions* m_outcome;
    QWidget* m_bottomAnchor;
    QPointer<QWidget> m_composer;
    QPointer<ArchivedChatBar> m_archivedBar;
    DropHint* m_dropHint;
    QTimer* m_handTimer;

    std::optional<QUuid> m_chatID;
    // The shown chat's pipeline run is kept fresh while this view is on screen with it.
    std::shared_ptr<ChatRunFollow> m_runFollow;
    bool m_entered = false;
    QString m_signature;
    TailFollow m_follow;
    TailFollow::Frame m_frame;
    bool m_byHand = false;
    bool m_sliderDown = false;
    BuiltRows m_built;
    int m_generation = 0;
    FindSession m_find;
    bool m_findShown = false;
    bool m_dropTargeted = false;
    bool m_arranging = false;
    int m_enterToken = 0;
    DrawnRowsCheck m_check;
    FindScroll m_findScroll;
};

} // namespace orvane
