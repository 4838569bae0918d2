#pragma once

#include "model/chat/Chat.h"
#include "model/run/AutomationRun.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {
class ChatModel;
struct Automation;
struct AutomationRunChanges;
}

namespace orvane::app {

// A product group's four view switches; none is saved.
struct GroupSwitches {
    bool expanded = false;
    bool archivesOpen = false;
    bool runsOpen = false;
    bool allRuns = false;
    bool operator==(const GroupSwitches&) const = default;
};

// One automation-run chat in a product group.
struct RunEntry {
    Chat chat;
    std::optional<AutomationRun> run;
    bool waiting = false;
    bool operator==(const RunEntry&) const = default;
};

// Everything a product group shows, worked out from the model and the switches.
struct ProductGroupContent {
    QList<Chat> chats;
    QList<Chat> visibleChats;
    QList<Chat> foldedChats;
    QList<RunEntry> runEntries; // every entry, in display order
    QList<RunEntry> shownRuns;  // the ones listed while the section is open
    QList<Chat> archivedChats;
    std::optional<QUuid> selectedChat;
    std::optional<QUuid> viewedArchive;
    bool current = false;
    bool moreRow = false;
    bool runsOpen = false;
    bool runsWaiting = false;
    bool allRunsButton = false;
    bool archiveOpen = false;
    bool archiveHeaderEnabled = true;

    // A chat row (ordinary or run) is selected; an archived one is through `viewedArchive`.
    [[nodiscard]] bool chatSelected(const QUuid& chatID) const { return !viewedArchive && selectedChat == chatID; }
    [[nodiscard]] bool archiveSelected(const QUuid& chatID) const { return viewedArchive == chatID; }

    // Reads the product's chats and runs from the model. Main thread only.
    [[nodiscard]] static ProductGroupContent read(ChatModel& model, const QUuid& productID, const GroupSwitches& switches);
};

// The ordering and limit rules of a product group. Pure.
class ProductGroupLists final {
public:
    static constexpr qsizetype kVisibleChats = 5;
    static constexpr qsizetype kShownRuns = 8;

    // The first five (all when expanded or fewer than six); an open chat further down
    // takes the fifth place.
    [[nodiscard]] static QList<Chat> visibleChats(const QList<Chat>& chats, const std::optional<QUuid>& openChat, bool expanded);
    [[nodiscard]] static QList<Chat> foldedChats(const QList<Chat>& chats, const QList<Chat>& visible);
    // Waiting entries first, each part in its order; unless all runs are shown, a selected
    // entry at place nine or later moves to place eight.
    [[nodiscard]] static QList<RunEntry> orderRuns(QList<RunEntry> entries, const std::optional<QUuid>& selectedChat, bool allRuns);
    // Whether a run needs the user now, given whether its chat's phase asks for attention.
    [[nodiscard]] static bool runNeedsUser(const AutomationRun& run, bool chatWantsAttention);
    // Whether a change of the runs reaches a product's group: a run of one of the product's
    // automations (its row's mark reads them), or a run one of its run rows names.
    [[nodiscard]] static bool runsReachGroup(const AutomationRunChanges& changes, const QUuid& productID,
                                             const std::vector<Automation>& automations, const QList<RunEntry>& entries);
};

} // namespace orvane::app
