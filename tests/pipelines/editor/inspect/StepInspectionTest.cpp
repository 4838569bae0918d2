/*
 * Checks the tab that describes the current selection: a step, a connection, the whole pipeline,
 * or nothing before a document is loaded. Most tests load a document into an editing state, put a
 * StepInspection on top, set the selection and compare what content() returns; the stepreading
 * functions are tested directly. Changes go through the inspection into the state, where the tests
 * look at the document and the undo stack. Built-in prompts arrive later: the inspection asks the
 * model, and a test plays the engine by calling answerPrompt with the index of the question.
 */
#include "pipelines/editor/inspect/StepInspection.h"

#include "InspectFixtures.h"
#include "model/pipeline/PipelineRegistry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QScopeGuard>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace {

// Both connections touch "work", so removing that step leaves no edge. "odd" has a module the
// registry lacks and no connections, which makes it the bare case.
PipelineDocument inspectionDocument()
{
    PipelineDocument document = editorDocument(
        {inspectNode(u"work"_s, u"agent.claude"_s), inspectNode(u"check"_s, u"gate.review"_s), inspectNode(u"odd"_s, u"x.unknown"_s)},
        {editorEdge(u"work.out"_s, u"check.in"_s), loopEdge(u"check.fail"_s, u"work.feedback"_s, 2)});
    document.description = u"Mine to change"_s;
    return document;
}

// Throws std::bad_variant_access when the tab shows something else, which fails the test. The
// reference points into the given content, so a caller that passes a temporary must copy or use
// the result within the same statement.
const StepContent& shownStep(const StepTabContent& content)
{
    return std::get<StepContent>(content.shows);
}

TEST(StepInspection, WhatTheTabShowsFollowsTheSelection)
{
    // This state was never loaded, so there is no document and not even an overview to show.
    PipelineEditorState empty(u"mine"_s);
    StepInspection nothing(empty);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(nothing.content(false).shows));

    Inspected e(inspectionDocument());
    StepInspection inspection(*e.state);
    EXPECT_TRUE(std::holds_alternative<PipelineOverview>(inspection.content(false).shows));
    e.state->setSelection(u"work"_s);
    EXPECT_EQ(shownStep(inspection.content(false)).nodeID, u"work"_s);
    // A step that is gone falls through to the selected connection, then to the pipeline.
    e.state->setSelection(u"gone"_s);
    e.state->setSelectedEdge(u"check.fail>work.feedback"_s);
    // Kept in a local because get_if below returns a pointer into it.
    const StepTabContent looped = inspection.content(false);
    const auto* connection = std::get_if<ConnectionContent>(&looped.shows);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->row.loop);
    // The expected opening is exactly 25 characters long, so the rest of the explanation may be
    // reworded without touching this test.
    EXPECT_EQ(connection->explanation.left(25), u"When the check fails, the"_s);
    e.state->setSelectedEdge(u"gone.out>work.in"_s);
    EXPECT_TRUE(std::holds_alternative<PipelineOverview>(inspection.content(false).shows));
}

TEST(StepInspection, TheOverviewOfABuiltInPipelineReadsOnly)
{
    PipelineDocument document = inspectionDocument();
    // The same document is loaded as a built-in and as the user's own. Only the built-in shows the
    // translated description; the user's own shows the stored text, since that is what an edit
    // would change.
    document.i18n = PipelineDocument::Translations{{u"en"_s, {{u"description"_s, u"In English"_s}}}};
    PipelineValidation validation;
    validation.guarantees = {PipelineGuarantee{u"r"_s, PipelineText{u"Рев’ю"_s, u"Reviewed"_s}, u"ok"_s}};
    Inspected builtIn(document, u"builtin"_s, inspectRegistry(), validation);
    StepInspection shown(*builtIn.state);
    const auto readOnly = std::get<PipelineOverview>(shown.content(false).shows);
    EXPECT_EQ(readOnly.description, u"In English"_s);
    EXPECT_TRUE(readOnly.note.startsWith(u"Select a step to see what it does"_s));
    ASSERT_EQ(readOnly.guarantees.size(), 1u);
    EXPECT_EQ(readOnly.guarantees[0].text, u"Reviewed"_s);

    Inspected mine(document, u"user"_s, inspectRegistry(), validation);
    StepInspection editable(*mine.state);
    const auto own = std::get<PipelineOverview>(editable.content(false).shows);
    EXPECT_EQ(own.description, u"Mine to change"_s);
    EXPECT_TRUE(own.note.startsWith(u"Select a step on the canvas"_s));
}

