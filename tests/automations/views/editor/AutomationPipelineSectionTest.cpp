#include "automations/views/editor/AutomationPipelineSection.h"

#include "draft/EditorTestSupport.h"
#include "kit/Theme.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

PipelineSummary sectionRow(const QString& id, const QString& kind, const QString& name)
{
    PipelineSummary row;
    row.id = id;
    row.kind = kind;
    row.name = name;
    return row;
}

// A library: "plain" built in and reviewed, "fast" built in with a review of another tone,
// "off" switched off, and a user's "mine" without guarantees.
QList<PipelineSummary> sectionLibrary()
{
    PipelineSummary plain = sectionRow(u"plain"_s, u"builtin"_s, u"Plain"_s);
    plain.guarantees = std::vector{PipelineGuarantee{u"review"_s, PipelineText{u"Огляд"_s, u"Review"_s}, u"ok"_s}};
    PipelineSummary fast = sectionRow(u"fast"_s, u"builtin"_s, u"Fast"_s);
    fast.guarantees = std::vector{PipelineGuarantee{u"review"_s, PipelineText{u"Огляд"_s, u"Review"_s}, u"warn"_s}};
    PipelineSummary off = sectionRow(u"off"_s, u"builtin"_s, u"Off"_s);
    off.armed = false;
    return {plain, fast, off, sectionRow(u"mine"_s, u"user"_s, u"My <b>flow</b> & co"_s)};
}

struct SectionFixture {
    EditorNeighboursFake n{u"pipeline-section"_s};
    std::optional<QString> binding;
    std::unique_ptr<AutomationPipelineSection> section;
    int chosen = 0;

    void make()
    {
        section = std::make_unique<AutomationPipelineSection>(n, binding);
        QObject::connect(section.get(), &AutomationPipelineSection::chosen, [this] { ++chosen; });
    }
    [[nodiscard]] QAction* item(const QString& id) const
    {
        return section->menu()->findChild<QAction*>(u"pipeline:"_s + id);
    }
    [[nodiscard]] QString label() const { return section->findChild<QPushButton*>(u"editor.pipelineMenu"_s)->text(); }
    [[nodiscard]] QLabel* note() const { return section->findChild<QLabel*>(u"editor.pipelineNote"_s); }
    [[nodiscard]] QStringList checkedItems() const
    {
        QStringList ids;
        for (QAction* a : section->menu()->actions()) {
            if (a->isChecked())
                ids << a->objectName();
        }
        return ids;
    }
};

const QString kSectionWarning =
    u"Nothing reviews this pipeline’s result, and nobody is watching an automation while it runs."_s;
const QString kSectionDescription =
    u"What each run goes through: who prepares it, who does the work, what checks it."_s;
const QString kSectionCannotTell =
    u"I cannot tell whether anything reviews this pipeline’s result: it is not in the library."_s;

// None: as in chats, named after the pipeline new chats get, which the note judges.
TEST(AutomationPipelineSection, NoPipelineRunsAsInChats)
{
    SectionFixture f;
    f.n.library = sectionLibrary();
    f.make();
    EXPECT_EQ(f.label(), u"As in chats — Plain"_s);
    EXPECT_EQ(f.checkedItems(), QStringList{u"pipeline:asInChats"_s});
    EXPECT_EQ(f.note()->text(), kSectionDescription) << "plain is reviewed";

    f.n.newChatPipeline = u"fast"_s;
    f.section->refresh();
    EXPECT_EQ(f.label(), u"As in chats — Fast"_s);
    EXPECT_EQ(f.note()->text(), kSectionWarning);
    EXPECT_EQ(f.note()->palette().color(QPalette::WindowText), kit::colors::attention().now());

    // The new-chat pipeline without a row: its id, and a note that says nothing was judged
    // (never the reassuring description).
    f.n.newChatPipeline = u"review-team"_s;
    f.section->refresh();
    EXPECT_EQ(f.label(), u"As in chats — review-team"_s);
    EXPECT_EQ(f.note()->text(), kSectionCannotTell);
    EXPECT_EQ(f.note()->palette().color(QPalette::WindowText), kit::colors::attention().now());
}

