#pragma once

#include "model/product/SettingsChoices.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QApplication;

namespace orvane {
class AppModel;
class ModelRun;
}

namespace orvane::platform {
class InstanceChannel;
class MenuBarExtra;
class QuitSignals;
}

namespace orvane::app {

class AppCommands;
class AppCommandsNeighbours;
class AutomationDoorWiring;
class DecisionWiring;
class MainWindow;
class MenuCommands;
class PhoneLinkWiring;
class ShareWiring;
class ShellServices;
class ShellState;
class UpdateController;
class UpdateControllerNeighbours;
class WeekWiring;
class WorkWiring;

// The application from launch to exit, as `main` runs it: the launch steps before any
// widget, then one model and the windows, the model started from the event loop, and one
// way out for every quit (Ctrl+Q, the tray's Quit, SIGTERM or SIGINT, another copy asking):
// the application quits, and on its way out the model stops and pending writes land, with
// or without the main window. Main thread only; one per process.
class AppEntry final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // This build's stamp; SingleInstance::buildStamp() when empty.
        QString buildStamp;
        // What another copy's request to quit does; quit() when empty.
        std::function<void()> onQuitRequest;
    };

    explicit AppEntry(QApplication& app, Options options = {});
    ~AppEntry() override;

    // The launch steps, in order. A value means this process must end with it now (another
    // copy runs and was brought forward).
    [[nodiscard]] std::optional<int> launch(const QStringList& arguments);

    // The model, the update controller, the windows and their commands; the model starts
    // once the event loop runs.
    void build();

    // Shows the main window and brings it to the front.
    void bringForward();
    // Leaves the event loop; the model stops and writes are flushed on the way out.
    void quit();

    // After the event loop: no child process, worker thread or pending write outlives the
    // application object.
    void finish();

    [[nodiscard]] AppModel* model() const { return m_model.get(); }
    [[nodiscard]] ModelRun* run() const { return m_run.get(); }
    [[nodiscard]] MainWindow* window() const { return m_window.get(); }
    [[nodiscard]] platform::MenuBarExtra* extra() const { return m_extra.get(); }
    [[nodiscard]] AppCommands* commands() const { return m_commands.get(); }
    [[nodiscard]] UpdateController* updates() const { return m_updates.get(); }
    [[nodiscard]] platform::InstanceChannel* channel() const { return m_channel.get(); }
    [[nodiscard]] ShellServices* shell() const { return m_shell.get(); }
    [[nodiscard]] ShellState* shellState() const { return m_shellState.get(); }
    // The task launch, review and acceptance and the foreman, over the running model.
    [[nodiscard]] WorkWiring* work() const { return m_work.get(); }

    // A new interface language from the settings: made active, and the application relaunched
    // in it (not under tests or a debugger).
    void languageChanged(AppLanguage language);

private:
    void stopAndFlush();

    QApplication& m_app;
    Options m_options;
    std::unique_ptr<platform::InstanceChannel> m_channel;
    std::unique_ptr<platform::QuitSignals> m_signals;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<ModelRun> m_run;
    std::unique_ptr<WorkWiring> m_work;
    std::unique_ptr<WeekWiring> m_week;
    // What the shell alone shows; outlives every window, command and service that reads it.
    std::unique_ptr<ShellState> m_shellState;
    std::unique_ptr<UpdateControllerNeighbours> m_updateNeighbours;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<AppCommandsNeighbours> m_commandNeighbours;
    std::unique_ptr<AppCommands> m_commands;
    // The phone link; the window's button reads it, so it goes after the window.
    std::unique_ptr<PhoneLinkWiring> m_phoneLink;
    std::unique_ptr<ShareWiring> m_shares;
    // Goes after the window its viewer lies over, before the chats its answers go through.
    std::unique_ptr<DecisionWiring> m_decisions;
    // Answers the automation request folder while the model's run keeps its door open.
    std::unique_ptr<AutomationDoorWiring> m_automationDoor;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<platform::MenuBarExtra> m_extra;
    std::unique_ptr<ShellServices> m_shell;
    bool m_stopped = false;
};

} // namespace orvane::app
