/*
 * Checks how SettingsDraft sits between the live settings and the settings window. A draft takes
 * the live record, setters change its copy, and merged() lays the edited fields over whatever the
 * live record is by then. draftEdits() is the shared table of one edit and its undo per field, and
 * two tests walk it. The rest cover changes made elsewhere while a draft is open and the limits
 * the setters put on values.
 */
#include "settings/SettingsDraft.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using Field = SettingsDraft::Field;

// The record the undo edits lead back to. Their values (4 seconds, 60 minutes, the switches on,
// both paths, this profile) must equal what is set here or comes from the defaults, or an undone
// edit would still count as unsaved.
AppSettings liveSettings()
{
    AppSettings s = AppSettings::defaults(QStringLiteral("/state/engine"), QStringLiteral("/engine"));
    s.learningProfile = QStringLiteral("Backend, Go.");
    return s;
}

// `edit` must give the field a value other than the live one, and `back` must restore exactly the
// live one; `field` names the only field the pair may touch.
struct DraftEdit {
    const char* name;
    Field field;
    std::function<void(SettingsDraft&)> edit;
    std::function<void(SettingsDraft&)> back;
};

std::vector<DraftEdit> draftEdits()
{
    return {
        {"state folder", Field::StateDirPath, [](SettingsDraft& d) { d.setStateDirPath(QStringLiteral("/elsewhere")); },
         [](SettingsDraft& d) { d.setStateDirPath(QStringLiteral("/state/engine")); }},
        {"engine home", Field::OrchestratorHomePath, [](SettingsDraft& d) { d.setOrchestratorHome(QString()); },
         [](SettingsDraft& d) { d.setOrchestratorHome(QStringLiteral("/engine")); }},
        {"refresh interval", Field::PollSeconds, [](SettingsDraft& d) { d.setPollSeconds(9); },
         [](SettingsDraft& d) { d.setPollSeconds(4); }},
        {"answer questions", Field::AskUserEnabled, [](SettingsDraft& d) { d.setAskUserEnabled(false); },
         [](SettingsDraft& d) { d.setAskUserEnabled(true); }},
        {"wait", Field::AskUserWaitMinutes, [](SettingsDraft& d) { d.setAskUserWaitMinutes(120); },
         [](SettingsDraft& d) { d.setAskUserWaitMinutes(60); }},
        {"keep awake", Field::KeepAwakeWhileWorking, [](SettingsDraft& d) { d.setKeepAwakeWhileWorking(false); },
         [](SettingsDraft& d) { d.setKeepAwakeWhileWorking(true); }},
        {"phone links", Field::ShareLinksEnabled, [](SettingsDraft& d) { d.setShareLinksEnabled(false); },
         [](SettingsDraft& d) { d.setShareLinksEnabled(true); }},
        {"profile", Field::LearningProfile, [](SettingsDraft& d) { d.setLearningProfile(QStringLiteral("iOS, Swift.")); },
         [](SettingsDraft& d) { d.setLearningProfile(QStringLiteral("Backend, Go.")); }},
    };
}

// Each edit shows as unsaved and goes away when edited back; Save writes the field.
TEST(SettingsDraft, EveryEditedFieldIsUnsavedUntilEditedBackAndSaveWritesIt)
{
    const std::vector<DraftEdit> edits = draftEdits();
    // A field added to SettingsDraft without a row in draftEdits() fails here instead of going
    // untested.
    ASSERT_EQ(edits.size(), SettingsDraft::fields().size());
    for (const DraftEdit& e : edits) {
        // A fresh draft per row, so that one edit cannot hide or cause a difference in the next.
        SettingsDraft draft;
        const AppSettings live = liveSettings();
        draft.take(live);
        EXPECT_FALSE(draft.hasUnsavedChanges()) << e.name;
        e.edit(draft);
        EXPECT_TRUE(draft.hasUnsavedChanges()) << e.name;
        const AppSettings saved = draft.merged(live);
        EXPECT_TRUE(SettingsDraft::differs(e.field, saved, live)) << e.name;
        // The other direction: saving one edit must leave each other draft field as it is in the
        // live record.
        for (Field other : SettingsDraft::fields()) {
            if (other != e.field)
                EXPECT_FALSE(SettingsDraft::differs(other, saved, live)) << e.name;
        }
        e.back(draft);
        EXPECT_FALSE(draft.hasUnsavedChanges()) << e.name;
        // Compares the whole record, so fields outside the draft are covered as well.
        EXPECT_EQ(draft.merged(live), live) << e.name;
    }
}

// The fields the window keeps in its draft are exactly ones the settings do not apply at once.
TEST(SettingsDraft, OnlyFieldsThatWaitForSaveAreKeptInTheDraft)
{
    for (const DraftEdit& e : draftEdits()) {
        SettingsDraft draft;
        const AppSettings live = liveSettings();
        draft.take(live);
        e.edit(draft);
        // What carries over from the live record is what applies at once: none of ours.
        const AppSettings carried = live.carryOver(draft.draft());
        EXPECT_TRUE(SettingsDraft::differs(e.field, carried, live)) << e.name;
    }
}

