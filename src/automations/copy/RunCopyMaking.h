#pragma once

#include "model/product/Project.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "workcopies/CopyMaking.h"
#include "workcopies/WorkCopyFailure.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AutomationStore;

// A run's work copy: its earlier copy record dropped, the automation's kept folder reused or
// made again when it can be, else a fresh folder (also when the kept one fails on git), and
// the finished record saved. git and file work run off the GUI thread; the records are
// written on it. Main thread only.
class RunCopyMaking final : public QObject {
    Q_OBJECT

public:
    struct Request {
        AutomationRun run;
        Automation automation;
        Project project;
        QString repository;
        QUuid copyID;
        std::optional<QString> base{};
    };
    // The copy made, or why not; the id of the copy record used (it may have been renewed).
    struct Made {
        WorkCopies::Outcome<WorkCopy> copy;
        QUuid copyID;
    };

    explicit RunCopyMaking(AutomationStore& store, WorkCopies::MakingSeams seams = {}, QObject* parent = nullptr);

    void make(Request request, std::function<void(Made)> done);

    // "orvane/<slug of the name>/yyyyMMdd-HHmm" in the host's zone.
    [[nodiscard]] static QString branchName(const QString& automationName, const QDateTime& now);
    // The automation's own folder in the repository, unless another live copy record uses it.
    [[nodiscard]] std::optional<QString> keptCopyFolder(const Automation& automation, const QString& repository,
                                                        const QUuid& forCopy) const;

private:
    void afterDrop(Request request, std::function<void(Made)> done);

    AutomationStore& m_store;
    WorkCopies::MakingSeams m_seams;
};

} // namespace orvane
