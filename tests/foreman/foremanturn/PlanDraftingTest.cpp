/*
 * Drives PlanDrafting while the planning model's splits and the folder facts are held back, so a
 * test decides when an answer returns and what happens before it. A plan goes from draftPlan,
 * revisePlan or startTaskCreation to answerSplit and then answerFacts, after which the turn holds
 * a pending proposal and the chat has its question. The answers must be given in that order, by
 * their index in the recorded lists. A round number, counted by the turn per product, ties a draft
 * to the director's message, and a split that returns for an older round is dropped.
 */
#include "TurnTestSupport.h"

#include "foreman/actions/PlanShaping.h"

namespace orvane::test {
namespace {

// The foreman's plans over a turn whose router waits: what the director writes only moves the
// product's round on.
class PlanDraftingTest : public TurnTest {
protected:
    PlanDraftingTest()
        : drafting(model.projects(), turn, neighbours, plans)
    {
        // Lets a clarification that the turn passes to its neighbours reach this drafting object;
        // the redraw test depends on it.
        neighbours.drafting = &drafting;
        // Router questions are parked and these tests never answer them, so a message does not
        // start a plan of its own beside the one the test drafts by hand.
        neighbours.holdRouter = true;
    }

    // A director's message: a new round for the product; its router question is left waiting.
    qint64 directorWrites(const QString& text = QStringLiteral("one more thing"))
    {
        advance(10);
        turn.sendToForeman(text, product);
        // Read after the send, because the message is what moves the round on. A draft must carry
        // this number to be still current when its split returns.
        return turn.rounds().count(product);
    }
    // Without a project the three project fields stay unset, which is how a step the model could
    // not place looks to the drafting.
    [[nodiscard]] SubtaskDraft step(const QString& title, const std::optional<Project>& where) const
    {
        SubtaskDraft s;
        s.title = title;
        s.detail = title + u(" in full");
        if (where) {
            s.projectID = where->id;
            s.projectPath = where->path;
            s.projectName = where->name;
        }
        return s;
    }
    [[nodiscard]] ResourceFacts factsOf(const Project& where) const
    {
        ResourceFacts f;
        f.name = where.name;
        f.path = where.path;
        // A folder with nothing missing. Tests switch off single flags to bring out one gap at a
        // time.
        f.willBeChanged = f.exists = f.readable = f.writable = f.isGitRepo = f.hasVerification = true;
        return f;
    }
    [[nodiscard]] std::vector<QString> noteTexts() const
    {
        std::vector<QString> out;
        for (const auto& note : neighbours.notes)
            out.push_back(note.text);
        return out;
    }

