/*
 * Checks the JSON of the buttons, input boxes, composer choices and notes that go to phones, in
 * both directions. Small helpers parse literals and encode records, and one richly filled commit
 * button serves the round-trip and equality tests. Writing is compared with exact text, reading
 * mostly by whether a record comes out at all, and equality by changing one field of a copy. The
 * last two tests start from plain values and a working tree's state and check the records built
 * from them. The tests share no state and can run in any order.
 */
#include "model/work/DirtyTree.h"
#include "phone/ActionDTO.h"
#include "phonelink/ComposerOptionsDTO.h"
#include "phonelink/LinkCommitInput.h"
#include "phonelink/LinkEnvelope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace orvane;
using orvane::test::u;

namespace {

// Anything but an object comes out as an empty object. The "[]" case below therefore reaches
// fromJson as an object without members and fails on the required ones.
QJsonValue actionJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Goes through the link's own encoder rather than QJsonDocument, so the expected strings are what
// that encoder produces, keys in alphabetical order.
std::string actionWire(const QJsonObject& record)
{
    return LinkEnvelope::encode(record).toStdString();
}

// A button holding an input box that holds notes, so the tests using it must reach three levels
// down. Among the notes, one has neither tone nor mono, one a tone and one mono, which covers
// absent and present values side by side.
ActionDTO commitAction()
{
    ActionInputDTO input{u("Commit message"),
                         true,
                         u("Fix the parser"),
                         u("A commit in your name"),
                         QList<InputNoteDTO>{{u("Author: Ann <ann@x.org>"), std::nullopt, std::nullopt}},
                         QList<InputNoteDTO>{{u("Everything below goes into one commit on “main”."), u("faint"), std::nullopt},
                                             {u("M  src/a.c\nA  docs/b.md"), std::nullopt, true}},
                         u("Commit and send"),
                         std::nullopt};
    return {u("dirty.commit:C0FFEE"), u("Commit"), u("primary"), u("invoke"), std::nullopt, input, std::nullopt,
            std::nullopt};
}

} // namespace

