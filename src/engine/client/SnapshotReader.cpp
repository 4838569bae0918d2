/*
 * Gathers one picture of the engine from the state folder's files, the client's instance listing
 * and the panes of waiting workers. take() only moves read() to the client's executor; read() does
 * the work in sequence, and its pane captures run one after another, so its time grows with the
 * number of workers waiting on a screen.
 */
#include "engine/client/SnapshotReader.h"

#include "engine/client/ClientCore.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/QueueReader.h"
#include "engine/files/TerminalQuestionParser.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QFileInfo>

namespace orvane {

SnapshotReader::SnapshotReader(const ClientCore& client)
    : m_client(client)
{
}

namespace {

constexpr int kCaptureLines = 160;

std::optional<UsageSnapshot> readUsage(const QString& file)
{
    const auto bytes = enginefiles::readBytes(file);
    // An unreadable file gives nothing, and usage() then leaves that side at its default value.
    if (!bytes)
        return std::nullopt;
    return UsageSnapshot::decode(*bytes);
}

bool waitsOnScreen(const SupervisorInstance& instance)
{
    // One sign is enough: the worker's own "waiting" status, or the start time of a permission or
    // screen wait.
    return (instance.workerStatus && *instance.workerStatus == QLatin1StringView("waiting")) ||
           instance.permissionWaitSince || instance.screenWaitSince;
}

} // namespace

void SnapshotReader::setPaneCapture(PaneCapture capture)
{
    m_paneCapture = std::move(capture);
}

void SnapshotReader::take(QObject* context, std::function<void(const SupervisorSnapshot&)> done) const
{
    // The lambda holds a bare pointer to this reader, so the reader must outlive a reading still
    // queued.
    m_client.perform(context, [this] { return read(); }, std::move(done));
}

SupervisorSnapshot SnapshotReader::read() const
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(QDateTime::currentDateTimeUtc());
    snapshot.capacity = usage();
    snapshot.corvathaneModeActive = QFileInfo::exists(m_client.paths().stateDir + QStringLiteral("/corvathane-mode"));
    InstanceReader::Listing listing = m_client.instanceListing();
    snapshot.instances = std::move(listing.instances);
    // Only the instances were moved out of the listing, so its flag can still be read here.
    snapshot.instancesWhole = listing.whole;
    // A worker stopped on one of Claude Code's own screens has a question only its pane shows.
    for (SupervisorInstance& instance : snapshot.instances) {
        // A question the listing already brought wins over the screen, and skipping it saves a
        // blocking capture.
        if (!waitsOnScreen(instance) || instance.pendingQuestion)
            continue;
        const QString pane = m_paneCapture ? m_paneCapture(instance.session, kCaptureLines)
                                           : WorkerSessions::capturePaneAndWait(instance.session, kCaptureLines);
        instance.pendingQuestion = TerminalQuestionParser::parse(pane);
    }
    snapshot.queue = queueState();
    // Stamped again because the captures above may have taken seconds since the snapshot was
    // created.
    snapshot.takenAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

CapacitySnapshot SnapshotReader::usage() const
{
    CapacitySnapshot capacity;
    if (auto claude = readUsage(m_client.paths().stateDir + QStringLiteral("/usage.json")))
        capacity.claude = std::move(*claude);
    if (auto codex = readUsage(m_client.paths().stateDir + QStringLiteral("/codex-usage.json")))
        capacity.codex = std::move(*codex);
    return capacity;
}

QueueState SnapshotReader::queueState() const
{
    return QueueReader(m_client.paths().stateDir).queueState();
}

} // namespace orvane
