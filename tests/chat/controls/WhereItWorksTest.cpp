/*
 * Checks what the control for a chat's working folder offers, shows and asks. Each case is a
 * WhereItWorksFacts value handed to static WhereItWorks functions, so no chat, disk or window is
 * involved. The first test runs a table of situations through the offers, the menu, the label and
 * the help text. The second follows a folder choice to its outcome: nothing, a move at once, or a
 * question first.
 */
#include "chat/controls/WhereItWorks.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using L = WhereItWorksFacts::Lock;

// The project gets a different name from the choice: folder("app") holds the project "app-project"
// at /p/app. A label of "app" therefore proves that the choice's own name is used. Each call makes
// a new project id, so a folder must be built once and reused where ids are compared.
ChatFolderChoice folder(const char* name, bool locked = false)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = QString::fromUtf8(name) + QStringLiteral("-project");
    p.path = QStringLiteral("/p/") + QString::fromUtf8(name);
    return {p, QString::fromUtf8(name), locked};
}

TEST(WhereItWorks, OffersAndLabels)
{
    const ChatFolderChoice app = folder("app");
    const ChatFolderChoice docs = folder("docs");
    const QUuid chat = QUuid::createUuid();
    struct Case {
        const char* what;
        // Filled by position in the rows below, with a run of plain booleans. Reordering the
        // fields of WhereItWorksFacts would still compile but change what the rows mean.
        WhereItWorksFacts facts;
        bool folders, copy, menu;
        QString label;
        QString help;
    };
    // The help follows the offers: this text when both folders and a copy are offered, one of the
    // next two when just one is, and an empty text when neither is.
    const QString both = QStringLiteral("Choose the folder this chat works in, or a separate copy of it. The check after "
                                        "each answer runs in that folder.");
    const QString onlyFolders =
        QStringLiteral("Choose the folder this chat works in. The check after each answer runs in that folder.");
    const QString onlyCopy =
        QStringLiteral("A separate copy keeps this chat's changes off your folder until you merge them");
    // Folders are offered when there are at least two and the chat is neither in a copy nor run by
    // an automation; a busy chat still offers them. The copy is offered in the rows without
    // entries, unless an automation holds the chat. A label gains "separate copy" as soon as the
    // copy is wanted, before it exists.
    const Case cases[] = {
        {"one folder, chat with entries", {chat, true, false, false, false, true, true, false, L::Free, app.project, {app}},
         false, false, false, QStringLiteral("app"), QString()},
        {"new chat, one folder", {chat, true, false, false, false, false, false, false, L::Free, app.project, {app}},
         false, true, true, QStringLiteral("app"), onlyCopy},
        {"no chat yet, two folders", {std::nullopt, false, false, false, false, false, false, false, L::Free, app.project,
                                      {app, docs}},
         true, true, true, QStringLiteral("app"), both},
        {"busy, with entries", {chat, true, false, false, false, true, true, false, L::Busy, docs.project, {app, docs}},
         true, false, true, QStringLiteral("docs"), onlyFolders},
        {"in a copy", {chat, true, false, true, false, true, true, false, L::InCopy, app.project, {app, docs}}, false,
         false, false, QStringLiteral("app · separate copy"), QString()},
        {"a run's chat", {chat, true, false, true, true, false, false, false, L::Automation, app.project, {app, docs}},
         false, false, false, QStringLiteral("app · separate copy"), QString()},
        {"wants a copy, new", {chat, true, true, false, false, false, false, false, L::Free, app.project, {app}}, false,
         true, true, QStringLiteral("app · separate copy"), onlyCopy},
        {"moving", {chat, true, false, false, false, true, true, true, L::Busy, app.project, {app, docs}}, true, false,
         false, QStringLiteral("app"), onlyFolders},
        {"no folder", {chat, true, false, false, false, true, true, false, L::Free, std::nullopt, {}}, false, false,
         false, QStringLiteral("Choose a project folder"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhereItWorks::offersFolders(c.facts), c.folders) << c.what;
        EXPECT_EQ(WhereItWorks::offersCopy(c.facts), c.copy) << c.what;
        // The menu is not simply "something is offered": the "moving" row still offers folders,
        // yet its menu is closed until the move is over.
        EXPECT_EQ(WhereItWorks::showsMenu(c.facts), c.menu) << c.what;
        EXPECT_EQ(WhereItWorks::label(c.facts), c.label) << c.what;
        EXPECT_EQ(WhereItWorks::helpText(c.facts), c.help) << c.what;
    }
}

TEST(WhereItWorks, ChoosingAFolder)
{
    const ChatFolderChoice app = folder("app");
    const ChatFolderChoice docs = folder("docs");
    const ChatFolderChoice source = folder("vendor", true);
    WhereItWorksFacts f{QUuid::createUuid(), true, false, false, false, true, false, false, L::Free, app.project,
                        {app, docs, source}};
    // The locked folder is split off into its own list, and the rest keep their order.
    EXPECT_EQ(WhereItWorks::pickable(f), (std::vector{app, docs}));
    EXPECT_EQ(WhereItWorks::locked(f), std::vector{source});

    using S = WhereItWorks::Step;
    EXPECT_EQ(WhereItWorks::choose(f, app.project.id).step, S::Nothing) << "the folder it works in";
    // An id outside the offered list and no id at all both do nothing, so an outdated menu entry
    // cannot start a move.
    EXPECT_EQ(WhereItWorks::choose(f, QUuid::createUuid()).step, S::Nothing);
    EXPECT_EQ(WhereItWorks::choose(f, std::nullopt).step, S::Nothing);
    EXPECT_EQ(WhereItWorks::choose(f, docs.project.id).step, S::Move) << "no user messages: at once";
    // The one fact that changes between the two calls: with user messages in the chat, the same
    // choice of docs goes from a move at once to a question.
    f.hasUserMessages = true;
    const auto asked = WhereItWorks::choose(f, docs.project.id);
    EXPECT_EQ(asked.step, S::Confirm);
    EXPECT_EQ(asked.entry, docs);
    EXPECT_EQ(WhereItWorks::confirmTitle(QStringLiteral("docs")), QStringLiteral("Move this chat to “docs”?"));
    // The folder moved to comes first and the one being left second. Swapped, the message would
    // announce the end of the wrong session.
    EXPECT_EQ(WhereItWorks::confirmMessage(QStringLiteral("docs"), QStringLiteral("app")),
              QStringLiteral("The conversation stays here. The agent starts a new session in “docs” and gets the last "
                             "messages of this chat. Its session in “app” ends, along with anything it left running "
                             "there."));
}

} // namespace
} // namespace orvane::test
