#pragma once

#include "model/chat/Chat.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"
#include "workcopies/CopyState.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace orvane {

// What the work-copy bar reads and does, in one place so tests answer with scripts and
// delays. Asynchronous answers go to a context object and are dropped when it is gone.
// Main thread only.
class WorkCopyBarServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual std::optional<Chat> chat(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual std::optional<WorkCopy> workCopy(const QUuid& copyID) const = 0;
    // The automation of a run, found through the run: its id and name.
    [[nodiscard]] virtual std::optional<std::pair<QUuid, QString>> runAutomation(const QUuid& runID) const = 0;
    [[nodiscard]] virtual bool isChatBusy(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual QLocale locale() const = 0;
    // The copy's status as git reports it (read off the main thread).
    virtual void copyStatus(const WorkCopy& copy, QObject* context, std::function<void(WorkCopyStatus)> done) = 0;
    // The copy's difference from its base, read off the main thread and bounded.
    virtual void copyDiff(const WorkCopy& copy, QObject* context, std::function<void(WorkCopies::CopyDiff)> done) = 0;
    virtual void revealCopy(const WorkCopy& copy) = 0;
    virtual void openAutomation(const QUuid& automationID) = 0;

signals:
    // Something the bar shows may have changed (stores, busy state).
    void changed();
};

} // namespace orvane
