#include "pipelines/views/editor/inspect/StepInspector.h"

#include "editor/inspect/InspectFixtures.h"
#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace {

PipelineDocument stepTabDocument()
{
    PipelineDocument document = editorDocument(
        {inspectNode(u"work"_s, u"agent.claude"_s), inspectNode(u"check"_s, u"gate.review"_s), inspectNode(u"lone"_s, u"prep.scan"_s)},
        {editorEdge(u"work.out"_s, u"check.in"_s), loopEdge(u"check.fail"_s, u"work.feedback"_s, 2)});
    document.nodes[0].params = QJsonObject{{u"auto"_s, u"true"_s}, {u"limit"_s, 3}};
    document.description = u"Mine"_s;
    return document;
}

struct ShownStepTab {
    Inspected editor;
    StepInspector view;

    explicit ShownStepTab(const QString& kind = u"user"_s, PipelineDocument document = stepTabDocument())
        : editor(document, kind)
        , view(*editor.state)
    {
        view.resize(340, 900);
        view.show();
    }
    template <class W> W* find(const QString& name) const { return view.findChild<W*>(name); }
    [[nodiscard]] const PipelineNode& work() const { return editor.node(u"work"_s); }
};

TEST(StepInspectorView, NothingSelectedShowsThePipelineAndItsDescriptionEditor)
{
    ShownStepTab s;
    auto* description = s.find<QPlainTextEdit>(u"step.overview.description"_s);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->toPlainText(), u"Mine"_s);
    EXPECT_TRUE(s.find<QLabel>(u"step.overview.note"_s)->text().startsWith(u"Select a step on the canvas"_s));
    description->moveCursor(QTextCursor::End);
    QTest::keyClicks(description, u"!!"_s);
    EXPECT_EQ(s.editor.doc().description, u"Mine!!"_s);
    EXPECT_EQ(s.editor.state->undoStack().size(), 1u);
    EXPECT_EQ(s.find<QPlainTextEdit>(u"step.overview.description"_s), description);

    ShownStepTab builtIn(u"builtin"_s);
    EXPECT_FALSE(builtIn.find<QPlainTextEdit>(u"step.overview.description"_s));
    EXPECT_EQ(builtIn.find<QLabel>(u"step.overview.descriptionText"_s)->text(), u"Mine"_s);
}

// Typing a burst into the name is one undo step; the field stays the same widget with its
// focus while the rows that show the name follow it.
TEST(StepInspectorView, TypingANameIsOneUndoStepAndKeepsTheField)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"work"_s);
    QPointer<QLineEdit> name = s.find<QLineEdit>(u"step.name"_s);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->placeholderText(), u"Claude does the work"_s);
    name->setFocus();
    const bool focused = QApplication::focusWidget() == name;
    QTest::keyClicks(name, u"Build"_s);
    ASSERT_TRUE(name);
    EXPECT_EQ(s.find<QLineEdit>(u"step.name"_s), name.data());
    if (focused)
        EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(s.work().title, u"Build"_s);
    EXPECT_EQ(s.editor.state->undoStack().size(), 1u);
    EXPECT_EQ(s.find<QLabel>(u"connection.text"_s)->text(), u"Build → Review"_s);
    // A validation arriving meanwhile refreshes the findings without a new field.
    s.editor.clock.advance(PipelineEditorState::kValidationDelay);
    PipelineValidation found;
    found.issues = {PipelineIssue{u"error"_s, u"c"_s, PipelineText{u"П"_s, u"No reviewer"_s}, u"work"_s, std::nullopt}};
    s.editor.model.answerValidation(s.editor.model.validations.size() - 1, found);
    EXPECT_EQ(s.find<QLineEdit>(u"step.name"_s), name.data());
    ASSERT_EQ(s.view.findChildren<QWidget*>(u"step.problem"_s).size(), 1);
    s.editor.state->undo();
    EXPECT_EQ(name->text(), u""_s);
}

