/*
 * Connects the week collector, the step that the model run ticks and the usage reporter to one
 * application model, and starts the separate widgets program. Two adapter classes answer what the
 * step and the reporter ask, reading settings, snapshot and chats from the model when called. A
 * tick reaches the step; when the step tells of a collection, its adapter asks the reporter
 * whether a report is due. A settings change reaches the collector first, then the step and the
 * reporter. The destructor stops the step and cancels the collector before the members go.
 */
#include "app/wiring/WeekWiring.h"

#include "app/wiring/phone/RunningWork.h"
#include "week/WeekNowLine.h"

#include "app/wiring/PhoneLinkWiring.h"

#include "app/InterfaceLanguage.h"
#include "care/reports/ReportTransport.h"
#include "chat/phase/ChatPhase.h"
#include "core/AppModel.h"
#include "kit/Theme.h"
#include "model/common/AppChannel.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "week/UsageReport.h"
#include "week/WeekCollector.h"
#include "week/WeekStep.h"
#include "week/WidgetLeftovers.h"
#include "widgets/WeekDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QThreadPool>

namespace orvane::app {

namespace {

// The result depends on the settings as well as on the state folder, so it can change while the
// application runs; followSettings() compares a fresh one with what the collector holds.
WeekCollector::Sources weekSourcesOf(const AppModel& model)
{
    return WeekCollector::Sources::forState(Persistence::stateFolder(), model.settings().stateDirURL().toLocalFile());
}

// The phases in which a chat waits for the user.
bool weekChatWaits(DirectChatPhase::Kind kind)
{
    using K = DirectChatPhase::Kind;
    // A kind missing from this list counts as not waiting, so a new phase that needs the user has
    // to be added here to show up in waitingChats().
    return kind == K::NeedsAttention || kind == K::NeedsReview || kind == K::EngineMismatch || kind == K::Frozen
           || kind == K::RevivalFailed || kind == K::Failed;
}

// The widgets word their faces' clocks and their own texts in the first of the system's
// interface languages they know: started by the application, that is the application's own,
// so a face worded in its language keeps a clock of that language.
bool startInInterfaceLanguage(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString before = environment.value(QStringLiteral("LANGUAGE"));
    // The active code goes in front of the inherited list: with `de` active and `fr:en` inherited,
    // the child gets `de:fr:en`. With nothing inherited no colon is added, so the list gets no
    // empty entry.
    environment.insert(QStringLiteral("LANGUAGE"), InterfaceLanguage::activeCode() + (before.isEmpty() ? QString() : u':' + before));
    process.setProcessEnvironment(environment);
    // The process object dies on return, which a detached child survives. The result tells that
    // the program was launched, not that it kept running.
    return process.startDetached();
}

} // namespace

// What the week step asks of the application. It holds plain references, so the wiring and the
// model must outlive it; the header declares it before the step, so it is destroyed after the step
// that uses it.
class WeekWiring::StepNeighbours final : public WeekStepNeighbours {
public:
    StepNeighbours(WeekWiring& wiring, AppModel& model)
        : m_wiring(wiring)
        , m_model(model)
    {
    }
    bool weeklyStats() const override { return m_model.settings().weeklyStats; }
    CapacitySnapshot capacity() const override { return m_model.snapshot().capacity; }
    // The same lines the phone's live view shows.
    std::vector<WeekNowLine> runningWork() const override
    {
        std::vector<WeekNowLine> lines;
        for (const LiveLineDTO& line : phone::runningWork(m_model)) {
            // A line without a start time keeps an empty `since` instead of seeming to have
            // started at the epoch.
            std::optional<QDateTime> since;
            if (line.sinceMs)
                since = QDateTime::fromMSecsSinceEpoch(*line.sinceMs, Qt::UTC);
            lines.push_back(WeekNowLine{line.title, since, false});
        }
        return lines;
    }
    QStringList waitingChats() const override
    {
        const ChatPhase phases(m_model);
        const ConversationStore::Chats chats = m_model.conversations().chats();
        QStringList titles;
        // Products outside, chats inside: titles come grouped in the products' order, and in the
        // store's order within a product. With products A and B and waiting chats b1, a1, the list
        // is a1, b1. A chat whose product is not among the ordered ones is left out.
        for (const Product& product : m_model.products().orderedProducts()) {
            for (const Chat& chat : chats) {
                // The cheap tests come first, so a phase is worked out only for an unarchived chat
                // of the product at hand.
                if (chat.productID != product.id || chat.archived)
                    continue;
                if (weekChatWaits(phases.directChatPhase(chat.id).kind))
                    titles << chat.title;
            }
        }
        return titles;
    }
    QString languageCode() const override { return InterfaceLanguage::activeCode(); }
    QDateTime now() const override { return m_model.now(); }
    // The widgets watch the week file's folder and read it when it changes.
    void reloadWidgets() override {}
    // The reporter is made after the step, so this must not be called while the constructor is
    // still building the two.
    void collected(const QDateTime& now) override { m_wiring.m_usage->reportIfDue(now); }

private:
    WeekWiring& m_wiring;
    AppModel& m_model;
};

class WeekWiring::ReportNeighbours final : public UsageNeighbours {
public:
    ReportNeighbours(WeekWiring& wiring, AppModel& model)
        : m_wiring(wiring)
        , m_model(model)
    {
    }
    bool shareUsage() const override { return m_model.settings().shareUsage; }
    bool weeklyStats() const override { return m_model.settings().weeklyStats; }
    std::optional<QDateTime> usageSince() const override { return m_model.settings().usageSince; }
    void setUsageSince(const QDateTime& since) override
    {
        // Settings are replaced as a whole: the copy keeps the other fields at their current
        // values. followSettings() looks at the two switches, so this write does not come back to
        // the reporter as a switch change.
        AppSettings settings = m_model.settings();
        settings.usageSince = since;
        m_model.setSettings(settings);
    }
    std::optional<QString> usageReportedWeek() const override { return m_model.settings().usageReportedWeek; }
    void setUsageReportedWeek(const QString& week) override
    {
        AppSettings settings = m_model.settings();
        settings.usageReportedWeek = week;
        m_model.setSettings(settings);
    }
    // False until followPhones() has set the callback; calling an empty std::function would throw.
    bool phonePaired() const override { return m_wiring.m_phonePaired && m_wiring.m_phonePaired(); }
    std::vector<QDateTime> automationStarts() const override
    {
        // A run without a start time is skipped, so the list can be shorter than the list of runs.
        std::vector<QDateTime> starts;
        for (const auto& run : m_model.automations().runs()) {
            if (run.startedAt)
                starts.push_back(*run.startedAt);
        }
        return starts;
    }
    QString languageCode() const override { return InterfaceLanguage::activeCode(); }
    void collectWeek(const QDateTime& instant, QObject* context, std::function<void(WeekRaw)> done) override
    {
        // A collector of the report's own: the widgets' caches hold the current week.
        auto collector = std::make_shared<WeekCollector>(weekSourcesOf(m_model));
        // The clock handed over stands still at `instant`, so the result belongs to the week asked
        // for even when the collection runs later.
        collectWeekInBackground(collector, [instant] { return instant; }, context, std::move(done));
    }
    void post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done) override
    {
        m_wiring.m_transport->post(request, body, std::move(done));
    }
    // The user's own small placements file, read bounded once a week as the report goes out.
    QStringList placedWidgets() const override { return WeekPlacements::read(WeekPlacements::filePath()).shortKinds(); }

private:
    WeekWiring& m_wiring;
    AppModel& m_model;
};

