#pragma once

#include "browser/ChromePipe.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orvane::test {

// A Chrome in the test's own process that keeps the DevTools protocol's target and session
// model (tabs holding pages, flat sessions, auto-attach with filters, discovery), so the
// broker can be driven through every turn without a browser. Everything runs on the test's
// thread; what it says is handed to the broker as Chrome's reader thread would.
class SimulatedChrome final : public CDPTransport, public std::enable_shared_from_this<SimulatedChrome> {
public:
    struct Target {
        QString id;
        QString type;
        QString url;
        QString opener;
        QString context;
        // A page's tab, a tab's page.
        QString partner;
    };
    struct Session {
        QString id;
        QString parent;
        // Empty for a browser-level session.
        QString target;
        bool autoAttach = false;
        bool waitForDebugger = false;
        QJsonArray filter;
        bool discover = false;
    };

    void send(const QByteArray& message) override;
    void start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit) override;
    [[nodiscard]] bool isRunning() const override { return m_running; }
    void close() override;

    // Every command received, in order.
    std::vector<QJsonObject> received;
    // Methods answered with an error.
    QSet<QString> failing;
    // Replies put out with a space after the opening brace, as a reply the fast path passes by.
    bool spacedReplies = false;
    // Replies to these methods wait for `releaseReplies`; the commands take effect at once.
    QSet<QString> holdingReplies;
    int closeCalls = 0;

    // The page `opener` opens a new window at `url`; the new page's id.
    QString openWindow(const QString& opener, const QString& url);
    // The page (or frame) starts a worker of the type ("worker", "shared_worker", "service_worker")
    // or holds a frame of another site ("iframe"); its id.
    QString startWorker(const QString& page, const QString& type);
    // Whether the target runs: every session that was told to hold it at its start (or its
    // tab's) has let it go.
    [[nodiscard]] bool started(const QString& target) const;
    void navigate(const QString& page, const QString& url);
    // Ends as a crash does: the exit is reported.
    void crash();
    // Stops without the exit having been reported yet.
    void dieUnnoticed() { m_running = false; }
    // Lets go of the broker's handlers, which hold this transport.
    void forget()
    {
        m_onMessage = nullptr;
        m_onExit = nullptr;
    }
    void releaseReplies();
    // An event of Chrome's own in a session.
    void tell(const QString& session, const QString& method, const QJsonObject& params)
    {
        emitEvent(session, method, params);
    }

    [[nodiscard]] std::vector<QJsonObject> commands(const QString& method) const;
    [[nodiscard]] const std::map<QString, Target>& targets() const { return m_targets; }
    [[nodiscard]] const QHash<QString, Session>& sessions() const { return m_sessions; }
    // Every session ever attached, detached ones too: session → target.
    [[nodiscard]] const QHash<QString, QString>& everAttached() const { return m_everAttached; }
    // The session each of those was attached through (none for one attached at the root).
    [[nodiscard]] const QHash<QString, QString>& everParent() const { return m_everParent; }

private:
    void handle(const QJsonObject& command);
    void reply(const QJsonObject& command, const QJsonObject& result);
    void emitEvent(const QString& session, const QString& method, const QJsonObject& params);
    [[nodiscard]] QJsonObject info(const Target& target) const;
    QString createTab(const QString& url, const QString& opener, const QString& context);
    void announce(const QString& tab);
    void attach(const QString& parent, const QString& target, bool waiting);
    void detach(const QString& session);
    void destroy(const QString& target);
    [[nodiscard]] static bool filterTakes(const QJsonArray& filter, const QString& type, bool hasFilter);

    std::function<void(const QByteArray&)> m_onMessage;
    std::function<void()> m_onExit;
    bool m_running = true;
    int m_counter = 0;
    std::map<QString, Target> m_targets;
    QHash<QString, Session> m_sessions;
    QHash<QString, QString> m_everAttached;
    QHash<QString, QString> m_everParent;
    // Sessions attached to a target held at its start, until they let it go.
    QSet<QString> m_holding;
    QStringList m_contexts;
    std::vector<QByteArray> m_heldReplies;
};

} // namespace orvane::test
