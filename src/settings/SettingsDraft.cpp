#include "settings/SettingsDraft.h"

#include "base/UserCharacters.h"

#include <algorithm>
#include <cmath>

namespace orvane {

const std::array<SettingsDraft::Field, 8>& SettingsDraft::fields()
{
    static constexpr std::array<Field, 8> all{
        Field::StateDirPath,          Field::OrchestratorHomePath, Field::PollSeconds,       Field::AskUserEnabled,
        Field::AskUserWaitMinutes,    Field::KeepAwakeWhileWorking, Field::ShareLinksEnabled, Field::LearningProfile,
    };
    return all;
}

bool SettingsDraft::differs(Field field, const AppSettings& a, const AppSettings& b)
{
    switch (field) {
    case Field::StateDirPath: return a.stateDirPath != b.stateDirPath;
    case Field::OrchestratorHomePath: return a.orchestratorHomePath != b.orchestratorHomePath;
    // A poll period that is not a number differs from everything, itself included.
    case Field::PollSeconds: return !(a.pollSeconds == b.pollSeconds);
    case Field::AskUserEnabled: return a.askUserEnabled != b.askUserEnabled;
    case Field::AskUserWaitMinutes: return a.askUserWaitMinutes != b.askUserWaitMinutes;
    case Field::KeepAwakeWhileWorking: return a.keepAwakeWhileWorking != b.keepAwakeWhileWorking;
    case Field::ShareLinksEnabled: return a.shareLinksEnabled != b.shareLinksEnabled;
    case Field::LearningProfile: return a.learningProfile != b.learningProfile;
    }
    return false;
}

void SettingsDraft::copyField(Field field, AppSettings& to, const AppSettings& from)
{
    switch (field) {
    case Field::StateDirPath: to.stateDirPath = from.stateDirPath; return;
    case Field::OrchestratorHomePath: to.orchestratorHomePath = from.orchestratorHomePath; return;
    case Field::PollSeconds: to.pollSeconds = from.pollSeconds; return;
    case Field::AskUserEnabled: to.askUserEnabled = from.askUserEnabled; return;
    case Field::AskUserWaitMinutes: to.askUserWaitMinutes = from.askUserWaitMinutes; return;
    case Field::KeepAwakeWhileWorking: to.keepAwakeWhileWorking = from.keepAwakeWhileWorking; return;
    case Field::ShareLinksEnabled: to.shareLinksEnabled = from.shareLinksEnabled; return;
    case Field::LearningProfile: to.learningProfile = from.learningProfile; return;
    }
}

void SettingsDraft::take(const AppSettings& live)
{
    m_taken = live;
    m_draft = live;
}

void SettingsDraft::takeSaved(const AppSettings& live, const AppSettings& saved)
{
    AppSettings draft = live;
    for (Field field : fields()) {
        if (differs(field, m_draft, saved))
            copyField(field, draft, m_draft);
    }
    m_taken = live;
    m_draft = std::move(draft);
}

void SettingsDraft::setStateDirPath(const QString& path)
{
    m_draft.stateDirPath = path;
}

void SettingsDraft::setOrchestratorHome(const QString& text)
{
    if (text.isEmpty())
        m_draft.orchestratorHomePath.reset();
    else
        m_draft.orchestratorHomePath = text;
}

void SettingsDraft::setPollSeconds(int seconds)
{
    m_draft.pollSeconds = std::clamp(seconds, kMinPollSeconds, kMaxPollSeconds);
}

void SettingsDraft::setAskUserEnabled(bool on)
{
    m_draft.askUserEnabled = on;
}

void SettingsDraft::setAskUserWaitMinutes(int minutes)
{
    const int stepped = int(std::lround(double(minutes) / kWaitStep)) * kWaitStep;
    m_draft.askUserWaitMinutes = std::clamp(stepped, kMinWaitMinutes, kMaxWaitMinutes);
}

void SettingsDraft::setKeepAwakeWhileWorking(bool on)
{
    m_draft.keepAwakeWhileWorking = on;
}

void SettingsDraft::setShareLinksEnabled(bool on)
{
    m_draft.shareLinksEnabled = on;
}

void SettingsDraft::setLearningProfile(const QString& text)
{
    m_draft.learningProfile = UserCharacters::head(text, kProfileCharacters);
}

bool SettingsDraft::hasUnsavedChanges() const
{
    return std::any_of(fields().cbegin(), fields().cend(),
                       [this](Field field) { return differs(field, m_draft, m_taken); });
}

AppSettings SettingsDraft::merged(const AppSettings& live) const
{
    AppSettings result = live;
    for (Field field : fields()) {
        if (differs(field, m_draft, m_taken))
            copyField(field, result, m_draft);
    }
    return result;
}

} // namespace orvane