WeekWiring::WeekWiring(AppModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_collector(std::make_shared<WeekCollector>(weekSourcesOf(model)))
    , m_stepNeighbours(std::make_unique<StepNeighbours>(*this, model))
    , m_reportNeighbours(std::make_unique<ReportNeighbours>(*this, model))
    , m_transport(std::make_unique<NetworkReportTransport>())
{
    // The step shares the wiring's collector instead of owning one, so sources set later by
    // followSettings() hold for its collections too.
    m_step = std::make_unique<WeekStep>(*m_stepNeighbours, m_collector,
                                        std::make_unique<WeekFileWriter>(WeekSnapshot::filePath()));
    m_usage = std::make_unique<UsageReporter>(
        *m_reportNeighbours,
        UsageReporter::appVersion(QCoreApplication::applicationVersion(), AppChannel::build()),
        UsageReporter::osVersion(QSysInfo::productVersion()),
        AppChannel::isDevChannel() ? QStringLiteral("dev") : QStringLiteral("production"));
    // The lambda keeps its own copy of the settings last seen, so that each signal can be compared
    // with the state before it.
    connect(&model, &AppModel::settingsChanged, this, [this, previous = model.settings()]() mutable {
        // The new settings are stored before anything acts on them. If followSettings() leads to
        // another settingsChanged, that one compares with the new state and does not pass on the
        // same flip twice.
        const AppSettings before = std::exchange(previous, m_model.settings());
        followSettings(before);
    });
}

WeekWiring::~WeekWiring()
{
    // A collection under way stops between files, so quitting does not wait for it.
    m_step->stop();
    // The collector is held by shared pointer, so dropping this one need not end its work; the
    // explicit cancel asks it to.
    m_collector->cancel();
}

void WeekWiring::joinRun(ModelRun::Options& options)
{
    // The run's options may be used after the step is gone; the guarded pointer turns such a late
    // tick into nothing.
    options.tickWeek = [step = QPointer<WeekStep>(m_step.get())](const QDateTime& now) {
        if (step)
            step->tick(now);
    };
}

void WeekWiring::start()
{
    // The widgets program is installed beside the application.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString placements = WeekPlacements::filePath();
    // Both paths are worked out beforehand and captured by value, so the pool's task touches no
    // member and may outlast this object.
    QThreadPool::globalInstance()->start([folder, placements] {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        // Left-over processes have to end before the new start, because a copy still running keeps
        // the desktop and the new one would leave at once. Without an expected path nothing is
        // ended, yet the start is still tried.
        if (const std::optional<QString> expected = WidgetLeftovers::expectedPath(folder))
            (void)WidgetLeftovers::endLeftOvers(*expected);
        (void)startWidgets(folder, placements);
        QThread::currentThread()->setPriority(QThread::InheritPriority);
    });
}

std::optional<QString> WeekWiring::widgetsProgram(const QString& folder)
{
    const QFileInfo program(QDir(folder).filePath(QString::fromLatin1(WidgetLeftovers::kExecutable)));
    // A folder of that name, or a file without the execute permission, counts as absent too.
    if (!program.isFile() || !program.isExecutable())
        return std::nullopt;
    return program.absoluteFilePath();
}

bool WeekWiring::startWidgets(const QString& folder, const QString& placementsPath)
{
    const std::optional<QString> program = widgetsProgram(folder);
    if (!program)
        return false;
    // With no widget placed the program is not started at all, and the caller gets the same false
    // as for an absent program.
    if (WeekPlacements::read(placementsPath).placements.empty())
        return false;
    return startInInterfaceLanguage(*program, {});
}

// Placements are not looked at here, unlike in startWidgets(), so the picker also opens when no
// widget has been placed yet.
bool WeekWiring::startWidgetPicker(const QString& folder)
{
    const std::optional<QString> program = widgetsProgram(folder);
    if (!program)
        return false;
    // In the application's look: dark while the application is.
    QStringList arguments{QStringLiteral("--pick")};
    if (kit::Theme::shared().scheme() == kit::ColorScheme::Dark)
        arguments << QStringLiteral("--dark");
    return startInInterfaceLanguage(*program, arguments);
}

void WeekWiring::followSettings(const AppSettings& previous)
{
    const AppSettings& now = m_model.settings();
    const WeekCollector::Sources sources = weekSourcesOf(m_model);
    // This comes before the switches are passed on, so that a collection they lead to reads the
    // new folders. The comparison keeps unrelated settings changes away from the collector.
    if (sources != m_collector->sources())
        m_collector->setSources(sources);
    if (now.weeklyStats != previous.weeklyStats)
        m_step->switchFlipped();
    // The reporter follows both switches, the step just `weeklyStats`. When both flip in one
    // change, the reporter is still told once.
    if (now.shareUsage != previous.shareUsage || now.weeklyStats != previous.weeklyStats)
        m_usage->switchesChanged();
}

void WeekWiring::followPhones(const PhoneLinkWiring& phones)
{
    // The guarded pointer makes the answer false once the phone link is gone. A second call
    // replaces the link followed before.
    m_phonePaired = [link = QPointer<const PhoneLinkWiring>(&phones)] { return link && link->anyPhonePaired(); };
}

} // namespace orvane::app