TEST(LinkActionRecords, OptionalFieldsAreLeftOutNeverNull)
{
    // What counts is whether a value is there, not what it is: mono false, an empty list above and
    // an empty selection are all written, while braces in an optional field leave its key out. The
    // braces for a group's options and for the composer's groups are different: those lists are
    // required, so they appear as [].
    const struct {
        QJsonObject record;
        const char* wire;
    } cases[] = {
        {ActionDTO{u("stop:1"), u("Stop"), u("destructive"), u("invoke"), {}, {}, {}, {}}.toJson(),
         R"({"id":"stop:1","kind":"invoke","label":"Stop","style":"destructive"})"},
        {InputNoteDTO{u("a/b"), {}, {}}.toJson(), R"({"text":"a/b"})"},
        {InputNoteDTO{u("x"), u("attention"), false}.toJson(), R"({"mono":false,"text":"x","tone":"attention"})"},
        {ActionInputDTO{u("Say"), true, {}, {}, {}, {}, {}, {}}.toJson(), R"({"placeholder":"Say","required":true})"},
        {ActionInputDTO{u("Say"), false, {}, {}, QList<InputNoteDTO>{}, {}, {}, {}}.toJson(),
         R"({"above":[],"placeholder":"Say","required":false})"},
        {OptionDTO{u("auto"), u("Automatic"), {}, {}}.toJson(), R"({"id":"auto","label":"Automatic"})"},
        {OptionGroupDTO{u("codexModel"), u("Codex"), {}, u(""), u("codex"), u("model")}.toJson(),
         R"({"engine":"codex","id":"codexModel","kind":"model","options":[],"selected":"","title":"Codex"})"},
        {RunPartDTO{u("claude"), u("Claude"), u("Claude Haiku 4.5"), {}}.toJson(),
         R"({"engine":"claude","model":"Claude Haiku 4.5","name":"Claude"})"},
        {ComposerOptionsDTO{{}, {}}.toJson(), R"({"groups":[]})"},
        {ActionDTO{u("mac"), u("Open on the Mac"), u("secondary"), u("mac"), u("Sure?"), {}, u("R1"), u("Not now")}.toJson(),
         R"({"confirm":"Sure?","disabledReason":"Not now","id":"mac","kind":"mac","label":"Open on the Mac","style":"secondary","target":"R1"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(actionWire(c.record), c.wire);
}

TEST(LinkActionRecords, EveryRecordReadsBackWhatItWrote)
{
    const ActionDTO action = commitAction();
    EXPECT_EQ(ActionDTO::fromJson(action.toJson()), action);

    // Fills both the groups and the summary, so that options, groups and run parts go through the
    // round trip too.
    const ComposerOptionsDTO composer{
        {{u("claudeEffort"), u("Claude thinks"), {{u("low"), u("Low"), u("Fast."), std::nullopt}}, u("low"), u("claude"),
          u("depth")}},
        QList<RunPartDTO>{{u("claude"), u("Claude"), u("Opus"), u("Low")}}};
    EXPECT_EQ(ComposerOptionsDTO::fromJson(composer.toJson()), composer);
}

TEST(LinkActionRecords, DecodingFailsOnAMissingOrMistypedRequiredField)
{
    // An optional field may be missing or null, but not mistyped: confirm null decodes and confirm
    // 7 does not. The same goes for the notes below an input, where null is accepted and a note
    // without its text is not.
    const struct {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke"})", true},
        {R"({"id":"a","label":"L","style":"primary"})", false},
        {R"({"id":"a","label":"L","style":"primary","kind":null})", false},
        {R"({"id":"a","label":"L","style":"primary","kind":3})", false},
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke","confirm":null,"icon":"x"})", true},
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke","confirm":7})", false},
        // A bad record nested anywhere fails the whole action.
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke","input":{"placeholder":"p"}})", false},
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke","input":{"placeholder":"p","required":true,"below":[{"tone":"faint"}]}})",
         false},
        {R"({"id":"a","label":"L","style":"primary","kind":"invoke","input":{"placeholder":"p","required":true,"below":null}})",
         true},
        {R"([])", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionDTO::fromJson(actionJson(c.json)).has_value(), c.decodes) << c.json;

    // The table tells only that a null confirm is accepted; this shows that it becomes an absent
    // value and not an empty text.
    const auto plain = ActionDTO::fromJson(actionJson(R"({"id":"a","label":"L","style":"primary","kind":"invoke","confirm":null})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->confirm, std::nullopt);

    // The groups are required even when a summary is there. One option without a label fails the
    // whole composer record, and a run part cannot do without its model.
    EXPECT_FALSE(ComposerOptionsDTO::fromJson(actionJson(R"({"summary":[]})")));
    EXPECT_FALSE(ComposerOptionsDTO::fromJson(actionJson(R"({"groups":[{"id":"g","title":"t","options":[{"id":"x"}]}]})")));
    EXPECT_FALSE(RunPartDTO::fromJson(actionJson(R"({"engine":"codex","name":"Codex"})")));
}

// Change detection rests on equality covering every field, however deep.
TEST(LinkActionRecords, AnyDifferingFieldMakesRecordsUnequal)
{
    // The copies below share their lists with this one until they are changed. Qt detaches a list
    // on its first write, so editing a copy's last note leaves the base as it was.
    const ActionDTO base = commitAction();
    ActionDTO reason = base;
    reason.disabledReason = u("Working out what happened…");
    ActionDTO note = base;
    note.input->below->last().text += u("\nD  old.c");
    ActionDTO mono = base;
    mono.input->below->last().mono.reset();
    ActionDTO emptyAbove = base;
    emptyAbove.input->above = QList<InputNoteDTO>{};
    ActionDTO noAbove = base;
    noAbove.input->above.reset();
    for (const ActionDTO* other : {&reason, &note, &mono, &emptyAbove})
        EXPECT_NE(*other, base);
    // The two variants are compared with each other, not only with the base: a box with an empty
    // list above and a box with no list must count as different, just as they differ on the wire.
    EXPECT_NE(emptyAbove, noAbove);
    EXPECT_NE((InputNoteDTO{u("x"), {}, false}), (InputNoteDTO{u("x"), {}, {}}));
    EXPECT_NE((OptionGroupDTO{u("g"), u("t"), {}, {}, {}, {}}), (OptionGroupDTO{u("g"), u("t"), {}, u(""), {}, {}}));
}

TEST(LinkActionRecords, QuestionOptionsAndSlashCommands)
{
    // A question's option has no id of its own: its text serves as both id and label.
    EXPECT_EQ(OptionDTO::question(u("Keep it"), u("Nothing changes.")),
              (OptionDTO{u("Keep it"), u("Keep it"), u("Nothing changes."), std::nullopt}));
    EXPECT_EQ(OptionDTO::question(u("Drop it"), std::nullopt), (OptionDTO{u("Drop it"), u("Drop it"), {}, {}}));
    const struct {
        const char* hint;
        const char* description;
        const char* detail;
    } cases[] = {
        {"<file>", "Review a file", "<file> — Review a file"},
        {"", "Review a file", "Review a file"},
        {"<file>", "", "<file>"},
        {"", "", ""},
    };
    // The dash appears only between two texts that are both there, so neither a lone hint nor a
    // lone description gets a stray one. With neither, the detail is an empty text and not absent.
    // The slash is added to the name here.
    for (const auto& c : cases)
        EXPECT_EQ(OptionDTO::slashCommand(u("review"), u(c.hint), u(c.description)),
                  (OptionDTO{u("/review"), u("/review"), u(c.detail), std::nullopt}))
            << c.detail;
}

TEST(LinkActionRecords, TheCommitPromptSaysWhatGoesIntoTheCommitAndWhoMakesIt)
{
    DirtyTree tree;
    tree.dirty = true;
    tree.branch = u("main");
    tree.author = u("Ada <ada@example.org>");
    tree.total = 3;
    tree.files = {{u("M "), u("src/a.cpp")}, {u("??"), u("--output=y")}};
    EXPECT_EQ(LinkEnvelope::encode(LinkCommitInput::of(tree, u("Fix the parser"), u("Commit and send")).toJson())
                  .toStdString(),
              R"({"above":[{"text":"Author: Ada <ada@example.org>"}],)"
              R"("below":[{"text":"Everything below goes into one commit on “main”.","tone":"faint"},)"
              R"({"text":"Some of it is staged and some is not. The commit takes all of it.","tone":"attention"},)"
              R"({"mono":true,"text":"M  src/a.cpp\n+  --output=y\nand 1 more"}],)"
              R"("placeholder":"Commit message","required":true,"submit":"Commit and send",)"
              R"("title":"A commit in your name","value":"Fix the parser"})");

    // A repository with no commit and no known author: the box says why it cannot be sent.
    DirtyTree first;
    // No branch is set, so the sentence names none, and with a single untracked file there is no
    // note on staging.
    first.dirty = true;
    first.unborn = true;
    first.total = 1;
    first.files = {{u("??"), u("a b")}};
    const ActionInputDTO input = LinkCommitInput::of(first, u("Initial commit"), u("Commit and start"));
    EXPECT_EQ(input.title, u("The first commit"));
    // With no author to name, the list above is present but empty; an absent list would not equal
    // it.
    EXPECT_EQ(input.above, QList<InputNoteDTO>{});
    EXPECT_EQ(input.below,
              (QList<InputNoteDTO>{{u("Everything below goes into one commit."), u("faint"), {}}, {u("+  a b"), {}, true}}));
    EXPECT_EQ(input.blocked, u("Git does not know who you are here: user.name and user.email are not set. Set them, or "
                               "start without committing."));
}