    // Declared before drafting, which is given it in the constructor.
    HeldPlanNeighbours plans;
    PlanDrafting drafting;
};

TEST_F(PlanDraftingTest, TheSplitPlanIsCheckedEnrichedAndProposedWithItsReadinessNote)
{
    // Hides the fixture's product of the same name: in this test it is a second project folder.
    const Project other = model.projects().addProject(makeTempDir(u("plan-other")));
    Attachment picture;
    picture.id = QUuid::createUuid();
    picture.kind = AttachmentKind::Image;
    picture.filename = u("mock.png");
    picture.relativePath = u("mock.png");
    // The message's pictures are read first; they travel with the plan.
    turn.sendToForeman(u("make the pages"), product, {picture});
    ASSERT_TRUE(waitFor("the pictures read", [&] { return !neighbours.readNames.isEmpty(); }));
    // The round is taken once the message has been handled, then passed to draftPlan by hand,
    // since the held router will not get that far.
    const qint64 round = turn.rounds().count(product);
    drafting.draftPlan(u("make the pages"), project, true, product, round);
    ASSERT_EQ(plans.splits.size(), 1u);
    EXPECT_EQ(plans.splits[0].placed, project);
    EXPECT_TRUE(plans.splits[0].visual);
    // A first draft has no agreed steps; a redraw sends the waiting plan's steps here.
    EXPECT_TRUE(plans.splits[0].agreed.empty());
    EXPECT_EQ(plans.splits[0].candidates, std::vector<Project>{project});

    plans.answerSplit(0, {step(u("Pages"), project), step(u("Links"), other)});
    ASSERT_EQ(plans.gatherings.size(), 1u);
    EXPECT_EQ(plans.gatherings[0].steps.size(), 2u);
    EXPECT_FALSE(turn.pendingProposal(product)) << "nothing is proposed before the folders are known";

    // The site is no repository and the look found the files; the other folder is gone.
    ResourceFacts site = factsOf(project);
    // Two different gaps. A folder without git only adds words to its step's detail, while a
    // missing folder puts a hold on its step; the checks below tell the two apart.
    site.isGitRepo = false;
    site.writeSet = {u("pages/index.html")};
    ResourceFacts gone = factsOf(other);
    gone.exists = gone.readable = false;
    const std::vector<ResourceFacts> facts{site, gone};
    // The callback runs inside this call, not through the event loop, so the proposal can be read
    // on the next line.
    plans.answerFacts(0, facts);

    const std::optional<ForemanProposal> proposal = turn.pendingProposal(product);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->action, ForemanIntent::Action::CreateTask);
    EXPECT_FALSE(proposal->draftTask);
    EXPECT_EQ(proposal->sourceMessage, u("make the pages"));
    EXPECT_EQ(proposal->attachments.size(), 1u);
    ASSERT_EQ(proposal->draftSubtasks.size(), 2u);
    const SubtaskDraft& pages = proposal->draftSubtasks[0];
    const SubtaskDraft& links = proposal->draftSubtasks[1];
    // Hint first, then what was agreed about the gaps; the missing folder holds only its step.
    EXPECT_TRUE(pages.detail.contains(u("pages/index.html"))) << pages.detail.toStdString();
    EXPECT_TRUE(pages.detail.contains(u("is not under git"))) << pages.detail.toStdString();
    EXPECT_TRUE(pages.holds.empty());
    ASSERT_EQ(links.holds.size(), 1u);
    EXPECT_EQ(links.holds[0].kind, u("folderMissing"));
    // The expected label is built from the proposal's own steps, after hints and holds were added,
    // and not from the steps given to answerSplit. The empty second argument of readinessNote says
    // that no step was moved to another folder.
    EXPECT_EQ(proposal->label, PlanShaping::proposalText(proposal->draftSubtasks) +
                                   PlanShaping::readinessNote(facts, {}, u("make the pages")));
    EXPECT_TRUE(proposal->label.contains(u("is not at its saved path"))) << proposal->label.toStdString();
    // No lead-in: the entry is the question alone.
    EXPECT_EQ(neighbours.notes.back().text, ForemanTurn::confirmationQuestion(proposal->label));
    EXPECT_EQ(neighbours.notes.back().proposalID, proposal->id);
}

TEST_F(PlanDraftingTest, WorkWithoutACertainPlaceGetsThePlacementQuestionAndNoProposal)
{
    struct Case {
        const char* name;
        bool placed;
        bool unplacedStep;
    };
    // In the first case one unplaced step is enough to stop the whole plan, though its neighbour
    // has a project. In the second there is neither a step nor a place; with a place, an empty
    // split would become one step made from the message.
    for (const Case& c : {Case{"a step the model could not place", true, true}, Case{"nothing split, nothing placed", false, false}}) {
        SCOPED_TRACE(c.name);
        neighbours.notes.clear();
        // Each case starts from an empty list, so its split is found at index 0.
        plans.splits.clear();
        const qint64 round = directorWrites();
        drafting.draftPlan(u("add a page"), c.placed ? std::optional(project) : std::nullopt, false, product, round);
        std::vector<SubtaskDraft> split;
        if (c.unplacedStep)
            split = {step(u("Page"), project), step(u("Somewhere"), std::nullopt)};
        plans.answerSplit(0, split);
        // The question offers the site in both cases, because the candidates come from the
        // neighbours' placed project and not from the place given to draftPlan.
        EXPECT_EQ(noteTexts(), std::vector<QString>{ForemanText::placementQuestion({project})});
        EXPECT_FALSE(neighbours.notes.back().proposalID);
        EXPECT_TRUE(plans.gatherings.empty());
        EXPECT_FALSE(turn.pendingProposal(product));
    }
}

TEST_F(PlanDraftingTest, NothingSplitInAPlacedProjectIsOneStepMadeFromTheMessage)
{
    // 6 + 100 = 106 characters. The title takes at most the first kTitleFromMessage of them, while
    // the detail keeps the message whole.
    const QString message = QString(u("Зроби ")) + QString(100, QLatin1Char('x'));
    const qint64 round = directorWrites();
    drafting.draftPlan(message, project, true, product, round);
    plans.answerSplit(0, {});
    ASSERT_EQ(plans.gatherings.size(), 1u);
    plans.answerFacts(0, {factsOf(project)});
    const std::optional<ForemanProposal> proposal = turn.pendingProposal(product);
    ASSERT_TRUE(proposal);
    ASSERT_EQ(proposal->draftSubtasks.size(), 1u);
    const SubtaskDraft& only = proposal->draftSubtasks[0];
    EXPECT_EQ(only.title, message.left(PlanDrafting::kTitleFromMessage));
    EXPECT_EQ(only.detail, message);
    EXPECT_EQ(only.projectID, project.id);
    EXPECT_EQ(only.projectPath, project.path);
    EXPECT_EQ(only.projectName, project.name);
    // Taken from the flag given to draftPlan; the other flags have no source here and stay false.
    EXPECT_TRUE(only.visual);
    EXPECT_FALSE(only.readsOnly || only.preparation || only.behavior || only.userFacingCopy);
    EXPECT_TRUE(only.acceptance.isEmpty() && only.dependsOn.empty() && only.holds.empty());
}

TEST_F(PlanDraftingTest, StepsOnReadOnlyFoldersAreMovedToTheHostBeforeTheFactsAreGathered)
{
    const Project library = model.projects().addProject(makeTempDir(u("plan-library")));
    // The plan is placed in a folder that is on the read-only list, and the host is the product's
    // own site, so the step has to move from one to the other.
    plans.readOnly = {library.path};
    plans.host = PlanReadiness::Host{project.id, project.path, project.name};
    const qint64 round = directorWrites();
    drafting.draftPlan(u("fix the library"), library, false, product, round);
    plans.answerSplit(0, {step(u("Fix it"), library)});
    ASSERT_EQ(plans.gatherings.size(), 1u);
    ASSERT_EQ(plans.gatherings[0].steps.size(), 1u);
    // The facts are asked for the host's path, not the library's: they must describe the folder
    // where the work will be done.
    EXPECT_EQ(plans.gatherings[0].steps[0].projectPath, project.path);
    plans.answerFacts(0, {factsOf(project)});
    const std::optional<ForemanProposal> proposal = turn.pendingProposal(product);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->draftSubtasks[0].projectID, project.id);
    // A moved step is its title, the name of the folder it left and the name of the one it went
    // to. The same list must appear in the readiness note that closes the label.
    const std::vector<PlanReadiness::MovedStep> moved{{u("Fix it"), library.name, project.name}};
    EXPECT_TRUE(proposal->label.endsWith(PlanShaping::readinessNote({factsOf(project)}, moved, u("fix the library"))));
    EXPECT_TRUE(proposal->label.contains(PlanReadiness::movedStepsNote(moved)));
}

