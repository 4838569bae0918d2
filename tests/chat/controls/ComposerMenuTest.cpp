/*
 * Covers the slash command menu above the composer and the face of the send button. ComposerMenu
 * holds a selection and a dismissed state: handleKey changes them, draftChanged reopens the menu
 * and says whether commands should be listed afresh, and clamp fits the selection to a shorter
 * list. The row count and focus are passed in with the calls, so the tests need no widgets. The
 * remaining functions compute their result from their arguments alone.
 */
#include "chat/controls/ComposerMenu.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using K = ComposerAutocompleteKey;

TEST(ComposerMenu, GeometryShowsUpToSevenRowsEightAboveTheCard)
{
    struct Case {
        qsizetype rows;
        int height;
        int offset;
    };
    // The height is 48 per row plus 10, with at most seven rows counted: three give 154, and seven
    // or more give 346. The offset adds a gap of 8, except that an empty menu has neither height
    // nor offset.
    const Case cases[] = {{0, 0, 0}, {1, 58, 66}, {3, 154, 162}, {7, 346, 354}, {8, 346, 354}, {500, 346, 354}};
    for (const Case& c : cases) {
        EXPECT_EQ(ComposerMenu::height(c.rows), c.height) << c.rows;
        EXPECT_EQ(ComposerMenu::offsetUp(c.rows), c.offset) << c.rows;
    }
}

