#pragma once

#include "testdrive/DriveNeighbours.h"

#include <QPointer>

namespace orvane::app {

class WorkWiring;

// The test drive's launch, accept and foreman, done through the application's own wiring; the shell
// around the model adds the rest. The wiring may already be gone when a line arrives.
class WorkDriveNeighbours : public DriveNeighbours {
public:
    explicit WorkDriveNeighbours(WorkWiring* work);

    bool launchTask(const BacklogTask& task, std::function<void()> ended) override;
    bool acceptTask(const BacklogTask& task, std::function<void(const QString& sentence, bool accepted)> answer) override;
    bool sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments) override;
    std::optional<QString> answerProposal(const QUuid& productID, bool confirm) override;
    [[nodiscard]] std::optional<QString> pendingProposalLabel(const QUuid& productID) const override;
    bool tapTask(const BacklogTask& task, const QString& button) override;

private:
    QPointer<WorkWiring> m_work;
};

} // namespace orvane::app