TEST_F(PlanDraftingTest, AnOlderRoundIsDroppedOnlyWhenItsSplitComesBack)
{
    // A newer message while the model splits: nothing at all.
    const qint64 first = directorWrites();
    drafting.draftPlan(u("first"), project, false, product, first);
    directorWrites(u("second"));
    // Cleared after the newer message, so anything found below could come only from the late
    // split.
    neighbours.notes.clear();
    plans.answerSplit(0, {step(u("First"), project)});
    EXPECT_TRUE(plans.gatherings.empty());
    EXPECT_TRUE(neighbours.notes.empty());
    // A product that never had a message has no round to match.
    drafting.draftPlan(u("lost"), project, false, other, 0);
    plans.answerSplit(1, {step(u("Lost"), project)});
    EXPECT_TRUE(plans.gatherings.empty());

    // A newer message while the folders are examined does not stop the proposal.
    const qint64 third = directorWrites(u("third"));
    drafting.draftPlan(u("third"), project, false, product, third);
    // Splits are not cleared in this test, so this one is the third, at index 2. The two dropped
    // before it asked for no facts, which is why its gathering is at index 0.
    plans.answerSplit(2, {step(u("Third"), project)});
    ASSERT_EQ(plans.gatherings.size(), 1u);
    directorWrites(u("fourth"));
    // The round is not compared again at this stage: the third message's plan is proposed although
    // the fourth is now the newest.
    plans.answerFacts(0, {factsOf(project)});
    ASSERT_TRUE(turn.pendingProposal(product));
    EXPECT_EQ(turn.pendingProposal(product)->sourceMessage, u("third"));
}

