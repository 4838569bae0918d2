#pragma once

#include <QSet>
#include <QUuid>

#include "automations/watches/WatchRuns.h"
#include "base/Clock.h"
#include "core/ToastMessage.h"
#include "model/chat/ConversationEntry.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/UsageSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AutomationStore;
class DesktopNotifications;
class TimeWords;

// How a run comes into being: a due schedule, a watch or event with new items, or a start by
// hand, all through one start check and one way of recording. A refused scheduled start is
// recorded as skipped, told in the chat of the run in the way and (once per reason) by a
// desktop notice; a refused watch start records nothing, so its items stay pending; a refused
// start by hand only shows a toast. Main thread only; the one asynchronous thing it causes is
// the preparation it hands to `prepare`.
class RunBeginning final : public WatchRunStarts {
public:
    struct Neighbours {
        std::function<std::optional<Project>(const QUuid&)> project;
        std::function<std::optional<Product>(const QUuid&)> product;
        // Claude's usage as the engine last reported it.
        std::function<UsageSnapshot()> claudeUsage;
        // The chat's phase is a working one, or a message to it is being sent.
        std::function<bool(const QUuid& chatID)> chatIsWorking;
        std::function<QList<ConversationEntry>(const QUuid& chatID)> entriesInChat;
        std::function<void(ConversationEntry)> appendEntry;
        std::function<void(ToastMessage)> postToast;
        // Desktop notices; none (null) under the test runner.
        DesktopNotifications* notices = nullptr;
        // Starts the preparation of a run just recorded as preparing (later, on the main
        // thread; the preparation guards itself against running twice).
        std::function<void(const QUuid& runID)> prepare;
        Clock now;
        // The home folder, shown as "~" in texts; the user's by default.
        QString home{};
        // The words of moments; the process's when null.
        const TimeWords* words = nullptr;
    };

    RunBeginning(AutomationStore& store, Neighbours neighbours);

    BeginOutcome beginRun(const Automation& automation, const QString& occurrence, const AutomationRun::Reason& reason,
                          const std::vector<WatchItem>& items, const QDateTime& now, bool byHand) override;

    // What a schedule owes since it was last evaluated: missed occurrences recorded as
    // skipped, the due one begun, and the evaluation date moved on.
    void checkSchedule(const Automation& automation, const AutomationSchedule& schedule, const QDateTime& now);
    // A start by hand with up to 20 of the pending watch items; nothing when the automation
    // is gone, a toast when the start check says no.
    void runAutomationNow(const QUuid& automationID);

    [[nodiscard]] std::optional<QString> automationStartRefusal(const Automation& automation,
                                                                const QDateTime& now) const;
    [[nodiscard]] std::optional<AutomationRun> blockingRun(const Automation& automation) const;
    void noteSkippedRun(const Automation& automation, const QString& refusal, const QDateTime& now,
                        const std::optional<AutomationRun>& previous);
    void postAutomationNotice(const QString& title, const QString& body);

    // Whether an unattended run must wait for the user because the brief changed since the
    // last run began (an agent may have rewritten it through the request door).
    [[nodiscard]] bool briefChangedSinceLastRun(const Automation& automation) const;
    // Why an unattended run must wait for the user to read the brief an agent wrote (made the
    // automation, or changed its brief, through the request door) when no run has run that
    // brief yet; none otherwise. The waiting run keeps it as its note, which its row shows.
    [[nodiscard]] std::optional<QString> agentBriefUnread(const Automation& automation) const;

    static constexpr int kManualItems = 20;
    static constexpr qint64 kCaughtUpAfterSeconds = 600;
    static constexpr double kSpentPercent = 97;
    static constexpr qint64 kUsageFreshSeconds = 1800;

    // The lasting texts (English keys of the string table).
    [[nodiscard]] static QString missedNote();

private:
    [[nodiscard]] const TimeWords& words() const;
    [[nodiscard]] bool hasWorkingChat(const Automation& automation) const;
    void refusalToast(const QString& text);

    AutomationStore& m_store;
    Neighbours m_n;
};

} // namespace orvane
