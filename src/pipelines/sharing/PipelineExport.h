#pragma once

#include "engine/files/PipelineToolResults.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvane {

class PipelineSharingNeighbours;

// Sharing one pipeline: written into a folder the user picks, or published as a new GitHub
// repository from a staging folder that is removed afterwards. The engine's tool decides what
// leaves; this holds the sheet's state and reports the outcome.
//
// Made shared: a running export or publish keeps it alive after its sheet closed, so the
// staging folder is still removed. Main thread only.
class PipelineExport final : public QObject, public std::enable_shared_from_this<PipelineExport> {
    Q_OBJECT
public:
    [[nodiscard]] static std::shared_ptr<PipelineExport> make(PipelineSharingNeighbours& neighbours, QString pipelineID);

    [[nodiscard]] const QString& pipelineID() const { return m_pipelineID; }
    [[nodiscard]] const QString& repository() const { return m_repository; }
    [[nodiscard]] bool isPrivate() const { return m_private; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString>& result() const { return m_result; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }
    [[nodiscard]] const std::optional<QUrl>& published() const { return m_published; }

    void setRepository(const QString& name);
    void setPrivate(bool isPrivate);

    // The name trimmed of spaces and tabs, not empty, of ASCII letters, digits, "-", "_", ".",
    // and not starting with "-" or "." (gh and git would read it as an option or a hidden
    // folder).
    [[nodiscard]] static bool isValidRepositoryName(const QString& name);
    // Only an https address goes to the browser; anything else the engine names is shown, not
    // opened.
    [[nodiscard]] static bool opensInBrowser(const QUrl& address);
    [[nodiscard]] bool canPublish() const { return !m_busy && isValidRepositoryName(m_repository); }

    // Asks for a folder, then has the tool write the pipeline into it and reveals it.
    void saveToFolder();
    void publish();

    // Makes the folder publishing stages the export in: "orvane-publish-" and a random part,
    // mode 0700, in the application's private temporary folder (never the shared /tmp when
    // there is one). None when it cannot be made.
    [[nodiscard]] static std::optional<QString> makeStagingFolder();

signals:
    void changed();

private:
    PipelineExport(PipelineSharingNeighbours& neighbours, QString pipelineID);
    void setFailure(const PipelineToolError& error);
    void finish();

    PipelineSharingNeighbours& m_neighbours;
    QString m_pipelineID;
    QString m_repository;
    bool m_private = false;
    bool m_busy = false;
    std::optional<QString> m_result;
    std::optional<QString> m_failure;
    std::optional<QUrl> m_published;
};

} // namespace orvane
