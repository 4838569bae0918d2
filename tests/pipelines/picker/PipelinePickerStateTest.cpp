#include "pipelines/picker/PipelinePickerState.h"

#include "FakePickerServices.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

struct RowCase {
    const char* what;
    std::optional<QString> broken;
    std::optional<qint64> errors;
    std::optional<bool> armed;
    std::optional<QString> reason;
    bool capsuleWarns;
};

// Why a row cannot be chosen, tested in order, and whether the capsule of a chat running it
// warns.
TEST(PipelinePickerState, JudgesEachRowByItsReadingErrorsAndSwitch)
{
    const std::vector<RowCase> cases{
        {"broken with errors", u"unreadable"_s, 3, std::nullopt, u"cannot be read"_s, true},
        {"errors and switched off", std::nullopt, 2, false, u"needs fixing"_s, true},
        {"errors, nothing said of the switch", std::nullopt, 1, std::nullopt, u"needs fixing"_s, true},
        {"no errors, switched off", std::nullopt, 0, false, u"switched off"_s, true},
        {"no errors", std::nullopt, 0, true, std::nullopt, false},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePickerServices services;
        PipelineSummary row = pickerRow(u"flow"_s, u"builtin"_s, u"Flow"_s);
        row.broken = c.broken;
        row.errors = c.errors;
        row.armed = c.armed;
        row.guarantees = std::vector{PipelineGuarantee{u"review"_s, PipelineText{u"Огляд"_s, u"Review"_s}, u"ok"_s}};
        services.library = {row};
        services.newChats = u"flow"_s;
        PipelinePickerState state(services);

        const auto groups = state.panelGroups();
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].rows.size(), 1u);
        const pipelinepicking::PanelRow& shown = groups[0].rows[0];
        EXPECT_EQ(shown.reason, c.reason);
        EXPECT_EQ(shown.enabled(), !c.reason.has_value());
        // A row that cannot be chosen says why instead of what it guarantees.
        EXPECT_EQ(shown.guarantees, c.reason ? QString() : u"Review"_s);
        // The chat's own row is marked even when it cannot be chosen.
        EXPECT_TRUE(shown.selected);
        EXPECT_EQ(state.cannotRun(), c.capsuleWarns);
        EXPECT_EQ(state.toolTip(), c.capsuleWarns ? u"This pipeline cannot run as it is. Open it to see why."_s
                                                  : u"What this chat’s messages go through"_s);
    }
}

// Not read yet nothing is judged; read, a pipeline the library has no row for cannot run and
// is named by its id, and no row carries the mark.
TEST(PipelinePickerState, NamesAPipelineWithoutARowByItsID)
{
    FakePickerServices services;
    services.newChats = u"review-team"_s;
    PipelinePickerState state(services);
    EXPECT_EQ(state.shownName(), u"review-team"_s);
    EXPECT_FALSE(state.cannotRun());
    ASSERT_EQ(state.panelGroups().size(), 1u);
    EXPECT_EQ(state.panelGroups()[0].title, u"Built in"_s);
    EXPECT_TRUE(state.panelGroups()[0].rows.empty());

    services.library = {pickerRow(u"plain"_s, u"builtin"_s, u"Plain"_s)};
    EXPECT_EQ(state.shownName(), u"review-team"_s);
    EXPECT_TRUE(state.cannotRun());
    EXPECT_FALSE(state.panelGroups()[0].rows[0].selected);
    EXPECT_EQ(state.openButtonTitle(), u"Open “review-team”"_s);

    services.newChats = u"plain"_s;
    EXPECT_EQ(state.shownName(), u"Plain"_s);
    EXPECT_EQ(state.openButtonTitle(), u"Open “Plain”"_s);
}