TEST(StepInspection, AStepShowsItsModuleAndName)
{
    PipelineDocument document = inspectionDocument();
    document.nodes[0].title = u"Build"_s;
    Inspected e(document);
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    const StepContent step = shownStep(inspection.content(false));
    EXPECT_EQ(step.category, u"agent"_s);
    EXPECT_EQ(step.heading, u"Claude does the work"_s);
    EXPECT_EQ(step.description, u"Writes the code"_s);
    EXPECT_EQ(step.name, u"Build"_s);
    // The heading and the placeholder both come from the module, so they stay the same when the
    // step has a title of its own.
    EXPECT_EQ(step.namePlaceholder, u"Claude does the work"_s);
    EXPECT_EQ(shownStep(inspection.content(true)).heading, u"Claude працює"_s);
    EXPECT_EQ(step.params.size(), 3u);
    ASSERT_TRUE(step.prompt);
    EXPECT_EQ(step.prompt->button, u"Write my own"_s);
    ASSERT_EQ(step.connections.size(), 2u);
    // The loop runs from "check" to "work": "check" has no title and shows its module's, "work"
    // shows its own.
    EXPECT_EQ(step.connections[1].text, u"Review → Build"_s);

    // A module the registry does not know: its key, no placeholder, settings or prompt.
    e.state->setSelection(u"odd"_s);
    const StepContent odd = shownStep(inspection.content(false));
    EXPECT_EQ(odd.category, u""_s);
    // The key alone is shown, without the "orvane/" in front and the "@1" behind it that the step
    // stores.
    EXPECT_EQ(odd.heading, u"x.unknown"_s);
    EXPECT_EQ(odd.namePlaceholder, u""_s);
    EXPECT_TRUE(odd.params.empty());
    EXPECT_FALSE(odd.prompt);
    EXPECT_TRUE(odd.connections.empty());
}

// In Ukrainian the connections of a built-in pipeline's step name its steps as its cards do;
// the same titles in the user's own pipeline are shown as typed.
TEST(StepInspection, ABuiltInsConnectionsNameItsStepsInTheInterfaceLanguage)
{
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u":/i18n/model_uk.qm"_s));
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    // The translator and the default locale are shared by the whole process, so later tests would
    // run in Ukrainian without this. The guard is declared after the translator and therefore runs
    // before it is destroyed.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        QCoreApplication::removeTranslator(&ukrainian);
    });
    PipelineDocument document = inspectionDocument();
    // "Claude" reads the same in both languages while "Codex review" has a translation, so only
    // the second title shows whether one took place.
    document.nodes[0].title = u"Claude"_s;
    document.nodes[1].title = u"Codex review"_s;
    // Each call loads the same document into a fresh state, so the kind is the only thing that
    // differs between the two results.
    const auto connections = [&](const QString& kind) {
        Inspected e(document, kind);
        StepInspection inspection(*e.state);
        e.state->setSelection(u"work"_s);
        // Held in a local, as the loop below walks a list inside it; before C++23 a temporary in
        // the loop's header would be gone before the first row.
        const StepTabContent content = inspection.content(true);
        QStringList out;
        for (const ConnectionRowContent& row : shownStep(content).connections)
            out.append(row.text);
        return out;
    };
    EXPECT_EQ(connections(u"builtin"_s), (QStringList{u"Claude → Рев’ю Codex"_s, u"Рев’ю Codex → Claude"_s}))
        << connections(u"builtin"_s).join(u", "_s).toStdString();
    EXPECT_EQ(connections(u"user"_s), (QStringList{u"Claude → Codex review"_s, u"Codex review → Claude"_s}))
        << connections(u"user"_s).join(u", "_s).toStdString();
}

