#pragma once

#include "model/product/AppSettings.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace orvane {

class AppModel;
class RequestFolderService;

// What a settings change asks of the running application beyond the model: the appearance
// and the interface language. Each does nothing by default (a model without an
// application, as under tests). Main thread.
class SettingsChangeNeighbours {
public:
    virtual ~SettingsChangeNeighbours() = default;

    // Applies an appearance to the running application.
    virtual void applyAppearance(AppAppearance appearance) { (void)appearance; }
    // Makes an interface language active and relaunches in it; a relaunch ends this process.
    virtual void applyLanguage(AppLanguage language) { (void)language; }
};

// What every assignment of the settings does: save them, carry each switched feature to its
// service, and refresh the files the engine reads. Main thread only; the engine files are
// written on the engine client's executor, in assignment order.
class SettingsChange final {
public:
    // `neighbours` outlives the change.
    SettingsChange(AppModel& model, SettingsChangeNeighbours& neighbours);

    // Runs after the new settings are stored, on every assignment, equal or not. Their save
    // lands off the GUI thread; when they cannot be written, the stored ones stay as they
    // were and a notice says so (withdrawn by the next save that lands).
    void apply(const AppSettings& previous);
    // Whether the last save that finished reached the settings file (after
    // AppSettingsStore::waitForSaves, the last assignment's).
    [[nodiscard]] bool lastSaveSucceeded() const { return m_saved; }
    // Runs `landed` once the save of the last assignment has finished (or a later one that
    // replaced it while pending, which holds it too): true when it reached the file. Runs
    // on the main thread, never while `context` is gone, and not at all when nothing was
    // assigned.
    void whenSaved(QObject* context, std::function<void(bool)> landed);

    static constexpr const char* kNotSavedKey = "settings-not-saved";

private:
    void noteSaved(quint64 save, bool saved);
    // A save of the settings waits for the disk and is tried again by itself.
    [[nodiscard]] static bool settingsWait();
    // The engine state folder moved: the client, the services whose request folders live
    // there and the trace file follow it, and the decision key is published there.
    void moveEngineState(const QString& folder);

    AppModel& m_model;
    SettingsChangeNeighbours& m_neighbours;
    bool m_saved = true;
    // Saves are numbered as they are asked; their reports come in that order, a replaced
    // save's never.
    quint64 m_asked = 0;
    struct Waiter {
        quint64 save = 0;
        QPointer<QObject> context;
        std::function<void(bool)> landed;
    };
    std::vector<Waiter> m_waiters;
};

} // namespace orvane