// A change made elsewhere while the window is open is neither unsaved nor written back over,
// whether it is a field the draft governs but the window never edits or one applied at once.
TEST(SettingsDraft, SaveKeepsWhatChangedElsewhereWhileTheWindowWasOpen)
{
    struct Elsewhere {
        const char* name;
        std::function<void(AppSettings&)> change;
    };
    // Every change must really alter the live record, which is why the flags are flipped rather
    // than set. The last row changes a field the window does edit, but which this draft leaves
    // alone.
    const std::vector<Elsewhere> changes{
        {"limits folded", [](AppSettings& s) { s.limitsCollapsed = !s.limitsCollapsed; }},
        {"default pipeline", [](AppSettings& s) { s.defaultPipelineID = QStringLiteral("review-team"); }},
        {"foreman", [](AppSettings& s) { s.foremanLive = !s.foremanLive; }},
        {"chat mode", [](AppSettings& s) { s.chatMode = ChatEngineMode::Codex; }},
        {"stand-in migration", [](AppSettings& s) { s.standInMigrated = !s.standInMigrated; }},
        {"theme", [](AppSettings& s) { s.appearance = AppAppearance::Dark; }},
        {"poll period edited elsewhere", [](AppSettings& s) { s.pollSeconds = 12; }},
    };
    for (const Elsewhere& c : changes) {
        SettingsDraft draft;
        AppSettings live = liveSettings();
        draft.take(live);
        // The live record changes after take(), so the draft still holds the old value. In the
        // last row it has 4 seconds against 12 in `live`; that is not unsaved, and the merge must
        // keep 12.
        c.change(live);
        EXPECT_FALSE(draft.hasUnsavedChanges()) << c.name;
        draft.setLearningProfile(QStringLiteral("Designer."));
        // The expected record is the changed live one with only the profile replaced, so the merge
        // may bring back nothing else from the time of take().
        AppSettings expected = live;
        expected.learningProfile = QStringLiteral("Designer.");
        EXPECT_EQ(draft.merged(live), expected) << c.name;
    }
}

TEST(SettingsDraft, SteppersKeepTheirBoundsAndSteps)
{
    struct Case {
        int asked;
        double poll;
        int wait;
    };
    // The same number goes to both setters. The interval is held to 2 to 30; the wait is rounded
    // to the nearest 5 and held to 5 to 240. So 62 gives 60, 63 gives 65, and 241 gives 240.
    const std::vector<Case> cases{{1, 2, 5}, {2, 2, 5}, {31, 30, 30}, {241, 30, 240}, {62, 30, 60}, {63, 30, 65}, {0, 2, 5}};
    for (const Case& c : cases) {
        SettingsDraft draft;
        draft.take(liveSettings());
        draft.setPollSeconds(c.asked);
        draft.setAskUserWaitMinutes(c.asked);
        EXPECT_EQ(draft.draft().pollSeconds, c.poll) << c.asked;
        EXPECT_EQ(draft.draft().askUserWaitMinutes, c.wait) << c.asked;
    }
}

TEST(SettingsDraft, TheProfileIsCutAtItsCharactersAndTheEngineHomeEmptyIsNone)
{
    struct Case {
        QString typed;
        qsizetype kept; // in UTF-16 units
    };
    const QString accented = QStringLiteral("e\u0301");            // one character, two units
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F467"); // one character, five units
    // The limit is 240 characters as a reader counts them, not units. 241 accented letters are 482
    // units and keep 480. In the last row the family is character 240 and stays whole, giving 244
    // units, and only the "b" is cut.
    const std::vector<Case> cases{
        {QString(240, QLatin1Char('a')), 240},
        {QString(241, QLatin1Char('a')), 240},
        {accented.repeated(241), 480},
        {QString(239, QLatin1Char('a')) + family + QStringLiteral("b"), 239 + family.size()},
    };
    for (const Case& c : cases) {
        SettingsDraft draft;
        draft.take(liveSettings());
        draft.setLearningProfile(c.typed);
        EXPECT_EQ(draft.draft().learningProfile.size(), c.kept);
        // The cut comes off the end only; what is kept is the typed text unchanged.
        EXPECT_TRUE(c.typed.startsWith(draft.draft().learningProfile));
    }

    SettingsDraft draft;
    draft.take(liveSettings());
    draft.setOrchestratorHome(QString());
    // An empty path is stored as no value, not as an empty path, and the text accessor turns it
    // back into empty text for the field.
    EXPECT_EQ(draft.draft().orchestratorHomePath, std::nullopt);
    EXPECT_EQ(draft.orchestratorHomeText(), QString());
    // Spaces around a path are kept, since the setter does not trim.
    draft.setOrchestratorHome(QStringLiteral(" /opt/engine "));
    EXPECT_EQ(draft.draft().orchestratorHomePath, QStringLiteral(" /opt/engine "));
}

} // namespace
} // namespace orvane::test