TEST(StepInspection, ARegistryNotYetLoadedLeavesTheStepBare)
{
    Inspected e(inspectionDocument(), u"user"_s, std::nullopt);
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    const StepContent step = shownStep(inspection.content(false));
    // With no module title to be had, the heading falls back to the module's key.
    EXPECT_EQ(step.heading, u"agent.claude"_s);
    EXPECT_TRUE(step.params.empty());
    EXPECT_FALSE(step.prompt);
    EXPECT_EQ(step.connections[0].rounds, std::nullopt);
    // The loop still offers a round limit, with the bound of 20 used while no registry is there.
    EXPECT_EQ(step.connections[1].rounds->upper, 20);
}

// What each setting row shows of the step's value, its default or neither.
TEST(StepInspection, SettingRowsShowTheCurrentValue)
{
    const PipelineParamSpec toggle{u"auto"_s, PipelineText{u"Сам"_s, u"On its own"_s}, u"bool"_s, QJsonValue(false), {}, {}};
    struct ToggleCase {
        std::optional<QJsonValue> value;
        bool on;
    };
    // A JSON true or the text "true" is on. Nothing else is coerced: the number 1, "yes" and an
    // array holding true are all off.
    for (const ToggleCase& c : {ToggleCase{QJsonValue(u"true"_s), true}, ToggleCase{QJsonValue(true), true},
                                ToggleCase{QJsonValue(u"false"_s), false}, ToggleCase{QJsonValue(false), false},
                                ToggleCase{QJsonValue(1), false}, ToggleCase{QJsonValue(u"yes"_s), false},
                                ToggleCase{QJsonValue(QJsonArray{true}), false}, ToggleCase{std::nullopt, false}}) {
        PipelineNode node = inspectNode(u"n"_s, u"agent.claude"_s);
        // Without a value the step has no params at all, which is the case where the default
        // decides.
        if (c.value)
            node.params = QJsonObject{{u"auto"_s, *c.value}};
        const ParamRowContent row = stepreading::paramRow(toggle, node, false);
        EXPECT_EQ(row.kind, ParamRowContent::Kind::Toggle);
        EXPECT_EQ(row.on, c.on) << (c.value ? c.value->toVariant().toString().toStdString() : "none");
    }
    PipelineParamSpec defaultOn = toggle;
    defaultOn.defaultValue = QJsonValue(true);
    // The default counts only because the step has no value of its own; the cases above had a
    // default of false.
    EXPECT_TRUE(stepreading::paramRow(defaultOn, inspectNode(u"n"_s, u"agent.claude"_s), false).on);

    const PipelineParamSpec choice{u"effort"_s, PipelineText{u"Зусилля"_s, u"Effort"_s}, u"select"_s, std::nullopt,
                                   std::vector<QString>{u"low"_s, u"high"_s},
                                   std::map<QString, PipelineText>{{u"high"_s, PipelineText{u"Високе"_s, u"High"_s}}}};
    const PipelineNode bare = inspectNode(u"n"_s, u"agent.claude"_s);
    const ParamRowContent first = stepreading::paramRow(choice, bare, false);
    EXPECT_EQ(first.kind, ParamRowContent::Kind::Choice);
    // Neither set nor defaulted: no option shows as chosen.
    EXPECT_EQ(first.chosen, u""_s);
    PipelineParamSpec defaulted = choice;
    defaulted.defaultValue = QJsonValue(u"high"_s);
    EXPECT_EQ(stepreading::paramRow(defaulted, bare, false).chosen, u"high"_s);
    // An option without a label is shown by its value, so "low" stays "low" while "high" reads
    // "High".
    EXPECT_EQ(first.options, (std::vector<ParamRowContent::Option>{{u"low"_s, u"low"_s}, {u"high"_s, u"High"_s}}));
    EXPECT_EQ(stepreading::paramRow(choice, bare, true).options[1].label, u"Високе"_s);
    PipelineNode chosen = bare;
    chosen.params = QJsonObject{{u"effort"_s, u"high"_s}};
    EXPECT_EQ(stepreading::paramRow(choice, chosen, false).chosen, u"high"_s);
    PipelineParamSpec noOptions = choice;
    // A choice without a list of options gives an empty row instead of failing.
    noOptions.options.reset();
    EXPECT_EQ(stepreading::paramRow(noOptions, bare, false).chosen, u""_s);
    EXPECT_TRUE(stepreading::paramRow(noOptions, bare, false).options.empty());

    // The type is "int", yet the row is a text field: such a setting is typed freely and shown as
    // text.
    const PipelineParamSpec text{u"limit"_s, PipelineText{u"Межа"_s, u"Limit"_s}, u"int"_s, std::nullopt, {}, {}};
    struct TextCase {
        std::optional<QJsonValue> value;
        QString shown;
    };
    // Numbers are shown as short as they are, 3 as "3" and 2.5 as "2.5". Text that is no number is
    // shown unchanged, while an object, a null and a missing value leave the field empty.
    for (const TextCase& c : {TextCase{QJsonValue(3), u"3"_s}, TextCase{QJsonValue(2.5), u"2.5"_s},
                              TextCase{QJsonValue(u"abc"_s), u"abc"_s}, TextCase{QJsonValue(QJsonObject{}), u""_s},
                              TextCase{QJsonValue(QJsonValue::Null), u""_s}, TextCase{std::nullopt, u""_s}}) {
        PipelineNode node = bare;
        if (c.value)
            node.params = QJsonObject{{u"limit"_s, *c.value}};
        const ParamRowContent row = stepreading::paramRow(text, node, false);
        EXPECT_EQ(row.kind, ParamRowContent::Kind::Text);
        EXPECT_EQ(row.text, c.shown);
    }
}

