#pragma once

#include "core/ChatModel.h"
#include "chat/controls/WorkCopyBarServices.h"

#include <QPointer>

namespace orvane {


// The work-copy bar's services over the application model: the stores for the chat, its
// copy and run, git through the work-copy operations on the thread pool. Main thread only.
class ModelWorkCopyBarServices final : public WorkCopyBarServices {
    Q_OBJECT
public:
    // Opens a folder in the file manager; QDesktopServices when empty.
    using Reveal = std::function<void(const QString& folder)>;

    explicit ModelWorkCopyBarServices(ChatModel& model, Reveal reveal = {}, QObject* parent = nullptr);

    [[nodiscard]] std::optional<Chat> chat(const QUuid& chatID) const override;
    [[nodiscard]] std::optional<WorkCopy> workCopy(const QUuid& copyID) const override;
    [[nodiscard]] std::optional<std::pair<QUuid, QString>> runAutomation(const QUuid& runID) const override;
    [[nodiscard]] bool isChatBusy(const QUuid& chatID) const override;
    [[nodiscard]] QLocale locale() const override { return {}; }
    void copyStatus(const WorkCopy& copy, QObject* context, std::function<void(WorkCopyStatus)> done) override;
    void copyDiff(const WorkCopy& copy, QObject* context, std::function<void(WorkCopies::CopyDiff)> done) override;
    void revealCopy(const WorkCopy& copy) override;
    void openAutomation(const QUuid& automationID) override;

private:
    ChatModelPointer m_model;
    Reveal m_reveal;
};

} // namespace orvane