TEST(AutomationPipelineSection, ChoosingChangesOnlyTheBinding)
{
    SectionFixture f;
    f.n.library = sectionLibrary();
    f.make();
    // A row that cannot be chosen says why and cannot be picked.
    ASSERT_TRUE(f.item(u"off"_s));
    EXPECT_EQ(f.item(u"off"_s)->text(), u"Off — switched off"_s);
    EXPECT_FALSE(f.item(u"off"_s)->isEnabled());
    // A name from a file is no shortcut.
    EXPECT_EQ(f.item(u"mine"_s)->text(), u"My <b>flow</b> && co"_s);
    const QStringList sections = [&f] {
        QStringList titles;
        for (QAction* a : f.section->menu()->actions()) {
            if (a->isSeparator() && !a->text().isEmpty())
                titles << a->text();
        }
        return titles;
    }();
    EXPECT_EQ(sections, (QStringList{u"Built in"_s, u"Yours"_s}));

    f.item(u"mine"_s)->trigger();
    EXPECT_TRUE(waitFor("the choice taken", [&f] { return f.binding == u"mine"_s; }));
    EXPECT_EQ(f.chosen, 1);
    EXPECT_EQ(f.label(), u"My <b>flow</b> && co"_s);
    EXPECT_EQ(f.checkedItems(), QStringList{u"pipeline:mine"_s});
    EXPECT_EQ(f.note()->text(), kSectionWarning) << "it has no guarantees";
    EXPECT_EQ(f.n.store->automations().size(), 0u) << "nothing is stored from here";

    f.item(u"asInChats"_s)->trigger();
    EXPECT_TRUE(waitFor("back to none", [&f] { return !f.binding.has_value(); }));
    EXPECT_EQ(f.chosen, 2);
    EXPECT_EQ(f.checkedItems(), QStringList{u"pipeline:asInChats"_s});
}

// A stored id the library no longer has: named by its id, nothing checked, nothing judged.
TEST(AutomationPipelineSection, APipelineNoLongerInTheLibrary)
{
    SectionFixture f;
    f.n.library = sectionLibrary();
    f.n.newChatPipeline = u"fast"_s;
    f.binding = u"removed-one"_s;
    f.make();
    EXPECT_EQ(f.label(), u"removed-one"_s);
    EXPECT_EQ(f.checkedItems(), QStringList());
    EXPECT_EQ(f.note()->text(), kSectionCannotTell);
    EXPECT_EQ(f.binding, u"removed-one"_s) << "showing it keeps it";

    // The chosen row that cannot run: checked, no reason, not choosable.
    f.binding = u"off"_s;
    f.section->refresh();
    EXPECT_EQ(f.item(u"off"_s)->text(), u"Off"_s);
    EXPECT_TRUE(f.item(u"off"_s)->isChecked());
    EXPECT_FALSE(f.item(u"off"_s)->isEnabled());
}

// An empty library is read when the section comes on screen; one with rows never is.
TEST(AutomationPipelineSection, AnEmptyLibraryIsReadOnShow)
{
    SectionFixture f;
    f.n.libraryOnReload = sectionLibrary();
    f.make();
    EXPECT_EQ(f.label(), u"As in chats — plain"_s);
    EXPECT_EQ(f.checkedItems(), QStringList{u"pipeline:asInChats"_s});
    EXPECT_EQ(f.note()->text(), kSectionCannotTell) << "nothing is read yet, so nothing is judged";
    f.section->show();
    EXPECT_EQ(f.n.reloads, 1);
    EXPECT_TRUE(waitFor("the library read", [&f] { return f.label() == u"As in chats — Plain"_s; }));
    EXPECT_EQ(f.note()->text(), kSectionDescription);
    f.section->hide();
    f.section->show();
    EXPECT_EQ(f.n.reloads, 1);

    // A reload answered after the section was closed does nothing to it.
    SectionFixture gone;
    gone.n.libraryOnReload = sectionLibrary();
    gone.make();
    gone.section->show();
    gone.section.reset();
    EXPECT_TRUE(waitFor("the event loop turned", [] { return true; }));
    EXPECT_EQ(gone.n.reloads, 1);
}

} // namespace
} // namespace orvane::test