// Showing a default or a first option writes nothing; the user's change writes its kind.
TEST(StepInspection, SettingsWriteTheirOwnKindsOfValue)
{
    Inspected e(inspectionDocument());
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    (void)inspection.content(false);
    // Reading the content must not write the defaults it shows, or merely selecting a step would
    // change the document.
    EXPECT_FALSE(e.node(u"work"_s).params);
    EXPECT_TRUE(e.state->undoStack().empty());

    inspection.setParamText(u"work"_s, u"limit"_s, u"4"_s);
    // The typed text is stored as a string, not as the number 4, although the registry calls this
    // setting an "int".
    EXPECT_EQ(e.node(u"work"_s).params->value(u"limit"_s), QJsonValue(u"4"_s));
    inspection.setParamSwitch(u"work"_s, u"auto"_s, false);
    // Turning a switch off stores false instead of removing the key, even though false is also the
    // default here.
    EXPECT_EQ(e.node(u"work"_s).params->value(u"auto"_s), QJsonValue(false));
    inspection.chooseOption(u"work"_s, u"effort"_s, u"high"_s);
    EXPECT_EQ(e.node(u"work"_s).params->value(u"effort"_s), QJsonValue(u"high"_s));

    PipelineDocument document = inspectionDocument();
    // The static setParam works on a bare document; for a step that is not there it leaves the
    // document as it was.
    StepInspection::setParam(document, u"gone"_s, u"x"_s, QJsonValue(1));
    EXPECT_EQ(document, inspectionDocument());
}

// Keystrokes in one field close together are one undo step; switches are one step each.
TEST(StepInspection, ABurstOfTypingIsOneUndoStep)
{
    Inspected e(inspectionDocument());
    StepInspection inspection(*e.state);
    // Four changes 300 ms apart count as one burst. Each is close to the one before it, and the
    // step that results holds the last text, "Build".
    for (const QString& text : {u"B"_s, u"Bu"_s, u"Bui"_s, u"Build"_s}) {
        inspection.setName(u"work"_s, text);
        e.clock.advance(300ms);
    }
    EXPECT_EQ(e.state->undoStack().size(), 1u);
    EXPECT_EQ(e.node(u"work"_s).title, u"Build"_s);
    // The pause of two seconds ends the burst, so "Builder" becomes the second step.
    e.clock.advance(2s);
    inspection.setName(u"work"_s, u"Builder"_s);
    EXPECT_EQ(e.state->undoStack().size(), 2u);
    // The clock stands still between the two switches and they set the same key, yet each adds a
    // step, which makes four.
    inspection.setParamSwitch(u"work"_s, u"auto"_s, true);
    inspection.setParamSwitch(u"work"_s, u"auto"_s, false);
    EXPECT_EQ(e.state->undoStack().size(), 4u);
    // Three undos take back both switches and "Builder"; the fourth takes back the whole burst at
    // once, down to a step without a title.
    e.state->undo();
    e.state->undo();
    e.state->undo();
    EXPECT_EQ(e.node(u"work"_s).title, u"Build"_s);
    e.state->undo();
    EXPECT_FALSE(e.node(u"work"_s).title);
    // An emptied name is an empty title, not none.
    inspection.setName(u"work"_s, u"x"_s);
    inspection.setName(u"work"_s, u""_s);
    EXPECT_EQ(e.node(u"work"_s).title, u""_s);
    // Another field is another burst.
    const size_t steps = e.state->undoStack().size();
    // No time passes between these three changes either, so it is the change of field alone that
    // starts a new step each time.
    inspection.setDescription(u"d"_s);
    inspection.setPromptText(u"work"_s, u"p"_s);
    inspection.setParamText(u"work"_s, u"limit"_s, u"1"_s);
    EXPECT_EQ(e.state->undoStack().size(), steps + 3);
}