TEST(StepInspectorView, SwitchesChoicesAndTextsWriteTheirValues)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"work"_s);
    auto* toggle = s.find<kit::Switch>(u"param.auto"_s);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_EQ(s.work().params->value(u"auto"_s), QJsonValue(false));
    s.find<kit::Switch>(u"param.auto"_s)->click();
    EXPECT_EQ(s.work().params->value(u"auto"_s), QJsonValue(true));
    EXPECT_EQ(s.editor.state->undoStack().size(), 2u);

    auto* picker = s.find<QComboBox>(u"param.effort"_s);
    ASSERT_TRUE(picker);
    // Neither set nor defaulted: blank, and the first option can be stored.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_FALSE(s.work().params->contains(u"effort"_s));
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(s.work().params->value(u"effort"_s), QJsonValue(u"low"_s));
    picker = s.find<QComboBox>(u"param.effort"_s);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(s.work().params->value(u"effort"_s), QJsonValue(u"high"_s));
    EXPECT_EQ(s.find<QComboBox>(u"param.effort"_s)->currentText(), u"High"_s);

    auto* limit = s.find<QLineEdit>(u"param.limit"_s);
    EXPECT_EQ(limit->text(), u"3"_s);
    limit->selectAll();
    QTest::keyClicks(limit, u"4"_s);
    EXPECT_EQ(s.work().params->value(u"limit"_s), QJsonValue(u"4"_s));
}

TEST(StepInspectorView, ABuiltInPipelineDisablesEveryControl)
{
    ShownStepTab s(u"builtin"_s);
    s.editor.state->setSelection(u"work"_s);
    EXPECT_FALSE(s.find<QLineEdit>(u"step.name"_s)->isEnabled());
    EXPECT_FALSE(s.find<kit::Switch>(u"param.auto"_s)->isEnabled());
    EXPECT_FALSE(s.find<QComboBox>(u"param.effort"_s)->isEnabled());
    EXPECT_FALSE(s.find<QLineEdit>(u"param.limit"_s)->isEnabled());
    EXPECT_FALSE(s.find<QWidget>(u"step.remove"_s));
    EXPECT_FALSE(s.find<QWidget>(u"step.prompt.button"_s));
    EXPECT_FALSE(s.find<QWidget>(u"connection.disconnect"_s));
    auto* rounds = s.find<QSpinBox>(u"connection.rounds"_s);
    ASSERT_TRUE(rounds);
    EXPECT_FALSE(rounds->isEnabled());
}

TEST(StepInspectorView, RemovingTheStepShowsThePipeline)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"work"_s);
    auto* remove = s.find<kit::OrvaneButton>(u"step.remove"_s);
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    EXPECT_FALSE(s.editor.doc().nodeWithID(u"work"_s));
    EXPECT_TRUE(s.editor.doc().edges.empty());
    EXPECT_TRUE(s.find<QWidget>(u"step.overview"_s));
    EXPECT_FALSE(s.find<QWidget>(u"step.section"_s));
}

TEST(StepInspectorView, AStepWithoutConnectionsSaysSo)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"lone"_s);
    EXPECT_EQ(s.find<QLabel>(u"step.connections.none"_s)->text(), u"Not connected yet."_s);
    EXPECT_TRUE(s.view.findChildren<QWidget*>(u"connection.row"_s).isEmpty());
}

// "Write my own" fills the editor with the engine's prompt; emptying it brings the button back.
TEST(StepInspectorView, WritingAnOwnPromptAndEmptyingIt)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"work"_s);
    EXPECT_TRUE(s.find<QLabel>(u"step.prompt.usesBuiltIn"_s));
    ASSERT_EQ(s.editor.model.promptAsks.size(), 1u);
    s.editor.model.answerPrompt(0, u"Built-in words"_s);
    ASSERT_TRUE(s.find<QPlainTextEdit>(u"step.prompt.builtIn"_s));
    EXPECT_EQ(s.find<QPlainTextEdit>(u"step.prompt.builtIn"_s)->toPlainText(), u"Built-in words"_s);
    auto* write = s.find<QPushButton>(u"step.prompt.button"_s);
    ASSERT_EQ(write->text(), u"Write my own"_s);
    QTest::mouseClick(write, Qt::LeftButton, {}, write->rect().center());
    EXPECT_EQ(s.editor.model.promptAsks.size(), 1u);
    auto* editor = s.find<QPlainTextEdit>(u"step.prompt.editor"_s);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), u"Built-in words"_s);
    EXPECT_TRUE(s.find<QLabel>(u"step.prompt.note"_s)->text().startsWith(u"Your text is added"_s));
    EXPECT_EQ(s.find<QPushButton>(u"step.prompt.button"_s)->text(), u"Use the built-in one"_s);

    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(s.work().prompt);
    EXPECT_FALSE(s.find<QPlainTextEdit>(u"step.prompt.editor"_s));
    EXPECT_EQ(s.find<QPushButton>(u"step.prompt.button"_s)->text(), u"Write my own"_s);
}