TEST_F(PlanDraftingTest, TaskCreationPlacesSaysTheRoutersWordsAndDraftsUnderTheCurrentRound)
{
    const qint64 round = directorWrites(u("build it"));
    neighbours.notes.clear();
    // The spaces around the text are cut before it goes to the planning model, as the message
    // checked below shows. No round is passed: the drafting takes the product's current one
    // itself, and the split would be dropped if it did not match.
    drafting.startTaskCreation(u("  build it  "), u("site"), true, u("Беру в роботу."), product);
    EXPECT_EQ(noteTexts(), std::vector<QString>{u("Беру в роботу.")});
    ASSERT_FALSE(neighbours.placements.empty());
    // The pair is the target and includeReadOnly: the router's target is passed on as it came, and
    // read-only folders are not asked for.
    EXPECT_EQ(neighbours.placements.back(), (std::pair<std::optional<QString>, bool>{u("site"), false}));
    ASSERT_EQ(plans.splits.size(), 1u);
    EXPECT_EQ(plans.splits[0].message, u("build it"));
    EXPECT_EQ(plans.splits[0].placed, project);
    EXPECT_TRUE(plans.splits[0].visual);
    plans.answerSplit(0, {});
    plans.answerFacts(0, {factsOf(project)});
    ASSERT_TRUE(turn.pendingProposal(product));
    // Drafting and proposing do not start a new round; a director's message does.
    EXPECT_EQ(turn.rounds().count(product), round);

    // An empty reply says nothing first; no placement still drafts (and then asks where).
    neighbours.notes.clear();
    neighbours.placed.reset();
    (void)turn.takePendingProposal(product);
    // The waiting proposal has been taken away first. With a plan still pending, a message can be
    // treated as a clarification and ask for a split of its own.
    directorWrites(u("again"));
    neighbours.notes.clear();
    drafting.startTaskCreation(u("again"), std::nullopt, false, QString(), product);
    EXPECT_TRUE(neighbours.notes.empty());
    ASSERT_EQ(plans.splits.size(), 2u);
    EXPECT_FALSE(plans.splits[1].placed);
}

TEST(PlanDraftingTexts, WithoutAnyProjectTaskCreationSaysSoAndDraftsNothing)
{
    // Built by hand because TurnTest adds a project in its constructor, and this case needs a
    // model with none.
    ModelFixture f(QStringLiteral("plan-empty"));
    AppModel& model = f.open();
    TurnBrainNeighbours brainNeighbours;
    ForemanBrain brain(model, brainNeighbours);
    RecordingTurnNeighbours neighbours(model);
    ForemanTurn turn(model, brain, neighbours);
    HeldPlanNeighbours plans;
    PlanDrafting drafting(model.projects(), turn, neighbours, plans);
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
    drafting.startTaskCreation(u("build it"), std::nullopt, false, u("Беру в роботу."), product);
    // The single note also shows that the router's words are not posted: saying the work is taken
    // on would contradict the answer that there is nowhere to do it.
    ASSERT_EQ(neighbours.notes.size(), 1u);
    EXPECT_EQ(neighbours.notes[0].text, PlanDrafting::nothingToWorkIn());
    EXPECT_TRUE(plans.splits.empty());
}