TEST(StepInspection, ThePromptNoteSaysWhetherTheTextReplacesOrAdds)
{
    struct Case {
        const char* key;
        bool replaces;
    };
    // The rule goes by the prefix "prep." with its dot: "prep." alone replaces, "preparation" does
    // not. "prep.compose" is the exception within that group, as its text is added.
    for (const Case& c : {Case{"prep.compose", false}, Case{"prep.scan", true}, Case{"prep.", true}, Case{"agent.claude", false},
                          Case{"preparation", false}}) {
        EXPECT_EQ(stepreading::promptNote(QString::fromLatin1(c.key)).startsWith(u"This text replaces"_s), c.replaces) << c.key;
        // Both wordings are checked, so a note that matches neither fails as well.
        EXPECT_EQ(stepreading::promptNote(QString::fromLatin1(c.key)).startsWith(u"Your text is added"_s), !c.replaces) << c.key;
    }
}

TEST(StepInspection, OnlyAModuleThatTakesAPromptShowsOne)
{
    PipelineDocument document = inspectionDocument();
    // The document may hold a prompt on a step whose module takes none; it must not bring up the
    // prompt section.
    document.nodes[1].prompt = u"ignored"_s;
    Inspected e(document);
    StepInspection inspection(*e.state);
    e.state->setSelection(u"check"_s);
    EXPECT_FALSE(shownStep(inspection.content(false)).prompt);
}

// The engine is asked once per module, whatever it answers, while the inspection lives.
TEST(StepInspection, ABuiltInPromptIsFetchedOncePerModule)
{
    PipelineDocument document = inspectionDocument();
    // A second step of the same module shows that answers are kept by module and not by step.
    document.nodes.push_back(inspectNode(u"work2"_s, u"agent.claude"_s));
    Inspected e(document);
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    inspection.fetchDefaultPrompt(u"agent.claude"_s);
    inspection.fetchDefaultPrompt(u"agent.claude"_s);
    std::vector<QString> answers;
    // This request comes while the first question is still open. It joins that question instead of
    // asking again, and its callback runs when the answer arrives.
    inspection.loadDefaultPrompt(u"agent.claude"_s, &inspection, [&](const QString& text) { answers.push_back(text); });
    ASSERT_EQ(e.model.promptAsks.size(), 1u);
    EXPECT_EQ(e.model.promptAsks[0].moduleKey, u"agent.claude"_s);
    // Until the answer is there, the section is shown with an empty built-in text.
    EXPECT_EQ(shownStep(inspection.content(false)).prompt->builtIn, u""_s);
    e.model.answerPrompt(0, u"You are the worker."_s);
    EXPECT_EQ(answers, std::vector<QString>{u"You are the worker."_s});
    EXPECT_EQ(shownStep(inspection.content(false)).prompt->builtIn, u"You are the worker."_s);
    inspection.fetchDefaultPrompt(u"agent.claude"_s);
    // The answer is already known, so the prompt is written at once into "work2" and the count of
    // questions stays at one.
    inspection.writeOwnPrompt(u"work2"_s);
    EXPECT_EQ(e.model.promptAsks.size(), 1u);
    EXPECT_EQ(e.node(u"work2"_s).prompt, u"You are the worker."_s);

    // An empty answer is kept too: no second question.
    inspection.fetchDefaultPrompt(u"prep.scan"_s);
    // Index 1 is the second question overall, the first having been the one for "agent.claude".
    e.model.answerPrompt(1, u""_s);
    inspection.fetchDefaultPrompt(u"prep.scan"_s);
    EXPECT_EQ(e.model.promptAsks.size(), 2u);
    EXPECT_EQ(inspection.defaultPrompts().at(u"prep.scan"_s), u""_s);
}

