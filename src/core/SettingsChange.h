#pragma once

#include "model/product/AppSettings.h"

#include <QString>

#include <functional>

namespace orvane {

class AppModel;
class RequestFolderService;

// What every assignment of the settings does: save them, carry each switched feature to its
// service, and refresh the files the engine reads. Main thread only; the engine files are
// written on the engine client's executor, in assignment order.
class SettingsChange final {
public:
    // Applies an appearance to the running application (the application layer sets it).
    using AppearanceHook = std::function<void(AppAppearance)>;
    // Makes an interface language active and relaunches in it (the application layer sets it;
    // under tests nothing relaunches).
    using LanguageHook = std::function<void(AppLanguage)>;

    explicit SettingsChange(AppModel& model);

    void setAppearanceHook(AppearanceHook hook) { m_appearance = std::move(hook); }
    void setLanguageHook(LanguageHook hook) { m_language = std::move(hook); }

    // Runs after the new settings are stored, on every assignment, equal or not.
    void apply(const AppSettings& previous);

private:
    // The engine state folder moved: the client, the services whose request folders live
    // there, the trace file and the week collector's sources follow it, and the decision key
    // is published there.
    void moveEngineState(const QString& folder);

    AppModel& m_model;
    AppearanceHook m_appearance;
    LanguageHook m_language;
};

} // namespace orvane
