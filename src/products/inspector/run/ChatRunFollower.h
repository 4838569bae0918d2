#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/run/RunGraph.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace orvane {

class AppModel;
class ChatRunPort;

// Keeps one chat's pipeline run current while the inspector shows it: reads the run's
// event files, picks the run of the chat's latest user message that has events, folds it
// with the document the run follows and stores it through the port. The next read starts
// 1 s after one ends while the run moves or work runs on the chat, else 4 s after; reads
// never overlap. A read finds nothing to do when neither the event files nor the chat's
// last user message changed since the one before.
//
// Following another chat (or none) drops what a read of the old one brings. Paused, no
// read starts (one under way still lands); going on reads at once. Main thread only.
class ChatRunFollower final : public QObject {
    Q_OBJECT
public:
    static constexpr int kBusyPauseMs = 1000;
    static constexpr int kQuietPauseMs = 4000;

    ChatRunFollower(AppModel& model, ChatRunPort& port, QObject* parent = nullptr);

    void follow(const std::optional<QUuid>& chatID);
    [[nodiscard]] const std::optional<QUuid>& chatID() const { return m_chat; }
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return m_paused; }

    // The followed chat's run as the port holds it; none without a chat.
    [[nodiscard]] std::optional<ChatRun> run() const;
    // Work runs on the followed chat now.
    [[nodiscard]] bool chatWorks() const;

    // The model's module registry, reloaded with the library while none is held; none until then.
    void loadRegistryIfNeeded();
    [[nodiscard]] const std::optional<PipelineRegistry>& registry() const;

    // The pause after the last read (tests: it scales by the factor below).
    [[nodiscard]] int nextPause() const { return m_nextPause; }
    [[nodiscard]] bool readInFlight() const { return m_inFlight; }
    // A next read waits for its pause to end.
    [[nodiscard]] bool nextReadDue() const { return m_pause.isActive(); }
    [[nodiscard]] int readsEnded() const { return m_readsEnded; }
    // Tests only: every pause is multiplied by this (0: the next read follows at once).
    void setPauseScale(double scale) { m_scale = scale; }

signals:
    // The followed chat changed, or its run, phase or the registry may have.
    void runChanged();

private:
    void read();
    void finish(quint64 generation);
    void choosePause();

    AppModel& m_model;
    ChatRunPort& m_port;
    std::optional<QUuid> m_chat;
    bool m_paused = true;
    quint64 m_generation = 0;
    bool m_inFlight = false;
    int m_readsEnded = 0;
    int m_nextPause = kQuietPauseMs;
    double m_scale = 1.0;
    QTimer m_pause;
    // The event files' stamp and last user message the chat's run was last made from.
    QHash<QUuid, QString> m_stamps;
    // Documents of runs already read: a run's frozen copy never changes.
    QHash<QString, PipelineDocument> m_documents;
    bool m_registryAsked = false;
};

} // namespace orvane
