/*
 * Drives AutomationEditing, the state behind the automation form, through its load, check and save
 * steps and compares the outcome with what the store then holds. A test builds a request for a new
 * automation, an existing one or a chat, calls load(), changes the draft as a user would, then
 * calls save() and reads the result and the store. Tests about concurrent changes write to the
 * store between load() and save(), because the merge compares three states: the automation as
 * opened, as drafted and as stored now. The store, products, chats and clock come from the
 * fixture, so a test can move time or make writes fail at a chosen point.
 */
#include "automations/draft/AutomationEditing.h"

#include "EditorTestSupport.h"
#include "automations/begin/RunBeginning.h"
#include "automations/catalogue/AutomationTemplate.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using D = AutomationDraft;
using Save = AutomationEditing::Save;
using Req = AutomationEditorRequest;

// Shared ground for the tests: one product with two folders and one with none. The two folders let
// a test tell a folder that was kept from one that was picked by default, and the empty product
// shows what happens when there is nothing to pick.
struct EditorFixture {
    EditorNeighboursFake n;
    Project main = EditorNeighboursFake::folderNamed(u"app"_s, u"/src/app"_s);
    Project side = EditorNeighboursFake::folderNamed(u"site"_s, u"/src/site"_s);
    QUuid productID;
    QUuid otherProductID;

    explicit EditorFixture(const char* name)
        : n(QString::fromUtf8(name))
    {
        // Order matters here. A blank request is expected to land on the first product and its
        // first folder, so "Shop" goes in before "Empty" and main before side; swapping either
        // would break the load test.
        productID = n.addProduct(u"Shop"_s, {main, side}).id;
        otherProductID = n.addProduct(u"Empty"_s, {}).id;
    }

    // A stored branch automation in the side folder, carrying two files.
    Automation stored(AutomationTrigger trigger = AutomationSchedule{})
    {
        // Builds the automation, adds it to the store and returns the local value, which tests
        // later use as the "as opened" state to compare with. The default trigger is a schedule;
        // the watch test passes its own.
        Automation a;
        a.id = QUuid::createUuid();
        a.productID = productID;
        // Side is the second folder of the product, so a form that fell back to the default folder
        // would show main and be noticed.
        a.projectID = side.id;
        a.name = u"Nightly"_s;
        a.brief = u"Fix the build"_s;
        a.trigger = std::move(trigger);
        a.enabled = true;
        a.createdAt = n.clock.addDays(-10);
        a.updatedAt = a.createdAt;
        // A day behind the clock, so a save that starts the trigger afresh, moving this to the
        // current time, can be told from one that leaves it alone.
        a.evaluatedThrough = n.clock.addDays(-1);
        a.carryFiles = QStringList{u".env"_s};
        a.workMode = AutomationWorkMode::Branch;
        // Watch state exists just for triggers that keep one. A test that reaches through watch
        // must pass such a trigger, since for the others the optional stays empty.
        if (a.trigger.keepsWatchState())
            a.watch = WatchState{};
        EXPECT_TRUE(n.store->add(a));
        return a;
    }
};