TEST(ComposerMenu, KeysMoveWithinTheListChooseAndDismiss)
{
    using enum ComposerMenu::Focus;
    ComposerMenu menu;
    struct Step {
        K key;
        ComposerMenu::KeyUse use;
        int selection;
    };
    // The steps share one menu, so each starts from the selection the previous one left. KeyUse
    // says whether the key was consumed and, for Complete, which row was chosen; here that is
    // index 2, the last of three.
    const Step steps[] = {
        {K::Previous, {true, std::nullopt}, 0}, // stays on the first row
        {K::Next, {true, std::nullopt}, 1},     {K::Next, {true, std::nullopt}, 2},
        {K::Next, {true, std::nullopt}, 2}, // stays on the last row
        {K::Complete, {true, 2}, 2},            {K::Previous, {true, std::nullopt}, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(menu.handleKey(s.key, Editor, 3), s.use);
        EXPECT_EQ(menu.selection(), s.selection);
    }
    // Without focus or without rows the keys are not the menu's.
    EXPECT_EQ(menu.handleKey(K::Next, Elsewhere, 3), ComposerMenu::KeyUse{});
    EXPECT_EQ(menu.handleKey(K::Next, Editor, 0), ComposerMenu::KeyUse{});
    // Keys that were not consumed must leave the selection where it was.
    EXPECT_EQ(menu.selection(), 1);

    EXPECT_EQ(menu.handleKey(K::Dismiss, Editor, 3), (ComposerMenu::KeyUse{true, std::nullopt}));
    EXPECT_FALSE(menu.shown(Editor, 3));
    EXPECT_EQ(menu.handleKey(K::Complete, Editor, 3), ComposerMenu::KeyUse{}) << "Return sends after Escape";
    // The next change of the text opens it again on the first row.
    EXPECT_FALSE(menu.draftChanged(QStringLiteral("/re"), QStringLiteral("/rev")));
    EXPECT_TRUE(menu.shown(Editor, 3));
    EXPECT_EQ(menu.selection(), 0);
}

TEST(ComposerMenu, AListingStartsOnlyWhenTheLeadingSlashIsTyped)
{
    struct Case {
        const char* from;
        const char* to;
        bool lists;
    };
    // A listing starts when the draft becomes a command word and was not one before. "/a b"
    // already has a space after its first word, so deleting that space counts as a new start,
    // whereas adding letters to "/" does not.
    const Case cases[] = {
        {"", "/", true},           {"hello", "/hello", true}, {"/", "/r", false}, // already a word
        {"/review", "/review ", false}, {"/review ", "/review x", false}, {"a", "ab", false},
        {"/a b", "/ab", true},
    };
    for (const Case& c : cases) {
        ComposerMenu menu;
        EXPECT_EQ(menu.draftChanged(QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.lists) << c.from << " -> " << c.to;
    }
}

TEST(ComposerMenu, MatchingFollowsTheCommandWordAndTheSelectionIsClamped)
{
    const std::vector<ClaudeSlashCommand> commands{
        {QStringLiteral("review"), {}, {}, ClaudeSlashCommandSource::Personal},
        {QStringLiteral("preview"), {}, {}, ClaudeSlashCommandSource::Project},
        {QStringLiteral("deploy"), {}, {}, ClaudeSlashCommandSource::Project},
    };
    auto names = [&](const char* draft) {
        QStringList out;
        for (const auto& c : ComposerMenu::matching(commands, QString::fromUtf8(draft)))
            out << c.name;
        return out;
    };
    // A lone slash matches everything, sorted by name. With letters, names that begin with them
    // come before names that merely contain them, ignoring case: "/REV" puts review ahead of
    // preview. A space ends the command word, so nothing matches after it.
    EXPECT_EQ(names("/"), (QStringList{QStringLiteral("deploy"), QStringLiteral("preview"), QStringLiteral("review")}));
    EXPECT_EQ(names("/REV"), (QStringList{QStringLiteral("review"), QStringLiteral("preview")}));
    EXPECT_EQ(names("/rev "), QStringList());
    EXPECT_EQ(names("rev"), QStringList());
    // The trailing space ends the command word, so the completed draft no longer matches and the
    // menu does not cover the arguments.
    EXPECT_EQ(ComposerMenu::chosenDraft(commands[0]), QStringLiteral("/review "));

    ComposerMenu menu;
    menu.highlight(5);
    // Row 5 does not exist in a list of two, so the selection drops to the last index, 1. An empty
    // list gives 0 rather than -1.
    menu.clamp(2);
    EXPECT_EQ(menu.selection(), 1);
    menu.clamp(0);
    EXPECT_EQ(menu.selection(), 0);
}

TEST(ComposerMenu, RootsKeyChangesExactlyWithTheFolders)
{
    SlashCommandCatalog::Roots none;
    EXPECT_EQ(ComposerMenu::rootsKey(none), QStringLiteral("-"));
    SlashCommandCatalog::Roots two{QStringLiteral("/p/a"), {QStringLiteral("/p/b")}, QStringLiteral("/home/u/.claude")};
    EXPECT_EQ(ComposerMenu::rootsKey(two), QStringLiteral("/p/a\n/p/b"));
    // The home directory is not part of the key, so changing it alone leaves the key equal.
    two.homeDirectory = QStringLiteral("/elsewhere");
    EXPECT_EQ(ComposerMenu::rootsKey(two), QStringLiteral("/p/a\n/p/b"));
}

TEST(SendButtonFace, StatesOfTheButton)
{
    using F = SendButtonFace::Kind;
    using Activity = SendButtonFace::Activity;
    using Draft = SendButtonFace::Draft;
    using Stop = SendButtonFace::Stop;
    using Sending = SendButtonFace::Sending;
    struct Case {
        Activity activity;
        Draft draft;
        Stop stop;
        Sending sending;
        F kind;
        bool enabled;
    };
    // While busy the button is Stop even with a draft ready, and it is disabled once a stop is
    // underway. When idle, blocked sending keeps the Send face but disables it.
    const Case cases[] = {
        {Activity::Busy, Draft::Empty, Stop::None, Sending::Allowed, F::Stop, true},
        {Activity::Busy, Draft::Sendable, Stop::Underway, Sending::Allowed, F::Stop, false},
        {Activity::Idle, Draft::Sendable, Stop::None, Sending::Allowed, F::Send, true},
        {Activity::Idle, Draft::Sendable, Stop::Underway, Sending::Blocked, F::Send, false},
        {Activity::Idle, Draft::Empty, Stop::None, Sending::Allowed, F::Nothing, false},
    };
    for (const Case& c : cases) {
        const auto face = SendButtonFace::of(c.activity, c.draft, c.stop, c.sending);
        EXPECT_EQ(face.kind, c.kind);
        EXPECT_EQ(face.enabled, c.enabled);
    }
    EXPECT_EQ(SendButtonFace::of(Activity::Busy, Draft::Sendable, Stop::None, Sending::Allowed).help,
              QStringLiteral("Stop the answer"));
    // Whitespace alone cannot be sent, but a second argument of 1 makes the same kind of blank
    // draft sendable.
    EXPECT_FALSE(SendButtonFace::canSend(QStringLiteral(" \n\t "), 0));
    EXPECT_TRUE(SendButtonFace::canSend(QStringLiteral(" \n "), 1));
    EXPECT_TRUE(SendButtonFace::canSend(QStringLiteral(" x "), 0));
}

} // namespace
} // namespace orvane::test
