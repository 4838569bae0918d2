#pragma once

#include "engine/client/ChatReportTurn.h"
#include "model/work/ReportManifest.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;

// A chat's report pages: the report-only turn that asks a worker for one, and the page a
// finished run names or its manifest builds.
class ChatReports final {
public:
    explicit ChatReports(ClientCore& client);

    // Builds the standalone page of a report manifest; `fallbackTitle` when it has no title.
    // The reports area passes its page builder, which the engine client cannot include.
    using ReportPageBuilder = std::function<QString(const ReportManifest&, const QString& fallbackTitle)>;

    // Asks the chat's live worker for a report-only turn and waits for the finished page
    // ("index.html" inside the project's artifacts folder), one look every `round`. The turn
    // is a child of `context`; keep a QPointer to it to cancel the wait.
    ChatReportTurn* requestReportTurn(ChatReportTurn::Arguments arguments, QObject* context,
                                      std::function<void(const ChatReportTurn::Result&)> done,
                                      std::chrono::milliseconds round = std::chrono::seconds(1)) const;

    // The longest "artifact-path" read; a path is far shorter.
    static constexpr qint64 kPointerBytes = 64 * 1024;

    // The page a finished run names in "<state>/reports/<name>/artifact-path": only an existing,
    // non-empty ".html" file whose real path lies inside that report folder or inside the
    // "artifacts" folder of the run's project (when given), so the file never becomes a way to
    // hand any readable file to the phone. Reads files: on the executor, never the main thread.
    [[nodiscard]] std::optional<QString> reportArtifactPath(const QString& reportName,
                                                            const std::optional<QString>& projectPath) const;
    // The named page, else "report.html" built from the folder's "report.json" and written
    // beside it; nothing when neither gives a page.
    [[nodiscard]] std::optional<QString> chatReportFile(const QString& reportName, const std::optional<QString>& projectPath,
                                                        const QString& fallbackTitle, const ReportPageBuilder& buildPage) const;

    // A report key names one folder: at most this long.
    static constexpr qsizetype kLongestName = 64;

private:
    // The real path of the key's folder, only when the key is one plain name and the folder
    // exists inside the engine's "reports" folder once links are followed.
    [[nodiscard]] std::optional<QString> reportFolder(const QString& reportName) const;

    ClientCore& m_client;
};

} // namespace orvane