TEST(AutomationEditing, RequestsKeepTheirIdentity)
{
    const QUuid id = QUuid::fromString(u"12345678-9abc-def0-1234-56789abcdef0"_s);
    // The key is "new-", then the product, then "-", then the template. With no product a lone "-"
    // fills its place and with no template "blank" does, which gives three dashes in a row: "new-"
    // + "-" + "-" + "blank".
    EXPECT_EQ(Req::newAutomation().key(), u"new---blank"_s);
    // The id is written without braces and in upper case, although it was parsed from lower case
    // text.
    EXPECT_EQ(Req::newAutomation(id, u"digest"_s).key(), u"new-12345678-9ABC-DEF0-1234-56789ABCDEF0-digest"_s);
    EXPECT_EQ(Req::edit(id).key(), Req::edit(id).key());
    // The same id under two kinds of request must not collide, so the kind is part of the key.
    EXPECT_NE(Req::edit(id).key(), Req::fromChat(id).key());

    // Every key comes back to its request; anything else names none.
    for (const Req& r : {Req::newAutomation(), Req::newAutomation(id), Req::newAutomation(std::nullopt, u"digest"_s),
                         Req::newAutomation(id, u"digest"_s), Req::edit(id), Req::fromChat(id)})
        EXPECT_EQ(Req::fromKey(r.key()), r) << r.key().toStdString();
    // Near misses of the real form: the template part missing ("new-", "new---", or a product id
    // with nothing after it), no id or a malformed one after "edit-", an id in braces and lower
    // case, and a prefix in the wrong case. Parsing is strict and gives nullopt; it does not fall
    // back to a blank request.
    for (const char* bad : {"", "new-", "new---", "edit-", "edit-nonsense", "chat-{12345678-9abc-def0-1234-56789abcdef0}",
                            "new-12345678-9ABC-DEF0-1234-56789ABCDEF0", "New---blank", "edit-<b>&</b>"})
        EXPECT_EQ(Req::fromKey(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(AutomationEditing, TheLoadStepAndTheGallery)
{
    EditorFixture f("editing-load");
    // New without a template: the gallery at start, the first product and its main folder.
    AutomationEditing blank(Req::newAutomation(), f.n);
    blank.load();
    EXPECT_TRUE(blank.choosingTemplate());
    // The gallery is the starting page here, so there is no form beneath it to go back to. The
    // flag turns true further down, once a form has been seen.
    EXPECT_FALSE(blank.galleryOverForm());
    EXPECT_EQ(blank.draft().productID, f.productID);
    EXPECT_EQ(blank.draft().projectID, f.main.id);

    // A template whose feed has no address yet: the form, focus on the address.
    AutomationEditing feed(Req::newAutomation(f.productID, u"releases"_s), f.n);
    feed.load();
    ASSERT_TRUE(AutomationTemplate::find(u"releases"_s));
    EXPECT_FALSE(feed.choosingTemplate());
    EXPECT_EQ(feed.draft().templateID, u"releases"_s);
    // The expected field is worked out from the draft itself: the first field still needing input,
    // or the name when nothing is missing.
    EXPECT_EQ(feed.focusWhenShown(), feed.draft().fieldNeedingInput().value_or(D::Field::Name));

    // A second load does not replace what was typed.
    feed.draft().name = u"typed"_s;
    feed.load();
    EXPECT_EQ(feed.draft().name, u"typed"_s);

    // Templates over the form: back keeps everything; from scratch keeps the where and the files.
    feed.showTemplates();
    EXPECT_TRUE(feed.choosingTemplate() && feed.galleryOverForm());
    feed.backToForm();
    EXPECT_EQ(feed.draft().name, u"typed"_s);
    // Files are set by hand so that starting from scratch has something to keep. The typed name
    // and the template are dropped in the same step, while the folder and these files stay.
    feed.draft().localFiles = {u".env"_s};
    feed.showTemplates();
    feed.startFromScratch();
    EXPECT_FALSE(feed.choosingTemplate());
    EXPECT_TRUE(feed.galleryOverForm()) << "once seen, the form is the gallery's way out";
    EXPECT_EQ(feed.draft().name, QString());
    EXPECT_EQ(feed.draft().when, D::When::Schedule);
    EXPECT_EQ(feed.draft().templateID, std::nullopt);
    EXPECT_EQ(feed.draft().projectID, f.main.id);
    EXPECT_EQ(feed.draft().localFiles, QStringList{u".env"_s});
    EXPECT_TRUE(feed.draft().bringLocalFiles);

    // Editing: its own folder stands, no gallery; a product picked afterwards replaces it.
    const Automation a = f.stored();
    AutomationEditing edit(Req::edit(a.id), f.n);
    edit.load();
    // Asking for templates while editing a stored automation does nothing; the next check finds
    // the form still showing.
    edit.showTemplates();
    EXPECT_FALSE(edit.choosingTemplate());
    EXPECT_EQ(edit.draft().projectID, f.side.id);
    EXPECT_EQ(edit.projectPath(), u"/src/site"_s);
    // The new product has no folders, so the draft's folder is cleared. Keeping side.id would
    // leave a folder that belongs to another product.
    edit.chooseProduct(f.otherProductID);
    EXPECT_EQ(edit.draft().projectID, std::nullopt);
    EXPECT_TRUE(edit.productProjects().empty());

    // Gone automation, gone chat: blank drafts.
    AutomationEditing gone(Req::edit(QUuid::createUuid()), f.n);
    gone.load();
    EXPECT_EQ(gone.draft().name, QString());
    AutomationEditing goneChat(Req::fromChat(QUuid::createUuid()), f.n);
    goneChat.load();
    EXPECT_EQ(goneChat.draft().productID, std::nullopt);
}

TEST(AutomationEditing, ADraftFromAChat)
{
    EditorFixture f("editing-chat");
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.productID = f.productID;
    chat.title = u"<b>Release</b> notes"_s;
    // Both possible sources of the brief are set, with different words, so the result shows which
    // one wins: the text in userTexts comes before firstMessage. Both carry outer whitespace to
    // show that it is trimmed.
    chat.firstMessage = u"  first \n"_s;
    ChatSessionBinding session;
    session.primaryProjectID = f.side.id;
    chat.session = session;
    f.n.chats.insert(chat.id, chat);
    f.n.userTexts.insert(chat.id, u"\n  Write the notes  \n"_s);

    AutomationEditing e(Req::fromChat(chat.id), f.n);
    e.load();
    EXPECT_FALSE(e.choosingTemplate());
    // The title is taken literally, tags included; the draft neither strips nor escapes them.
    EXPECT_EQ(e.draft().name, u"<b>Release</b> notes"_s);
    EXPECT_EQ(e.draft().brief, u"Write the notes"_s);
    EXPECT_EQ(e.draft().projectID, f.side.id);
    EXPECT_EQ(e.draft().when, D::When::Schedule);

    // Takes away both preferred sources. Without a user text the brief falls back to the trimmed
    // first message, and without a session the folder falls back from side to the product's first
    // one, main.
    f.n.userTexts.remove(chat.id);
    chat.session.reset();
    f.n.chats.insert(chat.id, chat);
    AutomationEditing plain(Req::fromChat(chat.id), f.n);
    plain.load();
    EXPECT_EQ(plain.draft().brief, u"first"_s);
    EXPECT_EQ(plain.draft().projectID, f.main.id);
}

TEST(AutomationEditing, FolderChecksDropStaleResults)
{
    EditorFixture f("editing-folder");
    AutomationEditing e(Req::newAutomation(f.productID, u"digest"_s), f.n);
    e.load();
    e.beginFolderCheck();
    // Remembers the folder the check was begun for. The draft moves to side before the answer
    // comes, so a result carrying main's id no longer matches and is refused without touching the
    // draft.
    const QUuid first = *e.draft().projectID;
    e.draft().projectID = f.side.id;
    EXPECT_FALSE(e.finishFolderCheck(first, false, {u".env"_s})) << "the folder changed meanwhile";
    EXPECT_EQ(e.draft().folderIsRepository, std::nullopt);
    // The id now matches the draft's folder, so the result is taken: the repository flag is set,
    // and the found file switches bringing local files on.
    EXPECT_TRUE(e.finishFolderCheck(f.side.id, true, {u".env"_s}));
    EXPECT_EQ(e.draft().folderIsRepository, true);
    EXPECT_TRUE(e.draft().bringLocalFiles);

    // The watched path is matched after trimming: " /src/other " accepts a result for
    // "/src/other". A result for "/src/othe", as left by a check begun in the middle of typing, is
    // refused.
    e.draft().repoPath = u" /src/other "_s;
    EXPECT_FALSE(e.finishWatchedCheck(u"/src/othe"_s, false));
    EXPECT_TRUE(e.finishWatchedCheck(u"/src/other"_s, false));
    EXPECT_EQ(e.draft().watchedIsRepository, false);
}

TEST(AutomationEditing, SavingANewAutomation)
{
    EditorFixture f("editing-new");
    AutomationEditing e(Req::newAutomation(f.productID, u"digest"_s), f.n);
    e.load();
    // Blocks saving from outside the draft. The draft here is otherwise complete, so the message
    // seen is the one about permissions; clearing the name then shows which of two problems is
    // reported.
    e.setNeedsBlocking(true);
    EXPECT_EQ(e.problem(), u"Allow what is marked above first: without it this automation cannot start."_s);
    e.draft().name.clear();
    EXPECT_EQ(e.problem(), u"Give it a name."_s) << "the draft's own problem comes first";
    // Refused means that a problem stopped the save before any write, unlike Failed below, where
    // the write itself did not succeed.
    EXPECT_EQ(e.save(), Save::Refused);
    e.draft().name = u"Digest"_s;
    e.setNeedsBlocking(false);

    // A write that fails adds nothing and keeps the sheet open.
    f.n.breakWrites();
    EXPECT_EQ(e.save(), Save::Failed);
    EXPECT_TRUE(e.saveFailed());
    EXPECT_TRUE(f.n.store->automations().empty());
    // An automation is shown after it was stored, so a failed save must not try to show one.
    EXPECT_TRUE(f.n.shown.empty());

    f.n.mendWrites();
    // The same editing object saves again after the failure, with the draft still intact. Exactly
    // one automation results, so the failed attempt left nothing behind.
    EXPECT_EQ(e.save(), Save::Saved);
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_EQ(f.n.store->automations().size(), 1U);
    const Automation& saved = f.n.store->automations().front();
    EXPECT_EQ(f.n.shown, std::vector<QUuid>{saved.id});
    EXPECT_EQ(saved.templateID, u"digest"_s);
    EXPECT_EQ(saved.projectID, f.main.id);
}

TEST(AutomationEditing, SavingAnEdit)
{
    EditorFixture f("editing-edit");
    // A feed trigger keeps watch state, so stored() fills watch and the next line can reach
    // through it.
    const Automation a = f.stored(AutomationWatch{AutomationWatch::Feed{u"https://x.org/f"_s}, 60});
    // Gives the watch a memory other than the default. Without it, a watch that was kept and one
    // that was reset would look the same.
    f.n.store->updateAutomation(a.id, [](Automation& s) { s.watch->seen = {u"old"_s}; });
    // Read back from the store after the update above, so this is the time stamp as the form will
    // find it.
    const QDateTime stamped = f.n.store->automation(a.id)->updatedAt;
    // Moves time on, so that a stamp written by the following save would differ from the recorded
    // one.
    f.n.clock = f.n.clock.addSecs(60);

    // No change: closes, nothing stamped.
    AutomationEditing same(Req::edit(a.id), f.n);
    same.load();
    EXPECT_EQ(same.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->updatedAt, stamped);

    // A new name keeps the watch's memory; a new trigger starts it afresh from now.
    AutomationEditing rename(Req::edit(a.id), f.n);
    rename.load();
    rename.draft().name = u"Renamed"_s;
    EXPECT_EQ(rename.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->watch->seen, QStringList{u"old"_s});
    // A rename is no change of brief, so the revision stays at 1 and no new approval is asked for.
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 1);

    AutomationEditing retrigger(Req::edit(a.id), f.n);
    retrigger.load();
    // A different feed address makes it a different trigger: entries seen at the old address say
    // nothing about the new one, so seen is emptied and evaluatedThrough moves from a day ago to
    // the present.
    retrigger.draft().feedURL = u"https://x.org/g"_s;
    EXPECT_EQ(retrigger.save(), Save::Saved);
    const Automation after = *f.n.store->automation(a.id);
    EXPECT_EQ(after.watch, WatchState{});
    EXPECT_EQ(after.evaluatedThrough, f.n.clock);
    EXPECT_EQ(after.id, a.id);
    EXPECT_EQ(after.createdAt, a.createdAt);
    // No folder check finished in this form, so the draft has no knowledge of the files in the
    // folder. The save must keep the stored list and not replace it with an empty one.
    EXPECT_EQ(after.carryFiles, a.carryFiles) << "the folder check had not run";
    EXPECT_TRUE(after.enabled);
}

// A changed brief raises its revision by one, as the request door's change does, so the next
// unattended run waits for the user's approval first.
TEST(AutomationEditing, ANewBriefWaitsForApprovalAsTheDoorsDoes)
{
    EditorFixture f("editing-approval");
    const Automation a = f.stored();
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = a.id;
    run.occurrence = u"manual:1"_s;
    run.createdAt = f.n.clock;
    run.state = AutomationRun::State::Finished;
    // Equals the stored automation's revision, so the brief counts as unchanged until the form
    // saves another one.
    run.briefRevision = 1;
    ASSERT_TRUE(f.n.store->addRunOnce(run));
    RunBeginning beginning(*f.n.store, RunBeginning::Neighbours{});
    // Checked before the edit as well, so the true answer at the end is known to come from the
    // save.
    EXPECT_FALSE(beginning.briefChangedSinceLastRun(*f.n.store->automation(a.id)));

    AutomationEditing e(Req::edit(a.id), f.n);
    e.load();
    e.draft().brief = u"Fix the build and the tests"_s;
    EXPECT_EQ(e.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 2);
    EXPECT_TRUE(beginning.briefChangedSinceLastRun(*f.n.store->automation(a.id)));
}

TEST(AutomationEditing, ABriefChangedElsewhere)
{
    EditorFixture f("editing-conflict");
    const Automation a = f.stored();
    // Writes straight to the store, past the form, and raises the revision along with the text, as
    // a real change of brief does. The revisions add up through the test, since all three forms
    // edit the same automation.
    const auto changeElsewhere = [&f, &a](const QString& brief) {
        f.n.store->updateAutomation(a.id, [&brief](Automation& s) {
            s.brief = brief;
            s.briefRevision += 1;
        });
    };

    // The user left the brief alone (but for spaces): the newer one stands with its revision.
    AutomationEditing untouched(Req::edit(a.id), f.n);
    untouched.load();
    untouched.draft().brief = u"  Fix the build \n"_s;
    untouched.draft().name = u"Renamed"_s;
    changeElsewhere(u"From the door"_s);
    EXPECT_EQ(untouched.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->brief, u"From the door"_s);
    // Revision 1 became 2 through the change elsewhere. The save adds nothing to it, because the
    // form brought no brief of its own.
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 2);
    EXPECT_EQ(f.n.store->automation(a.id)->name, u"Renamed"_s);

    // Both changed: nothing stored, the bar; keep mine stores it one revision above.
    AutomationEditing both(Req::edit(a.id), f.n);
    both.load();
    both.draft().brief = u"Mine"_s;
    changeElsewhere(u"Theirs"_s);
    EXPECT_EQ(both.save(), Save::Conflict);
    EXPECT_EQ(both.newerBrief(), u"Theirs"_s);
    EXPECT_EQ(f.n.store->automation(a.id)->brief, u"Theirs"_s);
    // The user's answer to the conflict saves at once. The count goes from 2 to 3 with "Theirs"
    // and to 4 with "Mine", so a run made with either earlier brief is seen as outdated.
    EXPECT_EQ(both.keepMyBrief(), Save::Saved);
    EXPECT_EQ(both.newerBrief(), std::nullopt);
    EXPECT_EQ(f.n.store->automation(a.id)->brief, u"Mine"_s);
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 4);

    // Use the new brief: the draft takes it, nothing stored.
    AutomationEditing theirs(Req::edit(a.id), f.n);
    theirs.load();
    theirs.draft().brief = u"Mine again"_s;
    changeElsewhere(u"Newest"_s);
    EXPECT_EQ(theirs.save(), Save::Conflict);
    theirs.useNewerBrief();
    EXPECT_EQ(theirs.draft().brief, u"Newest"_s);
    EXPECT_EQ(theirs.newerBrief(), std::nullopt);
    // Taking the newer brief also moves the revision the form counts as opened, from 4 to 5.
    // Otherwise the next save would meet the same conflict again.
    EXPECT_EQ(theirs.openedRevision(), 5);
    // The draft's brief now equals the stored one, so this save goes through and the revision
    // stays at 5.
    EXPECT_EQ(theirs.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 5);
}