TEST(PlanDraftingTexts, TheChangeMessageCountsStepsTheUkrainianWay)
{
    struct Case {
        qsizetype before;
        qsizetype after;
        const char* expected;
    };
    // The word for steps follows the count before the change. 1 and 21 take крок, 3 and 22 take
    // кроки, and 11, 25 and 112 take кроків. The last digit alone is not enough: 112 ends in 2,
    // but its last two digits are 12, and 11 to 14 take кроків. Equal counts choose the other
    // sentence, with a single number.
    const std::vector<Case> cases{
        {3, 3, "Оновив план з урахуванням уточнення — 3 кроки, як і було."},
        {11, 2, "Оновив план: було 11 кроків, тепер 2."},
        {21, 1, "Оновив план: було 21 крок, тепер 1."},
        {22, 22, "Оновив план з урахуванням уточнення — 22 кроки, як і було."},
        {25, 4, "Оновив план: було 25 кроків, тепер 4."},
        {112, 3, "Оновив план: було 112 кроків, тепер 3."},
        {1, 1, "Оновив план з урахуванням уточнення — 1 крок, як і було."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanDrafting::changeMessage(c.before, c.after), u(c.expected)) << c.before << " → " << c.after;
}

TEST_F(PlanDraftingTest, AClarificationRedrawsThePendingPlanAndProposesItAgain)
{
    // A plan of three steps waits for the director.
    const qint64 round = directorWrites(u("three pages"));
    drafting.draftPlan(u("three pages"), project, false, product, round);
    plans.answerSplit(0, {step(u("A"), project), step(u("B"), project), step(u("C"), project)});
    plans.answerFacts(0, {factsOf(project)});
    const std::optional<ForemanProposal> agreed = turn.pendingProposal(product);
    ASSERT_TRUE(agreed);

    // His clarification goes through the turn to the planning model with the agreed plan.
    neighbours.notes.clear();
    advance(10);
    // With a plan pending, the turn hands these words to revisePlan and not to the router, so a
    // second split appears at once although the router is held.
    turn.sendToForeman(u("без футера"), product);
    ASSERT_EQ(plans.splits.size(), 2u);
    EXPECT_EQ(plans.splits[1].message, u("three pages"));
    EXPECT_EQ(plans.splits[1].agreed, agreed->draftSubtasks);
    EXPECT_EQ(plans.splits[1].clarification, u("без футера"));
    // The place is resolved afresh for a redraw, and with no target.
    EXPECT_EQ(plans.splits[1].placed, project) << "the product's default place, without a target";
    EXPECT_EQ(neighbours.placements.back(), (std::pair<std::optional<QString>, bool>{std::nullopt, false}));
    EXPECT_EQ(turn.pendingProposal(product), agreed) << "the plan waits while it is redrawn";

    // One step fewer than agreed, so the change message must say 3 before and 2 now. The old
    // proposal gives way only after the facts are answered too.
    plans.answerSplit(1, {step(u("A"), project), step(u("B"), project)});
    plans.answerFacts(1, {factsOf(project)});
    const std::optional<ForemanProposal> redrawn = turn.pendingProposal(product);
    ASSERT_TRUE(redrawn);
    // The redraw is a new proposal with its own id, not the old one edited, and the question
    // posted with it must point to the new one.
    EXPECT_NE(redrawn->id, agreed->id);
    EXPECT_EQ(redrawn->draftSubtasks.size(), 2u);
    EXPECT_EQ(redrawn->sourceMessage, u("three pages\n\nУточнення: без футера"));
    EXPECT_EQ(neighbours.notes.back().text, u("Оновив план: було 3 кроки, тепер 2.\n\n") +
                                                ForemanTurn::confirmationQuestion(redrawn->label));

    // A second clarification adds its words to the request.
    advance(10);
    turn.sendToForeman(u("і без шапки"), product);
    ASSERT_EQ(plans.splits.size(), 3u);
    plans.answerSplit(2, {step(u("A"), project), step(u("B"), project)});
    plans.answerFacts(2, {factsOf(project)});
    // The request grows with each clarification, so the planning model gets the earlier ones
    // again. The count before is now 2, from the redrawn plan and not from the first one, which
    // gives the sentence for an unchanged number.
    EXPECT_EQ(turn.pendingProposal(product)->sourceMessage,
              u("three pages\n\nУточнення: без футера\n\nУточнення: і без шапки"));
    EXPECT_TRUE(neighbours.notes.back().text.startsWith(u("Оновив план з урахуванням уточнення — 2 кроки, як і було.\n\n")));
}

TEST_F(PlanDraftingTest, AClarificationThatGivesNoUsablePlanLeavesThePlanAsItWas)
{
    const std::vector<SubtaskDraft> agreed{step(u("A"), project)};
    struct Case {
        const char* name;
        std::vector<SubtaskDraft> answer;
    };
    // A first draft treats these answers differently: nothing split in a placed project becomes
    // one step, and an unplaced step brings the placement question. A redraw reports failure in
    // both cases, since there is an agreed plan to keep.
    const std::vector<Case> cases{
        {"nothing came back", {}},
        {"a step without a project", {step(u("A"), project), step(u("Elsewhere"), std::nullopt)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neighbours.notes.clear();
        plans.splits.clear();
        const qint64 round = directorWrites();
        // The round comes before the product here, the other way round from draftPlan.
        drafting.revisePlan(u("the page"), agreed, u("bigger"), round, product);
        plans.answerSplit(0, c.answer);
        EXPECT_EQ(noteTexts(), std::vector<QString>{PlanDrafting::revisionFailed()});
        EXPECT_TRUE(plans.gatherings.empty());
    }

    // A newer message while the model answers: not a word.
    neighbours.notes.clear();
    plans.splits.clear();
    const qint64 round = directorWrites();
    drafting.revisePlan(u("the page"), agreed, u("bigger"), round, product);
    directorWrites();
    // The newer message has made the round old, so even a usable answer must bring neither the
    // failure note nor a request for facts.
    neighbours.notes.clear();
    plans.answerSplit(0, {step(u("A"), project)});
    EXPECT_TRUE(neighbours.notes.empty());
    EXPECT_TRUE(plans.gatherings.empty());
}

} // namespace
} // namespace orvane::test
