#pragma once

#include "core/ModelRun.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {
class AppModel;
class NetworkReportTransport;
class UsageReporter;
class WeekCollector;
class WeekStep;
struct AppSettings;
} // namespace orvane

namespace orvane::app {

class PhoneLinkWiring;

// The week statistics in the running application: the collector with its caches, the week
// step the poll loop drives, the weekly usage report after every collection, and the end of
// widget processes left over from before an update. Made with the model, before its run;
// goes before the run and the model. Main thread only.
class WeekWiring final : public QObject {
    Q_OBJECT

public:
    explicit WeekWiring(AppModel& model, QObject* parent = nullptr);
    ~WeekWiring() override;

    // The poll loop's week step.
    void joinRun(ModelRun::Options& options);
    // In the background: ends left-over widget processes, then starts the widgets program
    // when widgets are placed.
    void start();
    // Starts the widgets program of `folder` (detached) when the placements file lists a
    // widget it can place; says whether it did. A copy already running keeps the desktop and
    // the new one leaves at once. Any thread.
    static bool startWidgets(const QString& folder, const QString& placementsPath);
    // The widgets program of `folder` that can run, as an absolute path; none when absent.
    [[nodiscard]] static std::optional<QString> widgetsProgram(const QString& folder);
    // Starts the widget picker of `folder` (detached, `orvane-widgets --pick`); says whether
    // it did. Any thread.
    static bool startWidgetPicker(const QString& folder);

    [[nodiscard]] WeekStep& step() const { return *m_step; }
    [[nodiscard]] UsageReporter& usage() const { return *m_usage; }
    [[nodiscard]] const std::shared_ptr<WeekCollector>& collector() const { return m_collector; }
    // The usage report tells whether the phone link has a phone paired; none until this.
    void followPhones(const PhoneLinkWiring& phones);

private:
    class StepNeighbours;
    class ReportNeighbours;
    void followSettings(const AppSettings& previous);

    AppModel& m_model;
    std::shared_ptr<WeekCollector> m_collector;
    std::unique_ptr<StepNeighbours> m_stepNeighbours;
    std::unique_ptr<ReportNeighbours> m_reportNeighbours;
    std::unique_ptr<WeekStep> m_step;
    std::unique_ptr<UsageReporter> m_usage;
    std::unique_ptr<NetworkReportTransport> m_transport;
    std::function<bool()> m_phonePaired;
};

} // namespace orvane::app
