#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReportManifest.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class AppModel;
class ChatReports;
class ClientCore;

// A backlog task's report: opened in the in-app viewer (its page prepared when needed) or a
// notice that there is none; and the manifest the worker wrote. Main thread only; the files
// are read on the engine client's executor.
class TaskReports final {
public:
    // Renders a manifest as a page: the reviewed-work report unless a caller sets another.
    using PageBuilder = std::function<QString(const ReportManifest&, const QString& fallbackTitle)>;

    // The files are read on `client`'s executor, the pages found through `reports`.
    TaskReports(AppModel& model, const ClientCore& client, const ChatReports& reports);

    static constexpr qsizetype kLongestKey = 64;

    void setPageBuilder(PageBuilder builder) { m_pageBuilder = std::move(builder); }
    [[nodiscard]] const PageBuilder& pageBuilder() const { return m_pageBuilder; }

    // The task's bound report key, else the first 8 characters of its id, lowercased. None
    // when the bound key is not one plain folder name (1 to 64 of [A-Za-z0-9._-], not "." or
    // ".."): it comes from the engine's files and names a folder to read and write in.
    [[nodiscard]] static std::optional<QString> reportKey(const BacklogTask& task);

    // Opens the report in the viewer, or posts "No report for this task yet". A second request
    // while one is being prepared does nothing.
    void prepareTaskReport(const BacklogTask& task);
    void markPreparingReport(const QUuid& taskID);
    void clearPreparingReport(const QUuid& taskID);
    // The task's report is being prepared for the viewer.
    [[nodiscard]] bool preparingReport(const QUuid& taskID) const { return m_preparing.contains(taskID); }

    // The manifest with content, or none.
    void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                std::function<void(const std::optional<ReportManifest>&)> done) const;

    // The same read as a function of its own, for views that run it off the main thread: it
    // holds copies only.
    [[nodiscard]] std::function<std::optional<ReportManifest>()> manifestReader(const BacklogTask& task) const;

private:
    AppModel& m_model;
    const ClientCore& m_client;
    const ChatReports& m_reports;
    PageBuilder m_pageBuilder;
    QSet<QUuid> m_preparing;
};

} // namespace orvane