// Every field of the inspector is heard by its name, not as a bare text field: the overview,
// a step with its parameters, its built-in prompt and its own.
TEST(StepInspectorView, EveryFieldHasTheNameAssistiveTechnologyReads)
{
    ShownStepTab s;
    const auto unnamed = [&s] {
        QStringList found;
        QList<QWidget*> fields;
        for (QWidget* w : s.view.findChildren<QWidget*>()) {
            // A spin box's or a combo box's own line edit is heard through its owner.
            const bool inner = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget());
            if (!inner && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)
                           || qobject_cast<QAbstractSpinBox*>(w)))
                fields.append(w);
        }
        for (QWidget* field : fields) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                found.append(field->objectName());
        }
        return std::make_pair(fields.size(), found);
    };
    auto [overview, overviewUnnamed] = unnamed();
    EXPECT_GE(overview, 1);
    EXPECT_EQ(overviewUnnamed, QStringList());

    s.editor.state->setSelection(u"work"_s);
    s.editor.model.answerPrompt(0, u"Built-in words"_s);
    auto [step, stepUnnamed] = unnamed();
    EXPECT_GE(step, 4);
    EXPECT_EQ(stepUnnamed, QStringList());

    auto* write = s.find<QPushButton>(u"step.prompt.button"_s);
    ASSERT_TRUE(write);
    QTest::mouseClick(write, Qt::LeftButton, {}, write->rect().center());
    ASSERT_TRUE(s.find<QPlainTextEdit>(u"step.prompt.editor"_s));
    EXPECT_EQ(unnamed().second, QStringList());
}

// With no built-in prompt to start from, "Write my own" shows an empty editor and the step
// gets a prompt only once something is typed into it.
TEST(StepInspectorView, WriteMyOwnWithoutABuiltInPromptWaitsForTyping)
{
    ShownStepTab s;
    s.editor.state->setSelection(u"work"_s);
    s.editor.model.answerPrompt(0, QString());
    auto* write = s.find<QPushButton>(u"step.prompt.button"_s);
    ASSERT_EQ(write->text(), u"Write my own"_s);
    QTest::mouseClick(write, Qt::LeftButton, {}, write->rect().center());
    QPointer<QPlainTextEdit> editor = s.find<QPlainTextEdit>(u"step.prompt.editor"_s);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), QString());
    EXPECT_FALSE(s.work().prompt);
    EXPECT_EQ(s.editor.state->editGeneration(), 0);
    editor->setFocus();
    QTest::keyClicks(editor, u"Be brief"_s);
    ASSERT_TRUE(editor) << "typing keeps the editor";
    EXPECT_EQ(s.work().prompt, u"Be brief"_s);
}

TEST(StepInspectorView, TypingAPromptIsOneUndoStep)
{
    PipelineDocument document = stepTabDocument();
    document.nodes[0].prompt = u"Do"_s;
    ShownStepTab s(u"user"_s, document);
    s.editor.state->setSelection(u"work"_s);
    QPointer<QPlainTextEdit> editor = s.find<QPlainTextEdit>(u"step.prompt.editor"_s);
    ASSERT_TRUE(editor);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, u" it well"_s);
    ASSERT_TRUE(editor);
    EXPECT_EQ(s.work().prompt, u"Do it well"_s);
    EXPECT_EQ(s.editor.state->undoStack().size(), 1u);
    s.editor.state->undo();
    EXPECT_EQ(editor->toPlainText(), u"Do"_s);
}

