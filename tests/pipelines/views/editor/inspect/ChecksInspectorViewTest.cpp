#include "pipelines/views/editor/inspect/ChecksInspector.h"

#include "editor/inspect/InspectFixtures.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

PipelineIssue checksIssue(const QString& level, const QString& en, std::optional<QString> node)
{
    return PipelineIssue{level, u"c-"_s + en, PipelineText{u"Укр "_s + en, en}, std::move(node), std::nullopt};
}

QStringList checksTexts(const QWidget& root, const QString& name)
{
    QStringList texts;
    for (const QWidget* part : root.findChildren<QWidget*>(name)) {
        for (const QLabel* label : part->findChildren<QLabel*>(u"inspector.markedText"_s))
            texts.append(label->text());
        if (const auto* label = qobject_cast<const QLabel*>(part))
            texts.append(label->text());
    }
    return texts;
}

struct ShownChecks {
    Inspected editor;
    ChecksInspector view;

    explicit ShownChecks(const PipelineValidation& validation)
        : editor(editorDocument({inspectNode(u"a"_s, u"agent.claude"_s)}), u"user"_s, inspectRegistry(), validation)
        , view(*editor.state)
    {
        view.resize(320, 600);
        view.show();
    }
};

TEST(ChecksInspectorView, AnEmptyValidationSaysOnlyThatItCanRun)
{
    ShownChecks c({});
    EXPECT_EQ(checksTexts(c.view, u"checks.allClear"_s), QStringList{u"Nothing to fix. It can run."_s});
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.blocking"_s));
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"inspector.guarantees"_s)->isVisible());
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.needs"_s));
}

TEST(ChecksInspectorView, OnlyWarningsSayNothingBlocksThenListThem)
{
    PipelineValidation validation;
    validation.issues = {checksIssue(u"warning"_s, u"Slow"_s, u"a"_s), checksIssue(u"info"_s, u"Note"_s, std::nullopt)};
    validation.needs = {u"codex"_s, u"gh"_s};
    validation.guarantees = {PipelineGuarantee{u"r"_s, PipelineText{u"Р"_s, u"Reviewed"_s}, u"ok"_s},
                             PipelineGuarantee{u"t"_s, PipelineText{u"Т"_s, u"Tested"_s}, u""_s}};
    ShownChecks c(validation);
    ASSERT_TRUE(c.view.findChild<QWidget*>(u"checks.nothingBlocks"_s));
    auto* warnings = c.view.findChild<QWidget*>(u"checks.warnings"_s);
    ASSERT_TRUE(warnings);
    EXPECT_EQ(checksTexts(*warnings, u"checks.issue"_s), (QStringList{u"Slow"_s, u"Note"_s}));
    EXPECT_EQ(warnings->findChildren<QWidget*>(u"inspector.warningMark"_s).size(), 2);
    EXPECT_EQ(c.view.findChild<QLabel*>(u"checks.needsLine"_s)->text(), u"Codex, gh"_s);
    EXPECT_EQ(checksTexts(c.view, u"inspector.guarantee.kept"_s), QStringList{u"Reviewed"_s});
    EXPECT_EQ(checksTexts(c.view, u"inspector.guarantee.open"_s), QStringList{u"Tested"_s});
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.allClear"_s));
}

TEST(ChecksInspectorView, OnlyErrorsShowNoWarningsSection)
{
    PipelineValidation validation;
    validation.issues = {checksIssue(u"error"_s, u"Broken"_s, u"a"_s)};
    ShownChecks c(validation);
    auto* blocking = c.view.findChild<QWidget*>(u"checks.blocking"_s);
    ASSERT_TRUE(blocking);
    EXPECT_EQ(checksTexts(*blocking, u"checks.issue"_s), QStringList{u"Broken"_s});
    EXPECT_EQ(blocking->findChildren<QWidget*>(u"inspector.errorMark"_s).size(), 1);
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.nothingBlocks"_s));
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.warnings"_s));
}

// A click on a finding that names a step selects it; one without a step is disabled.
TEST(ChecksInspectorView, ClickingAFindingSelectsItsStep)
{
    PipelineValidation validation;
    validation.issues = {checksIssue(u"error"_s, u"Loose"_s, std::nullopt), checksIssue(u"error"_s, u"Broken"_s, u"a"_s)};
    ShownChecks c(validation);
    const QList<kit::RowButton*> rows = c.view.findChildren<kit::RowButton*>(u"checks.issue"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->isEnabled());
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, rows[0]->rect().center());
    EXPECT_FALSE(c.editor.state->selection());
    ASSERT_TRUE(rows[1]->isEnabled());
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    EXPECT_EQ(c.editor.state->selection(), u"a"_s);
    EXPECT_TRUE(c.editor.state->undoStack().empty());
}

// A new validation redraws the inspector; under Ukrainian the messages are the Ukrainian ones.
TEST(ChecksInspectorView, ANewValidationRedrawsInTheInterfaceLanguage)
{
    ShownChecks c({});
    const QLocale before;
    QLocale::setDefault(QLocale(u"uk"_s));
    c.editor.state->edit([](PipelineDocument& d) { d.name = u"Other"_s; });
    c.editor.clock.advance(PipelineEditorState::kValidationDelay);
    ASSERT_EQ(c.editor.model.validations.size(), 1u);
    PipelineValidation found;
    found.issues = {checksIssue(u"error"_s, u"Broken"_s, u"a"_s)};
    c.editor.model.answerValidation(0, found);
    QLocale::setDefault(before);
    EXPECT_EQ(checksTexts(c.view, u"checks.issue"_s), QStringList{u"Укр Broken"_s});
    EXPECT_FALSE(c.view.findChild<QWidget*>(u"checks.allClear"_s));
}

} // namespace
} // namespace orvane::test
