/*
 * Checks two parts of EditorNeeds: how a folder probe is classed and mapped to a need's state, and
 * which needs keep an automation from being saved. The first test probes real paths in a temporary
 * folder, so its answers come from the file system. The second touches no disk: a lambda supplies
 * the state for each need.
 */
#include "automations/draft/EditorNeeds.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;

TEST(EditorNeeds, AMissingFolderIsToldFromARefusedOne)
{
    const QString root = test::makeTempDir(u"editor-needs"_s);
    QDir().mkpath(root + u"/open"_s);
    QFile plain(root + u"/file"_s);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(EditorNeeds::listFolder(root + u"/open"_s), FolderListing::Listed);
    EXPECT_EQ(EditorNeeds::listFolder(root + u"/nowhere"_s), FolderListing::NotFound);
    // The parent here is a regular file, so nothing can exist below it; that counts as missing,
    // not as refused.
    EXPECT_EQ(EditorNeeds::listFolder(root + u"/file/inside"_s), FolderListing::NotFound);
    // Quotes, a space and `$(x)` are plain characters of a name that doesn't exist, so the answer
    // must be the same as for "/nowhere".
    EXPECT_EQ(EditorNeeds::listFolder(root + u"/it's \"$(x)\""_s), FolderListing::NotFound);
    // Root passes over permission bits and would list the closed folder, so this part runs for
    // other users.
    if (::geteuid() != 0) {
        QDir().mkpath(root + u"/closed"_s);
        QFile::setPermissions(root + u"/closed"_s, QFileDevice::Permissions());
        EXPECT_EQ(EditorNeeds::listFolder(root + u"/closed"_s), FolderListing::Refused);
        // Without the owner's permissions back, a later removal of the temporary folder could not
        // look inside this one.
        QFile::setPermissions(root + u"/closed"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(EditorNeeds::stateOf(FolderListing::Listed), NeedState::Ready);
    EXPECT_EQ(EditorNeeds::stateOf(FolderListing::NotFound), NeedState::NotFound);
    EXPECT_EQ(EditorNeeds::stateOf(FolderListing::Refused), NeedState::Blocked);
}

// What holds saving back: folders, calendar and mail until settled, also while their check is
// under way; the browser and the screen never.
TEST(EditorNeeds, WhatHoldsSavingBack)
{
    const AutomationNeed folder = AutomationNeed::folder(u"/home/u/Documents/in"_s);
    const struct {
        AutomationNeed need;
        std::optional<NeedState> state;
        bool blocks;
    } cases[] = {
        {folder, std::nullopt, true},
        {folder, NeedState::Ready, false},
        {folder, NeedState::Blocked, true},
        {folder, NeedState::NotFound, true},
        {AutomationNeed::readFolder(u"/home/u/Desktop"_s), NeedState::AskNow, true},
        {AutomationNeed::calendar(), NeedState::CheckNow, true},
        {AutomationNeed::mail(), NeedState::AtRunTime, false},
        {AutomationNeed::browser(), NeedState::Missing, false},
        {AutomationNeed::browser(), std::nullopt, false},
        {AutomationNeed::screen(), NeedState::AskNow, false},
    };
    for (const auto& c : cases) {
        // The id is ignored because each case asks about a single need.
        const auto stateOf = [&c](const QString&) { return c.state; };
        EXPECT_EQ(EditorNeeds::blocking({c.need}, stateOf), c.blocks) << c.need.id().toStdString();
    }
    // With no needs there is nothing to wait for, even though the lookup would report no state.
    EXPECT_FALSE(EditorNeeds::blocking({}, [](const QString&) { return std::optional<NeedState>(); }));
}

} // namespace
} // namespace orvane