// Without a built-in prompt (none, a failure or a time-out all answer empty) "Write my own"
// shows an empty editor and writes nothing: a blank prompt would replace the built-in one.
// The step gets a prompt once the user types one.
TEST(StepInspection, WriteMyOwnWithoutABuiltInPromptWritesNothingUntilTyped)
{
    // An answer of nothing but white space is treated like an empty one.
    for (const QString& answer : {u""_s, u" \n "_s}) {
        Inspected e(inspectionDocument());
        StepInspection inspection(*e.state);
        e.state->setSelection(u"work"_s);
        inspection.writeOwnPrompt(u"work"_s);
        e.model.answerPrompt(0, answer);
        EXPECT_FALSE(e.node(u"work"_s).prompt);
        StepContent step = shownStep(inspection.content(false));
        // The step has no prompt, yet the section says it is the step's own: the open editor is
        // remembered by the inspection, outside the document.
        EXPECT_TRUE(step.prompt->own);
        EXPECT_EQ(step.prompt->text, u""_s);
        EXPECT_EQ(step.prompt->button, u"Use the built-in one"_s);
        EXPECT_TRUE(e.state->undoStack().empty());
        // The generation stays at 0, so opening the empty editor does not count as an edit.
        EXPECT_EQ(e.state->editGeneration(), 0);

        // Typing only spaces still writes nothing, but the editor must stay open, or it would
        // close under the user at the first blank.
        inspection.setPromptText(u"work"_s, u"  "_s);
        EXPECT_FALSE(e.node(u"work"_s).prompt);
        EXPECT_TRUE(shownStep(inspection.content(false)).prompt->own);
        inspection.setPromptText(u"work"_s, u"  Check it"_s);
        // The text is stored as typed, with its leading spaces; the check for blank text does not
        // trim what is kept.
        EXPECT_EQ(e.node(u"work"_s).prompt, u"  Check it"_s);
        EXPECT_EQ(e.state->undoStack().size(), 1u);

        // Leaving the empty editor without typing: the built-in prompt as before.
        Inspected left(inspectionDocument());
        StepInspection tab(*left.state);
        left.state->setSelection(u"work"_s);
        tab.writeOwnPrompt(u"work"_s);
        left.model.answerPrompt(0, answer);
        // There is no prompt to remove here; the call only closes the empty editor, so the
        // generation stays at 0.
        tab.useBuiltInPrompt(u"work"_s);
        step = shownStep(tab.content(false));
        EXPECT_FALSE(step.prompt->own);
        EXPECT_EQ(step.prompt->button, u"Write my own"_s);
        EXPECT_EQ(left.state->editGeneration(), 0);
    }
}

// The answer still reaches the step after the tab has gone; a step gone by then is left alone.
TEST(StepInspection, WriteMyOwnOutlivesTheTab)
{
    Inspected e(inspectionDocument());
    // Owned by pointer so that the test can destroy the tab between the question and its answer.
    auto inspection = std::make_unique<StepInspection>(*e.state);
    inspection->writeOwnPrompt(u"work"_s);
    inspection.reset();
    // The prompt still reaches the document, so the pending answer must not depend on the
    // inspection that asked for it.
    e.model.answerPrompt(0, u"Built in"_s);
    EXPECT_EQ(e.node(u"work"_s).prompt, u"Built in"_s);

    Inspected gone(inspectionDocument());
    StepInspection tab(*gone.state);
    tab.writeOwnPrompt(u"work"_s);
    // The step goes while its question is open. The answer then finds no step to write to and must
    // neither fail nor add anything to the document.
    tab.removeStep(u"work"_s);
    const PipelineDocument after = gone.doc();
    gone.model.answerPrompt(0, u"Built in"_s);
    EXPECT_EQ(gone.doc(), after);
}

