#pragma once

#include "care/reports/IncidentReport.h"
#include "care/reports/ReportTransport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// The incident reports waiting to be posted, kept in one file so they outlive a quit or a
// failed send, and posted one at a time. Main thread only: every operation runs on the
// event loop, one after another, and a pass that waits for an answer lets enqueue and
// discardAll run in between.
class ReportOutbox final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostPending = 50;
    static constexpr std::chrono::seconds kTimeout{20};

    // Reads `file` once; a file that is not a whole list of records is set aside and the
    // outbox starts empty.
    ReportOutbox(QString file, std::unique_ptr<ReportTransport> transport, QObject* parent = nullptr);

    // The one outbox of the application, over the network, made on first use.
    [[nodiscard]] static ReportOutbox& shared();
    // "report-outbox.json" in the state folder; under tests a file of the process in the
    // temporary folder, so no test reaches a user's outbox.
    [[nodiscard]] static QString defaultFile();

    // Replaces a pending report of the same key, appends, keeps the newest 50, saves.
    void enqueue(const IncidentReport& report);
    // One pass to `endpoint`: `done` gets how many it accepted. Nothing is sent (and 0 comes
    // back at once) without an endpoint, while another pass runs, or with nothing pending.
    void flush(const std::optional<QUrl>& endpoint, std::function<void(int delivered)> done = {});
    // Forgets everything and deletes the file; the answer of a request in flight then
    // changes nothing.
    void discardAll();

    [[nodiscard]] const std::vector<IncidentReport>& pending() const { return m_pending; }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] const QString& file() const { return m_file; }

    // How long a request may go without an answer; tests shorten it.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    struct Pass;
    void load();
    void save();
    void sendNext(const std::shared_ptr<Pass>& pass);
    void answered(const std::shared_ptr<Pass>& pass, const QString& key, int status);
    void finish(const std::shared_ptr<Pass>& pass);
    void removeKey(const QString& key);

    QString m_file;
    std::unique_ptr<ReportTransport> m_transport;
    std::vector<IncidentReport> m_pending;
    bool m_sending = false;
    std::int64_t m_generation = 0;
    std::chrono::milliseconds m_timeout = kTimeout;
};

} // namespace orvane