// Built-in rows under "Built in", all others under "Yours" (only when there are some), in the
// library's order; guarantees in the interface language, " · " between them.
TEST(PipelinePickerState, GroupsTheLibraryAndLinesUpGuaranteesInTheInterfaceLanguage)
{
    FakePickerServices services;
    PipelineSummary reviewed = pickerRow(u"review-team"_s, u"builtin"_s, u"Review team"_s);
    reviewed.guarantees = std::vector{PipelineGuarantee{u"review"_s, PipelineText{u"Огляд"_s, u"Reviewed"_s}, u"ok"_s},
                                      PipelineGuarantee{u"tests"_s, PipelineText{u"Тести"_s, u"Tested"_s}, u"warn"_s}};
    PipelineSummary empty = pickerRow(u"plain"_s, u"builtin"_s, u"Plain"_s);
    empty.guarantees = std::vector<PipelineGuarantee>{};
    services.library = {pickerRow(u"mine"_s, u"user"_s, u"Mine"_s), reviewed, empty,
                        pickerRow(u"copy"_s, u"imported"_s, u"Copy"_s)};
    PipelinePickerState state(services);

    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    struct Language {
        QLocale::Language language;
        QString line;
    };
    for (const Language& l : {Language{QLocale::English, u"Reviewed · Tested"_s},
                              Language{QLocale::Ukrainian, u"Огляд · Тести"_s},
                              Language{QLocale::Russian, u"Reviewed · Tested"_s}}) {
        SCOPED_TRACE(QLocale::languageToString(l.language).toStdString());
        QLocale::setDefault(QLocale(l.language));
        const auto groups = state.panelGroups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].title, u"Built in"_s);
        EXPECT_EQ(groups[1].title, u"Yours"_s);
        ASSERT_EQ(groups[0].rows.size(), 2u);
        EXPECT_EQ(groups[0].rows[0].id, u"review-team"_s);
        EXPECT_EQ(groups[0].rows[0].guarantees, l.line);
        EXPECT_EQ(groups[0].rows[1].guarantees, QString());
        ASSERT_EQ(groups[1].rows.size(), 2u);
        EXPECT_EQ(groups[1].rows[0].id, u"mine"_s);
        EXPECT_EQ(groups[1].rows[1].id, u"copy"_s);
        // Absent guarantees: only the name.
        EXPECT_EQ(groups[1].rows[0].guarantees, QString());
    }
}

// Each of the panel's actions closes it. A row is chosen for the chat (the default for new
// chats follows, through the services), even the one in force; without a chat only the
// default changes. The editor opens on the id in force, with or without a row.
TEST(PipelinePickerState, ThePanelsActionsChooseOpenTheEditorOrTheLibraryAndClose)
{
    FakePickerServices services;
    services.library = {pickerRow(u"plain"_s, u"builtin"_s, u"Plain"_s)};
    services.newChats = u"gone"_s;
    PipelinePickerState state(services);
    QSignalSpy opened(&state, &PipelinePickerState::openChanged);

    state.setOpen(true);
    state.choose(u"plain"_s);
    EXPECT_FALSE(state.isOpen());
    state.setOpen(true);
    state.choose(u"plain"_s);
    const QUuid chat = QUuid::createUuid();
    state.setChat(chat);
    state.setOpen(true);
    state.choose(u"plain"_s);
    EXPECT_EQ(services.choices, (std::vector<FakePickerServices::Choice>{
                                    {u"plain"_s, std::nullopt}, {u"plain"_s, std::nullopt}, {u"plain"_s, chat}}));

    services.chatPipelines.insert(chat, u"removed"_s);
    state.setOpen(true);
    state.openSelected();
    EXPECT_FALSE(state.isOpen());
    state.setOpen(true);
    state.openLibrary();
    EXPECT_FALSE(state.isOpen());
    EXPECT_EQ(services.routes, (QStringList{u"pipeline:removed"_s, u"pipelines"_s}));
    EXPECT_EQ(opened.count(), 10);
}

// Coming on screen with an empty library reads it once; with rows it reads nothing. An
// answer after the picker left the screen is not waited for.
TEST(PipelinePickerState, ReadsAnEmptyLibraryEachTimeItComesOnScreenAndNeverOneWithRows)
{
    FakePickerServices services;
    PipelinePickerState state(services);
    state.cameOnScreen();
    EXPECT_EQ(services.reloads, 1);
    state.leftScreen();
    state.cameOnScreen();
    EXPECT_EQ(services.reloads, 2);

    QSignalSpy changed(&state, &PipelinePickerState::changed);
    services.answerReload({pickerRow(u"plain"_s, u"builtin"_s, u"Plain"_s)});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(state.shownName(), u"Plain"_s);

    state.leftScreen();
    state.cameOnScreen();
    EXPECT_EQ(services.reloads, 2);
}

} // namespace
} // namespace orvane::test
