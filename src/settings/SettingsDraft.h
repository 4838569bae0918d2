#pragma once

#include "model/product/AppSettings.h"

#include <QString>

#include <array>

namespace orvane {

// The settings window's private copy of the settings it applies only on Save. It remembers
// the live settings as they were when it was taken, and Save writes back only the fields the
// user changed here: a field another part of the application changes while the window is
// open (the collapsed limits, the default pipeline, an edit made elsewhere) is neither
// reported as unsaved nor written back over. Main thread.
class SettingsDraft final {
public:
    // The draft-governed fields the window edits.
    enum class Field {
        StateDirPath,
        OrchestratorHomePath,
        PollSeconds,
        AskUserEnabled,
        AskUserWaitMinutes,
        KeepAwakeWhileWorking,
        ShareLinksEnabled,
        LearningProfile,
    };
    [[nodiscard]] static const std::array<Field, 8>& fields();
    // Whether the two records differ in the field.
    [[nodiscard]] static bool differs(Field field, const AppSettings& a, const AppSettings& b);
    // `to` with the field taken from `from`.
    static void copyField(Field field, AppSettings& to, const AppSettings& from);

    // The steppers' bounds and steps.
    static constexpr int kMinPollSeconds = 2;
    static constexpr int kMaxPollSeconds = 30;
    static constexpr int kMinWaitMinutes = 5;
    static constexpr int kMaxWaitMinutes = 240;
    static constexpr int kWaitStep = 5;
    // The profile is cut here as it is entered, in characters as the reader sees them.
    static constexpr int kProfileCharacters = 240;

    // The live settings become the draft and the record it is compared with: on appear, on
    // Revert and after Save.
    void take(const AppSettings& live);
    // As take, once the save of the draft `saved` has landed: a field edited since that Save
    // keeps its edit, still unsaved.
    void takeSaved(const AppSettings& live, const AppSettings& saved);
    [[nodiscard]] const AppSettings& draft() const { return m_draft; }

    void setStateDirPath(const QString& path);
    // Empty text stores none; any other text is kept as it is, untrimmed.
    void setOrchestratorHome(const QString& text);
    // Kept within the stepper's bounds, in whole seconds.
    void setPollSeconds(int seconds);
    void setAskUserEnabled(bool on);
    // Kept within the stepper's bounds, on its 5-minute steps.
    void setAskUserWaitMinutes(int minutes);
    void setKeepAwakeWhileWorking(bool on);
    void setShareLinksEnabled(bool on);
    // Cut to its first 240 characters.
    void setLearningProfile(const QString& text);

    // Some edited field differs from what it was when the draft was taken.
    [[nodiscard]] bool hasUnsavedChanges() const;
    // What Save assigns: the live settings with the fields changed here taken from the draft.
    [[nodiscard]] AppSettings merged(const AppSettings& live) const;

    // The text the engine home field shows: empty for none.
    [[nodiscard]] QString orchestratorHomeText() const { return m_draft.orchestratorHomePath.value_or(QString()); }

private:
    AppSettings m_taken;
    AppSettings m_draft;
};

} // namespace orvane
