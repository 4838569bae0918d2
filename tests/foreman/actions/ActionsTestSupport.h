#pragma once

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "foreman/actions/ActionNeighbours.h"
#include "model/product/AppEvent.h"
#include "model/work/BacklogTask.h"
#include "persistence/EventLog.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace orvane::test {

// What the foreman's actions tell whoever wires them, recorded.
class RecordingActionNeighbours final : public ActionNeighbours {
public:
    struct Note {
        std::optional<QUuid> product;
        QString text;
    };
    void postForemanMessage(const std::optional<QUuid>& productID, const QString& text) override
    {
        notes.push_back({productID, text});
    }
    void refresh(std::function<void()> done) override
    {
        ++refreshes;
        QTimer::singleShot(0, std::move(done));
    }

    const ForemanRounds& rounds() const override { return foremanRounds; }
    std::optional<QUuid> productForTask(const BacklogTask& task) const override { return task.productID; }
    void launch(const BacklogTask& task) override { launched.push_back(task.id); }
    void startQueue() override { calls.push_back(QStringLiteral("startQueue")); }
    void stopAllWorkers() override { calls.push_back(QStringLiteral("stopAllWorkers")); }
    void dispatchReadyTasks() override { calls.push_back(QStringLiteral("dispatchReadyTasks")); }
    void scheduleWork() override
    {
        ++schedules;
        if (onSchedule)
            onSchedule();
    }
    void draftMission(const QString& note, const std::optional<QString>& projectName,
                      const std::optional<QString>& projectPath,
                      std::function<void(const std::optional<DraftedMission>&)> done) override
    {
        missionNotes.push_back({note, projectName, projectPath});
        QTimer::singleShot(0, [done, answer = mission] { done(answer); });
    }

    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const Note& note : notes)
            out << note.text;
        return out;
    }
    // The notes that went anywhere but the product's conversation.
    [[nodiscard]] QStringList textsNotTo(const QUuid& product) const
    {
        QStringList out;
        for (const Note& note : notes)
            if (note.product != product)
                out << note.text;
        return out;
    }

    std::vector<Note> notes;
    int refreshes = 0;
    ForemanRounds foremanRounds;
    std::vector<QUuid> launched;
    int schedules = 0;
    QStringList calls;
    std::function<void()> onSchedule;
    struct MissionNote {
        QString note;
        std::optional<QString> projectName;
        std::optional<QString> projectPath;
    };
    std::vector<MissionNote> missionNotes;
    std::optional<DraftedMission> mission;
};

// The engine of the source tree installed where the application looks for it, for as long as
// the test runs.
class InstalledEngine final {
public:
    InstalledEngine()
        : m_link(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine"))
    {
        QDir().mkpath(QFileInfo(m_link).path());
        QFile::remove(m_link);
        EXPECT_TRUE(QFile::link(engineRoot(), m_link));
    }
    ~InstalledEngine() { QFile::remove(m_link); }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;

private:
    QString m_link;
};

[[nodiscard]] inline QStringList eventTitles(const AppModel& model)
{
    QStringList out;
    for (const AppEvent& e : model.events().events())
        out << e.title;
    return out;
}

} // namespace orvane::test