// A blank prompt is stored as none, so the step runs the built-in prompt the section then
// says it uses; a prompt of spaces from elsewhere still counts as the step's own.
TEST(StepInspection, ABlankPromptIsStoredAsNone)
{
    for (const QString& blank : {u""_s, u"  "_s, u"\n\t"_s}) {
        PipelineDocument document = inspectionDocument();
        // The step starts with a prompt of its own, so blanking it is a real edit with one undo
        // step, unlike spaces typed into an editor that was opened empty.
        document.nodes[0].prompt = u"Mine"_s;
        Inspected e(document);
        StepInspection inspection(*e.state);
        e.state->setSelection(u"work"_s);
        EXPECT_TRUE(shownStep(inspection.content(false)).prompt->own);
        inspection.setPromptText(u"work"_s, blank);
        EXPECT_FALSE(e.node(u"work"_s).prompt);
        // The section goes back to the built-in prompt at once; the editor is not kept open here.
        EXPECT_FALSE(shownStep(inspection.content(false)).prompt->own);
        EXPECT_EQ(e.state->undoStack().size(), 1u);
    }
    PipelineDocument spaces = inspectionDocument();
    spaces.nodes[0].prompt = u" "_s;
    // hasOwnPrompt goes by whether a prompt is present, not by what it says. The blank check
    // belongs to setPromptText and does not reach prompts that were loaded with the document.
    EXPECT_TRUE(stepreading::hasOwnPrompt(spaces.nodes[0]));
}

TEST(StepInspection, UseTheBuiltInOneRemovesThePromptAndUndoBringsItBack)
{
    PipelineDocument document = inspectionDocument();
    document.nodes[0].prompt = u"Mine"_s;
    Inspected e(document);
    StepInspection inspection(*e.state);
    inspection.useBuiltInPrompt(u"work"_s);
    EXPECT_FALSE(e.node(u"work"_s).prompt);
    e.state->undo();
    EXPECT_EQ(e.node(u"work"_s).prompt, u"Mine"_s);
}

TEST(StepInspection, RemovingTheStepTakesItsConnectionsAndShowsThePipeline)
{
    Inspected e(inspectionDocument());
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    inspection.removeStep(u"work"_s);
    EXPECT_FALSE(e.doc().nodeWithID(u"work"_s));
    // Connections that touch the step go with it; one left behind would name a step that no longer
    // exists.
    EXPECT_TRUE(e.doc().edges.empty());
    EXPECT_TRUE(std::holds_alternative<PipelineOverview>(inspection.content(false).shows));
}

// A built-in pipeline: the same content, no buttons that change it, and every change refused.
TEST(StepInspection, ABuiltInPipelineOffersAndTakesNoChange)
{
    Inspected e(inspectionDocument(), u"builtin"_s);
    StepInspection inspection(*e.state);
    e.state->setSelection(u"work"_s);
    const StepTabContent content = inspection.content(false);
    EXPECT_TRUE(content.readOnly);
    EXPECT_FALSE(shownStep(content).prompt->button);
    // A copy taken before the calls, so that the comparison below covers every change tried in
    // between.
    const PipelineDocument before = e.doc();
    inspection.setName(u"work"_s, u"x"_s);
    inspection.setParamSwitch(u"work"_s, u"auto"_s, true);
    inspection.setDescription(u"x"_s);
    // Refused before the engine is asked, which the empty list of questions below confirms;
    // otherwise an answer could arrive for a change that may not be made.
    inspection.writeOwnPrompt(u"work"_s);
    inspection.removeStep(u"work"_s);
    EXPECT_EQ(e.doc(), before);
    EXPECT_TRUE(e.model.promptAsks.empty());
}

TEST(StepInspection, ChangesOfTheStateAreTold)
{
    Inspected e(inspectionDocument());
    StepInspection inspection(*e.state);
    int told = 0;
    QObject::connect(&inspection, &StepInspection::changed, [&] { ++told; });
    e.state->setSelection(u"work"_s);
    inspection.setName(u"work"_s, u"x"_s);
    inspection.fetchDefaultPrompt(u"agent.claude"_s);
    e.model.answerPrompt(0, u"p"_s);
    // The selection, the new name and the arrived prompt must each be told. The bound is a lower
    // one because a single change may be told more than once.
    EXPECT_GE(told, 3);
}

} // namespace
} // namespace orvane::test