// A failed write leaves the stored automation as it was: the edit is not live while the sheet
// says it could not save, so Cancel undoes it.
TEST(AutomationEditing, AFailedSaveChangesNothing)
{
    EditorFixture f("editing-failed");
    const Automation a = f.stored();
    int told = 0;
    // Connected after the automation was added, so the counter sees just what the saves below
    // cause.
    QObject::connect(f.n.store.get(), &AutomationStore::automationsChanged, [&told] { ++told; });

    AutomationEditing e(Req::edit(a.id), f.n);
    e.load();
    // Changes the trigger as well as the brief, so the comparison of the whole automation would
    // notice a partial write.
    e.draft().cadence = D::Cadence::Hourly;
    e.draft().brief = u"Changed"_s;
    f.n.breakWrites();
    EXPECT_EQ(e.save(), Save::Failed);
    EXPECT_TRUE(e.saveFailed());
    EXPECT_EQ(*f.n.store->automation(a.id), a);
    // Listeners must not hear of a change that was not stored, or they would show the edit as
    // live.
    EXPECT_EQ(told, 0);

    f.n.mendWrites();
    EXPECT_EQ(e.save(), Save::Saved);
    EXPECT_EQ(f.n.store->automation(a.id)->brief, u"Changed"_s);
    // The revision is 2 and not 3: the failed attempt did not use one up.
    EXPECT_EQ(f.n.store->automation(a.id)->briefRevision, 2);
    EXPECT_TRUE(e.saveFailed()) << "the message stays while the sheet is open";

    // Deleted meanwhile: every attempt fails.
    f.n.store->removeAutomation(a.id);
    EXPECT_EQ(e.save(), Save::Failed);
    // Asked twice on purpose: a repeated save must not bring the deleted automation back as a new
    // one.
    EXPECT_EQ(e.save(), Save::Failed);
}