// The round limit goes up to the registry's ceiling, one undo step per click, and the label
// follows; Disconnect in the connection inspector leaves the pipeline showing.
TEST(StepInspectorView, TheConnectionInspectorSetsRoundsAndDisconnects)
{
    ShownStepTab s;
    s.editor.state->setSelectedEdge(u"check.fail>work.feedback"_s);
    ASSERT_TRUE(s.find<QWidget>(u"step.connection"_s));
    auto* rounds = s.find<QSpinBox>(u"connection.rounds"_s);
    ASSERT_TRUE(rounds);
    EXPECT_EQ(rounds->maximum(), 5);
    EXPECT_EQ(rounds->value(), 2);
    rounds->stepUp();
    rounds->stepUp();
    EXPECT_EQ(s.editor.doc().edges[1].loop->max, 4);
    EXPECT_EQ(s.editor.state->undoStack().size(), 2u);
    EXPECT_EQ(s.find<QLabel>(u"connection.roundsLabel"_s)->text(), u"Rounds back to the worker, at most: 4"_s);
    EXPECT_EQ(s.find<QSpinBox>(u"connection.rounds"_s), rounds);
    // Stepping down ends at one round: no number lifts the limit, and under a ceiling
    // nothing offers to.
    EXPECT_EQ(rounds->minimum(), 1);
    rounds->setValue(1);
    rounds->stepDown();
    EXPECT_EQ(s.editor.doc().edges[1].loop->max, 1);
    EXPECT_FALSE(s.find<QWidget>(u"connection.noLimit"_s));
    s.editor.state->undo();
    EXPECT_EQ(rounds->value(), 4);

    auto* disconnect = s.find<kit::IconButton>(u"connection.disconnect"_s);
    ASSERT_TRUE(disconnect);
    EXPECT_EQ(disconnect->toolTip(), u"Disconnect"_s);
    QTest::mouseClick(disconnect, Qt::LeftButton, {}, disconnect->rect().center());
    EXPECT_EQ(s.editor.doc().edges.size(), 1u);
    EXPECT_FALSE(s.editor.state->selectedEdge());
    EXPECT_TRUE(s.find<QWidget>(u"step.overview"_s));
}

// Without a ceiling "No limit" is a switch of its own: on, the loop has no limit and the
// stepper goes; off, the loop gets the registry's default. Under a ceiling it shows only on a
// loop that has no limit, to give it one.
TEST(StepInspectorView, NoLimitIsASwitchBesideTheStepper)
{
    for (const qint64 ceiling : {0, 5}) {
        SCOPED_TRACE(ceiling);
        PipelineDocument document = stepTabDocument();
        if (ceiling > 0)
            document.edges[1].loop->max = 0;
        Inspected editor(document, u"user"_s, inspectRegistry(ceiling));
        StepInspector view(*editor.state);
        view.resize(340, 900);
        view.show();
        editor.state->setSelectedEdge(u"check.fail>work.feedback"_s);
        const auto find = [&view](const QString& name) { return view.findChild<QAbstractButton*>(name); };
        QAbstractButton* unlimited = find(u"connection.noLimit"_s);
        ASSERT_TRUE(unlimited);
        if (ceiling == 0) {
            EXPECT_FALSE(unlimited->isChecked());
            QTest::mouseClick(unlimited, Qt::LeftButton, {}, unlimited->rect().center());
            EXPECT_EQ(editor.doc().edges[1].loop->max, 0);
            unlimited = find(u"connection.noLimit"_s);
            ASSERT_TRUE(unlimited);
            EXPECT_TRUE(unlimited->isChecked());
            EXPECT_EQ(view.findChild<QLabel*>(u"connection.roundsLabel"_s)->text(), u"Rounds back to the worker: no limit"_s);
            EXPECT_TRUE(view.findChild<QSpinBox*>(u"connection.rounds"_s)->isHidden());
        }
        EXPECT_TRUE(unlimited->isChecked());
        QTest::mouseClick(unlimited, Qt::LeftButton, {}, unlimited->rect().center());
        EXPECT_EQ(editor.doc().edges[1].loop->max, 2);
        EXPECT_EQ(view.findChild<QLabel*>(u"connection.roundsLabel"_s)->text(), u"Rounds back to the worker, at most: 2"_s);
        EXPECT_FALSE(view.findChild<QSpinBox*>(u"connection.rounds"_s)->isHidden());
        // Under a ceiling the switch goes once the loop has a limit.
        EXPECT_EQ(find(u"connection.noLimit"_s) != nullptr, ceiling == 0);
    }
}

} // namespace
} // namespace orvane::test
