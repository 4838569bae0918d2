/*
 * Turns the judge's reported status and the user's actions into one state for a view to draw, and
 * announces updates through changed(). Changes of mode or key go to the engine's script
 * asynchronously and end in a reread, so the view shows what the engine reports, not what was
 * asked for. m_busy stays true until that last reread has landed; the test check has its own flag,
 * m_checking. The wait for a key exists only here: the engine is not switched on until saveKey()
 * has stored one.
 */
#include "settings/VuskSettingsState.h"

#include "model/common/UiText.h"

#include <utility>

namespace orvane {

// Calling an empty std::function throws, so a missing locator is replaced here and scriptPath()
// can call it without a test.
VuskSettingsState::VuskSettingsState(ScriptLocator locator, QObject* parent)
    : QObject(parent)
    , m_locator(locator ? std::move(locator) : ScriptLocator([] { return VuskStatus::scriptPath(); }))
{
}

std::optional<QString> VuskSettingsState::scriptPath() const
{
    return m_locator();
}

bool VuskSettingsState::isOn() const
{
    if (m_status && (m_status->mode == QLatin1StringView("on") || m_status->mode == QLatin1StringView("shadow")))
        return true;
    return m_waitingForKey;
}

// The order of the tests matters. m_status is also empty before the first read, so m_loaded is
// asked first, and the wait for a key outranks the mode. Mode "on" with a key and 12 decisions
// gives "On. 12 decisions so far."; an unknown mode reads as off.
QString VuskSettingsState::statusLine() const
{
    if (!m_loaded)
        return uiText("Reading the engine's setting…");
    if (!m_status)
        return uiText("This engine has no Vusk yet. It comes with the next engine update.");
    if (m_waitingForKey && !m_status->key)
        return uiText("Waiting for a key. Nothing is sent until one is stored.");
    if (m_status->mode == QLatin1StringView("on")) {
        if (!m_status->key)
            return uiText("On, but there is no key: nothing is sent, and the engine decides as before.");
        if (m_status->decisions > 0)
            return uiText("On. %lld decisions so far.", {QString::number(m_status->decisions)});
        return uiText("On. The first decision comes with the next message after a restart or a long pause.");
    }
    if (m_status->mode == QLatin1StringView("shadow"))
        return uiText("Watching only: Vusk is asked and its answer written down, the engine decides as before.");
    return uiText("Off. The engine decides as it always has.");
}

VuskSettingsState::Tone VuskSettingsState::dotTone() const
{
    if (!m_status || !m_loaded)
        return Tone::Muted;
    if (m_waitingForKey && !m_status->key)
        return Tone::Warning;
    if (m_status->mode == QLatin1StringView("on"))
        return m_status->key ? Tone::Success : Tone::Warning;
    if (m_status->mode == QLatin1StringView("shadow"))
        return Tone::Lime;
    return Tone::Muted;
}

std::optional<QString> VuskSettingsState::checkLine() const
{
    if (!m_check)
        return std::nullopt;
    if (!m_check->ok)
        return uiText("The check failed: %@.", {m_check->error.value_or(QStringLiteral("?"))});
    const QString verdict = m_check->verdict == QStringLiteral("continue")
        ? uiText("«the ticket was updated, check it» reads as the same task")
        : uiText("«the ticket was updated, check it» does not read as the same task");
    return uiText("Vusk answered in %1$@ s (input tokens: %2$@): %3$@.",
                  {QString::number(m_check->seconds.value_or(0), 'f', 2), QString::number(m_check->inputTokens.value_or(0)),
                   verdict});
}

VuskSettingsState::Tone VuskSettingsState::checkTone() const
{
    return m_check && !m_check->ok ? Tone::Warning : Tone::Status;
}

// Waiting for a key makes isOn() true, so the row opens as soon as the switch goes on without one.
// With a key stored, it opens only while that key is being replaced.
bool VuskSettingsState::keyRowShown() const
{
    return m_status && ((isOn() && !m_status->key) || m_replacingKey);
}

bool VuskSettingsState::saveKeyEnabled() const
{
    return !m_busy && !m_keyDraft.trimmed().isEmpty();
}

void VuskSettingsState::reread(std::function<void()> then)
{
    VuskStatus::fetch(scriptPath(), this, [this, then = std::move(then)](const std::optional<VuskStatus>& status) {
        // An empty answer replaces the old status too. Both fields are set before `then` runs,
        // because that is where callers emit changed().
        m_status = status;
        m_loaded = true;
        then();
    });
}

void VuskSettingsState::load()
{
    reread([this] { emit changed(); });
}

void VuskSettingsState::setOn(bool on)
{
    m_problem.reset();
    m_check.reset();
    // Without a status there is nothing to switch. changed() still goes out, so a view can put its
    // switch back to isOn().
    if (!m_status) {
        emit changed();
        return;
    }
    if (on && !m_status->key) {
        // Nothing goes to the engine until a key is stored.
        m_waitingForKey = true;
        emit changed();
        return;
    }
    m_waitingForKey = false;
    m_replacingKey = false;
    applyMode(on);
}

void VuskSettingsState::applyMode(bool on)
{
    m_busy = true;
    emit changed();
    // The result flag is not used: the reread tells which mode the engine really has.
    VuskStatus::setMode(on, scriptPath(), this, [this](bool) {
        reread([this] {
            m_busy = false;
            emit changed();
        });
    });
}

void VuskSettingsState::saveKey()
{
    m_busy = true;
    emit changed();
    VuskStatus::setKey(m_keyDraft, scriptPath(), this, [this](const std::optional<QString>& problem) {
        m_problem = problem;
        if (problem) {
            // The typed key stays, so it can be corrected in the open row.
            reread([this] {
                m_busy = false;
                emit changed();
            });
            return;
        }
        m_keyDraft.clear();
        m_replacingKey = false;
        const bool wasWaiting = std::exchange(m_waitingForKey, false);
        auto afterMode = [this] {
            reread([this] {
                // No changed() is needed here, since runCheck() emits it before starting the test.
                m_busy = false;
                // Every saved key is tested at once.
                runCheck();
            });
        };
        if (!wasWaiting) {
            afterMode();
            return;
        }
        // A key saved after switching the judge on switches it on in the engine too.
        VuskStatus::setMode(true, scriptPath(), this, [afterMode](bool) { afterMode(); });
    });
}

void VuskSettingsState::runCheck()
{
    m_checking = true;
    emit changed();
    VuskTestResult::run(scriptPath(), this, [this](const std::optional<VuskTestResult>& result) {
        if (result) {
            m_check = result;
        } else {
            // A missing answer becomes a failed check, so checkLine() has a reason to show.
            VuskTestResult failed;
            failed.ok = false;
            failed.error = uiText("no answer from the engine");
            m_check = failed;
        }
        m_checking = false;
        emit changed();
    });
}

void VuskSettingsState::discardKey()
{
    m_busy = true;
    emit changed();
    // The reread comes last so that it sees both the removed key and the new mode. The old check
    // is dropped because it tested the removed key.
    VuskStatus::removeKey(scriptPath(), this, [this] {
        VuskStatus::setMode(false, scriptPath(), this, [this](bool) {
            m_waitingForKey = false;
            m_replacingKey = false;
            m_check.reset();
            reread([this] {
                m_busy = false;
                emit changed();
            });
        });
    });
}

void VuskSettingsState::replaceKey()
{
    m_replacingKey = true;
    m_problem.reset();
    emit changed();
}

void VuskSettingsState::cancelReplace()
{
    m_replacingKey = false;
    m_keyDraft.clear();
    emit changed();
}

void VuskSettingsState::setKeyDraft(const QString& text)
{
    // Writing the same text back in response to changed() ends here instead of emitting again.
    if (text == m_keyDraft)
        return;
    m_keyDraft = text;
    emit changed();
}

} // namespace orvane
