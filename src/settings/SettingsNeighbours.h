#pragma once

#include "agents/codex/CodexModelCatalog.h"
#include "core/ToastMessage.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the settings window asks of the application. Main thread only.
class SettingsNeighbours {
public:
    virtual ~SettingsNeighbours() = default;

    // The live settings.
    [[nodiscard]] virtual const AppSettings& settings() const = 0;
    // Stores the settings and runs the settings change, equal or not. Their save lands off
    // the GUI thread; nothing here waits for it.
    virtual void assignSettings(const AppSettings& settings) = 0;
    // Runs `landed` on this thread once the save of the last assignment has finished: true
    // when it reached the file; false when it could not be written, the stored settings
    // staying as they were and the user told. Never once `context` is gone.
    virtual void whenSaved(QObject* context, std::function<void(bool)> landed) = 0;

    [[nodiscard]] virtual const ClaudeModelCatalog& claudeModels() const = 0;
    [[nodiscard]] virtual const CodexModelCatalog& codexModels() const = 0;
    // The Codex model of the defaults; an effort the model does not offer goes back to auto.
    virtual void setCodexModel(const QString& model, const QList<CodexEffortChoice>& levels) = 0;

    virtual void postToast(ToastMessage toast) = 0;

    // The week's count switch changed: the collected week is dropped and counted anew with the
    // switch as it is now; a collection still running with the old value publishes nothing.
    virtual void recountWeek() = 0;
    // The weekly summary of the week so far as indented JSON with sorted keys; none before the
    // week was counted or when it cannot be written.
    [[nodiscard]] virtual std::optional<QByteArray> weekSummaryJson() const = 0;

    // The application's version as the footer shows it.
    [[nodiscard]] virtual QString appVersion() const = 0;
};

} // namespace orvane