// A save merges three ways: what the form left as it was at opening but the store changed
// since (product adoption moves an automation to the product now holding its folder) keeps
// the stored value; what the form changed wins.
TEST(AutomationEditing, ChangesMadeElsewhereSurviveASave)
{
    enum class Elsewhere { Nothing, Adopted, AdoptedAndRemoved, Renamed };
    enum class InForm { Rename, OtherProduct };
    // One row of the merge table: what happens in the store, what the user does in the form, and
    // the product and name expected afterwards.
    struct Case {
        const char* what;
        Elsewhere elsewhere;
        InForm inForm;
        // Which product the stored automation ends with.
        enum { Opened, Adopter, Spare } product;
        const char* name;
    };
    const Case cases[] = {
        {"adopted, product untouched in the form", Elsewhere::Adopted, InForm::Rename, Case::Adopter, "Renamed"},
        {"adopted from a removed product", Elsewhere::AdoptedAndRemoved, InForm::Rename, Case::Adopter, "Renamed"},
        {"adopted, product changed in the form", Elsewhere::Adopted, InForm::OtherProduct, Case::Spare, "Nightly"},
        {"nothing changed elsewhere", Elsewhere::Nothing, InForm::Rename, Case::Opened, "Renamed"},
        {"nothing changed elsewhere, product changed", Elsewhere::Nothing, InForm::OtherProduct, Case::Spare, "Nightly"},
        {"renamed elsewhere, product changed in the form", Elsewhere::Renamed, InForm::OtherProduct, Case::Spare,
         "Named elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorFixture f("editing-merge");
        // Holds the same side folder as the opened product, so the automation can move here and
        // keep its folder.
        const QUuid adopter = f.n.addProduct(u"Adopter"_s, {f.side}).id;
        const Project spareFolder = EditorNeighboursFake::folderNamed(u"spare"_s, u"/src/spare"_s);
        // Has a folder of its own, which the form is expected to pick when the user chooses this
        // product.
        const QUuid spare = f.n.addProduct(u"Spare"_s, {spareFolder}).id;
        const Automation a = f.stored();

        AutomationEditing e(Req::edit(a.id), f.n);
        e.load();
        if (c.inForm == InForm::Rename) {
            e.draft().name = u"Renamed"_s;
        } else {
            e.chooseProduct(spare);
            ASSERT_EQ(e.draft().projectID, spareFolder.id);
        }
        f.n.clock = f.n.clock.addSecs(30);
        // Runs after load() and the form's own change, so the form still holds the old product and
        // name when the store moves on.
        switch (c.elsewhere) {
        case Elsewhere::Nothing: break;
        case Elsewhere::AdoptedAndRemoved:
            // The product the form opened with disappears, and the fall through then moves the
            // automation to the adopter. The form must not stumble over its outdated product id.
            std::erase_if(f.n.products, [&f](const Product& p) { return p.id == f.productID; });
            [[fallthrough]];
        case Elsewhere::Adopted:
            f.n.store->updateAutomation(a.id, [adopter](Automation& s) { s.productID = adopter; });
            break;
        case Elsewhere::Renamed:
            f.n.store->updateAutomation(a.id, [](Automation& s) { s.name = u"Named elsewhere"_s; });
            break;
        }

        // Checked before saving, since a problem would refuse the save. In the row with the
        // removed product, the product loaded into the form no longer exists, yet nothing may be
        // reported.
        EXPECT_EQ(e.problem(), std::nullopt);
        EXPECT_EQ(e.save(), Save::Saved);
        const Automation after = *f.n.store->automation(a.id);
        const QUuid expected = c.product == Case::Adopter ? adopter : c.product == Case::Spare ? spare : f.productID;
        EXPECT_EQ(after.productID, expected);
        // Product and folder must end as a matching pair. Choosing the spare product brings its
        // folder along; in the other rows side is kept, which both the opened product and the
        // adopter hold.
        EXPECT_EQ(after.projectID, c.product == Case::Spare ? spareFolder.id : f.side.id);
        EXPECT_EQ(after.name, QString::fromUtf8(c.name));
        EXPECT_EQ(after.brief, a.brief);
        // Neither side touched the brief, so the merge must not raise its revision.
        EXPECT_EQ(after.briefRevision, a.briefRevision);
    }
}

// One field changed elsewhere while the form was open on another: the save keeps it, one row
// per field the save merges.
TEST(AutomationEditing, EachFieldChangedElsewhereSurvivesASave)
{
    // One field of the merge, with functions for preparing, changing and comparing it. A field
    // newly added to the merge needs a row here, or losing it in a save goes unnoticed.
    struct Row {
        const char* field;
        // How the stored automation is before the form opens it.
        std::function<void(Automation&)> before;
        // The change made elsewhere while the form is open.
        std::function<void(Automation&, const EditorFixture&, const QUuid& adopter)> elsewhere;
        // The stored field after the save equals the one changed elsewhere.
        std::function<bool(const Automation& after, const Automation& changed)> kept;
    };
    // Prepares the rows for readFolders and allowedTools, which start from a job that carries no
    // files and not from the branch automation stored() makes.
    const auto asJob = [](Automation& a) {
        a.workMode = AutomationWorkMode::Job;
        a.carryFiles.reset();
    };
    const Row rows[] = {
        {"name", {}, [](Automation& a, const EditorFixture&, const QUuid&) { a.name = u"Named elsewhere"_s; },
         [](const Automation& x, const Automation& y) { return x.name == y.name; }},
        {"trigger", {},
         [](Automation& a, const EditorFixture&, const QUuid&) {
             AutomationSchedule hourly;
             hourly.cadence = AutomationSchedule::Hourly{3};
             hourly.timeZoneID = u"Europe/Kyiv"_s;
             a.trigger = hourly;
         },
         [](const Automation& x, const Automation& y) { return x.trigger == y.trigger; }},
        {"projectID", {}, [](Automation& a, const EditorFixture& f, const QUuid&) { a.projectID = f.main.id; },
         [](const Automation& x, const Automation& y) { return x.projectID == y.projectID; }},
        {"productID", {}, [](Automation& a, const EditorFixture&, const QUuid& adopter) { a.productID = adopter; },
         [](const Automation& x, const Automation& y) { return x.productID == y.productID; }},
        {"baseBranch", {}, [](Automation& a, const EditorFixture&, const QUuid&) { a.baseBranch = u"develop"_s; },
         [](const Automation& x, const Automation& y) { return x.baseBranch == y.baseBranch; }},
        {"confirmFirst", {}, [](Automation& a, const EditorFixture&, const QUuid&) { a.confirmFirst = true; },
         [](const Automation& x, const Automation& y) { return x.confirmFirst == y.confirmFirst; }},
        {"workMode", {},
         [](Automation& a, const EditorFixture&, const QUuid&) { a.workMode = AutomationWorkMode::CheckOnly; },
         [](const Automation& x, const Automation& y) { return x.workMode == y.workMode; }},
        {"carryFiles", {},
         [](Automation& a, const EditorFixture&, const QUuid&) { a.carryFiles = QStringList{u".env"_s, u"local.json"_s}; },
         [](const Automation& x, const Automation& y) { return x.carryFiles == y.carryFiles; }},
        {"pipelineID", {}, [](Automation& a, const EditorFixture&, const QUuid&) { a.pipelineID = u"review"_s; },
         [](const Automation& x, const Automation& y) { return x.pipelineID == y.pipelineID; }},
        {"readFolders", asJob,
         [](Automation& a, const EditorFixture&, const QUuid&) { a.readFolders = QStringList{u"/data/notes"_s}; },
         [](const Automation& x, const Automation& y) { return x.readFolders == y.readFolders; }},
        {"allowedTools", asJob,
         [](Automation& a, const EditorFixture&, const QUuid&) { a.allowedTools = QStringList{u"files"_s}; },
         [](const Automation& x, const Automation& y) { return x.allowedTools == y.allowedTools; }},
        {"writesReport", {}, [](Automation& a, const EditorFixture&, const QUuid&) { a.writesReport = false; },
         [](const Automation& x, const Automation& y) { return x.writesReport == y.writesReport; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EditorFixture f("editing-merge-field");
        const QUuid adopter = f.n.addProduct(u"Adopter"_s, {f.side}).id;
        const Automation a = f.stored();
        // Most rows leave this function empty, and calling an empty std::function throws, so it is
        // tested first.
        if (row.before) {
            ASSERT_TRUE(f.n.store->updateAutomation(a.id, row.before));
        }

        AutomationEditing e(Req::edit(a.id), f.n);
        e.load();
        // The form changes another field than the one changed elsewhere.
        if (std::string_view(row.field) == "name")
            e.draft().confirmFirst = true;
        else
            e.draft().name = u"Renamed"_s;
        f.n.clock = f.n.clock.addSecs(30);
        // Must succeed, or the row would compare two unchanged values and prove nothing.
        ASSERT_TRUE(f.n.store->updateAutomation(a.id, [&](Automation& s) { row.elsewhere(s, f, adopter); }));
        // A snapshot taken before the save. The row's comparison sets the saved field against this
        // value and not against the automation as first stored.
        const Automation changed = *f.n.store->automation(a.id);

        EXPECT_EQ(e.save(), Save::Saved);
        const Automation after = *f.n.store->automation(a.id);
        EXPECT_TRUE(row.kept(after, changed));
        // The other half of the merge: keeping the change made elsewhere must not cost the user's
        // own. The name row uses confirmFirst for this, because its name is the field changed in
        // the store.
        if (std::string_view(row.field) == "name") {
            EXPECT_TRUE(after.confirmFirst) << "the form's own change";
        } else {
            EXPECT_EQ(after.name, u"Renamed"_s) << "the form's own change";
        }
    }
}

// The folder must still be one of the product's: an edit whose folder was removed is refused.
TEST(AutomationEditing, AFolderNoLongerTheProductsIsRefused)
{
    EditorFixture f("editing-gone-folder");
    const Automation a = f.stored();
    // Removed before the form loads, so the form opens on an automation whose folder is already
    // gone and must report it without any input from the user.
    f.n.projects.remove(f.side.id);
    AutomationEditing e(Req::edit(a.id), f.n);
    e.load();
    EXPECT_EQ(e.problem(), u"Choose the product and the folder it works in."_s);
    EXPECT_EQ(e.save(), Save::Refused);
}

TEST(AutomationEditing, TheDraftsTextsAreTranslated)
{
    const QStringList keys = uiTextKeys(u"src/automations/draft"_s);
    // Guards the loop below: if the key search found nothing, there would be nothing untranslated
    // either, and the test would pass without checking a single text.
    ASSERT_GE(keys.size(), 15);
    // The language code goes into the resource name, so "uk" reads :/i18n/automation_draft_uk.qm.
    // Comparing with an empty list makes a failure print the keys that lack a translation.
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(u":/i18n/automation_draft_%1.qm"_s.arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
