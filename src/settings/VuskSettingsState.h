#pragma once

#include "engine/files/VuskStatus.h"
#include "engine/files/VuskTestResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// What the task-continuity judge's section shows and does: the engine's setting as its judge
// script last reported it, the switch, the key row and the test check. Everything goes
// through the engine's script; the typed key lives only in `keyDraft` until the engine has
// taken it, and is never shown, logged or stored here. Main thread; each operation runs its
// commands off the main thread and changes the state on it.
class VuskSettingsState final : public QObject {
    Q_OBJECT
public:
    // Where the judge's script is, asked afresh at every use; the engine's own by default.
    using ScriptLocator = std::function<std::optional<QString>()>;

    enum class Tone { Muted, Warning, Success, Lime, Status };

    explicit VuskSettingsState(ScriptLocator locator = {}, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<VuskStatus>& status() const { return m_status; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool waitingForKey() const { return m_waitingForKey; }
    [[nodiscard]] bool replacingKey() const { return m_replacingKey; }
    [[nodiscard]] const QString& keyDraft() const { return m_keyDraft; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString>& problem() const { return m_problem; }
    [[nodiscard]] const std::optional<VuskTestResult>& check() const { return m_check; }
    [[nodiscard]] bool checking() const { return m_checking; }

    // The switch shows on: "on" or "shadow", else the wait for a key.
    [[nodiscard]] bool isOn() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] Tone dotTone() const;
    // None while there is no check to show.
    [[nodiscard]] std::optional<QString> checkLine() const;
    [[nodiscard]] Tone checkTone() const;

    // What the section shows and allows.
    [[nodiscard]] bool switchEnabled() const { return m_status.has_value() && !m_busy; }
    [[nodiscard]] bool keyStored() const { return m_status && m_status->key; }
    [[nodiscard]] bool keyRowShown() const;
    [[nodiscard]] bool saveKeyEnabled() const;

    // Reads the engine's setting (when the section comes on screen).
    void load();
    // The switch.
    void setOn(bool on);
    // The key row's Return and its Save key button.
    void saveKey();
    void runCheck();
    // Remove key: also switches the judge off.
    void discardKey();
    void replaceKey();
    void cancelReplace();
    void setKeyDraft(const QString& text);

signals:
    void changed();

private:
    [[nodiscard]] std::optional<QString> scriptPath() const;
    void applyMode(bool on);
    // Reads the status, then runs `then`.
    void reread(std::function<void()> then);

    ScriptLocator m_locator;
    std::optional<VuskStatus> m_status;
    bool m_loaded = false;
    bool m_waitingForKey = false;
    bool m_replacingKey = false;
    QString m_keyDraft;
    bool m_busy = false;
    std::optional<QString> m_problem;
    std::optional<VuskTestResult> m_check;
    bool m_checking = false;
};

} // namespace orvane
