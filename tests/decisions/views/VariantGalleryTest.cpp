// The variant gallery over recording neighbours: the header's counts, the note, the tiles with
// their state, picture and actions, the manifest read once per appearance, and pictures.
#include "DecisionsTestSupport.h"

#include "decisions/views/VariantGallery.h"
#include "kit/Buttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// The gallery's whole outside world, kept in public fields that a test fills. Reads are answered
// from `stored`, `tasks` and `states`, the user's actions are appended to `calls` in the order
// they arrive, and manifest reads wait in `loads` until `answer` runs them. Nothing is announced
// by itself: after editing a field, a test must emit `changed.changed()` for the gallery to
// follow.
class RecordingGallery final : public VariantGalleryNeighbours {
public:
    struct Load {
        QUuid taskID;
        // Turns null when the object that asked is destroyed, which lets `answer` skip a callback
        // whose owner is gone.
        QPointer<QObject> context;
        std::function<void(std::optional<ReportManifest>)> done;
    };

    // Must be set before `addStream`, which appends to it without checking that it holds an item.
    std::optional<WorkItem> stored;
    QHash<QUuid, BacklogTask> tasks;
    QHash<QUuid, WorkState> states;
    std::vector<Load> loads;
    QStringList calls;
    // Handed out by reference from `changes()`, so this object has to outlive the gallery. The
    // tests get that by declaring the neighbours before the gallery.
    VariantGalleryChanges changed;

    std::optional<WorkItem> item(const QUuid& id) const override
    {
        return stored && stored->id == id ? stored : std::nullopt;
    }
    std::optional<BacklogTask> task(const QUuid& id) const override
    {
        return tasks.contains(id) ? std::optional<BacklogTask>(tasks.value(id)) : std::nullopt;
    }
    // Looked up apart from `task.state`: a task in Review still reads as Planned unless `states`
    // says otherwise. Tests that look at state lines therefore pass the shown state to `addStream`
    // as well.
    WorkState taskState(const BacklogTask& task) const override { return states.value(task.id, WorkState::Planned); }
    void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                std::function<void(std::optional<ReportManifest>)> done) override
    {
        // The callback is only stored, so a test can look at the tiles before any manifest has
        // arrived. Entries are not removed, which makes `loads.size()` the number of reads asked
        // for so far.
        loads.push_back({task.id, context, std::move(done)});
    }
    void prepareTaskReport(const BacklogTask& task) override { calls << u("report ") + task.title; }
    void showTaskDetail(const QUuid& taskID) override { calls << u("detail ") + tasks.value(taskID).title; }
    void closeGallery() override { calls << u("close"); }
    VariantGalleryChanges& changes() override { return changed; }

    // A stream and, unless `state` is none, its task in that state.
    void addStream(const char* title, std::optional<TaskState> state, WorkState shown = WorkState::Planned)
    {
        WorkItem::Stream stream;
        stream.id = QUuid::createUuid();
        stream.title = u(title);
        stored->streams.push_back(stream);
        if (!state)
            return;
        BacklogTask task;
        // The task takes its stream's id, which is what ties the two together. A stream added
        // without a state returned above, so `task()` finds nothing under its id.
        task.id = stream.id;
        task.title = u(title);
        task.state = *state;
        task.createdAt = kNow;
        task.updatedAt = kNow;
        tasks.insert(task.id, task);
        states.insert(task.id, shown);
    }
    // Runs every load recorded for the task, those answered before included, because entries stay
    // in `loads`. An id without a load does nothing.
    void answer(const QUuid& taskID, std::optional<ReportManifest> manifest)
    {
        for (Load& load : loads) {
            if (load.taskID == taskID && load.context)
                load.done(manifest);
        }
    }
};

// The item starts without streams. `requested` may be none, for an item where no number of
// variants was asked for.
WorkItem variantsItem(std::optional<int> requested, WorkItem::Kind kind = WorkItem::Kind::Variants)
{
    WorkItem item;
    item.id = QUuid::createUuid();
    item.title = u("Landing page directions");
    item.kind = kind;
    item.requestedVariants = requested;
    return item;
}

ReportManifest manifestOf(ReportManifest::Format format, std::optional<QString> summary)
{
    ReportManifest manifest;
    manifest.format = format;
    manifest.summary = std::move(summary);
    // Reads the member, not the parameter, because the parameter has just been moved from. A
    // manifest without a summary gets a body, so that it still has content to open.
    if (!manifest.summary)
        manifest.body = u("Some notes");
    return manifest;
}

// Finds a tile by the title it really shows, so the lookup also covers the label. Each tile must
// have a label of that object name, since the result is used without a null check. Null means no
// tile has the title, and callers assert on that before using it.
VariantTile* tileTitled(const VariantGallery& gallery, const char* title)
{
    for (VariantTile* tile : gallery.tiles()) {
        if (tile->findChild<QLabel*>(u("gallery.tile.title"))->text() == u(title))
            return tile;
    }
    return nullptr;
}

} // namespace

TEST(VariantGallery, StateLinesPlaceholdersAndOpenFollowTheTables)
{
    using S = std::optional<WorkState>;
    struct Case {
        S state;
        const char* label;
        const char* dot;
        const char* symbol;
        const char* placeholder;
        bool opens;
    };
    // The first two rows show that a stream without a task reads exactly like a planned one.
    // Failed and Stopped are easy to mix up: Failed is labelled "Stopped" with a red dot and its
    // own placeholder, while Stopped asks for a look and keeps the common placeholder. Only
    // ReportReady and Done offer Open on their own.
    const std::vector<Case> cases{
        {std::nullopt, "Planned", "muted", "square.dashed", "nothing captured yet", false},
        {WorkState::Planned, "Planned", "muted", "square.dashed", "nothing captured yet", false},
        {WorkState::Running, "Running", "green", "hourglass", "still being built", false},
        {WorkState::NeedsAnswer, "Needs your answer", "amber", "square.dashed", "nothing captured yet", false},
        {WorkState::ReportReady, "Report ready", "green", "square.dashed", "nothing captured yet", true},
        {WorkState::Paused, "Paused", "amber", "square.dashed", "nothing captured yet", false},
        {WorkState::Done, "Done", "green", "square.dashed", "nothing captured yet", true},
        {WorkState::Partial, "Partly done", "muted", "square.dashed", "nothing captured yet", false},
        {WorkState::Failed, "Stopped", "red", "xmark.octagon", "this direction did not work", false},
        {WorkState::Stopped, "Stopped — needs a look", "muted", "square.dashed", "nothing captured yet", false},
    };
    for (const Case& c : cases) {
        const auto line = VariantGallery::stateLine(c.state);
        EXPECT_EQ(line.label, u(c.label)) << c.label;
        // The dot and the symbol are C strings, so they are compared by content; EXPECT_EQ would
        // compare addresses.
        EXPECT_STREQ(line.dot, c.dot) << c.label;
        const auto shown = VariantGallery::placeholder(c.state);
        EXPECT_STREQ(shown.symbol, c.symbol) << c.label;
        EXPECT_EQ(shown.text, u(c.placeholder)) << c.label;
        EXPECT_EQ(VariantGallery::offersOpen(c.state, false), c.opens) << c.label;
        EXPECT_TRUE(VariantGallery::offersOpen(c.state, true)) << c.label << ": a manifest with content opens";
    }
    // The second column appears at exactly 48 + 560 + 14 = 622: one less, 621, still gives one. A
    // width of 100, too small even for a single 280, gives one column and not zero.
    EXPECT_EQ(VariantGallery::columnsFor(2 * 24 + 280), 1);
    EXPECT_EQ(VariantGallery::columnsFor(2 * 24 + 2 * 280 + 14), 2);
    EXPECT_EQ(VariantGallery::columnsFor(2 * 24 + 2 * 280 + 13), 1);
    EXPECT_EQ(VariantGallery::columnsFor(100), 1);
}

// The counts and the note for the edge cases the header has.
TEST(VariantGallery, TheHeaderCountsFinishedAndFailedAndNotesMissingVariants)
{
    DecisionsFixture fixture(u("gallery-counts"));
    struct Case {
        const char* name;
        std::optional<int> requested;
        WorkItem::Kind kind;
        std::vector<std::optional<TaskState>> streams;
        const char* count;
        const char* failed; // none when not shown
        const char* note;   // none when not shown
    };
    // The note needs a Variants item and more variants asked for than there are streams: 4 against
    // 2 shows it, 2 against 2 does not, and a Job with 4 against 1 does not either. In the last
    // row Review and Merged count as finished and Failed is counted apart, while Closed and the
    // stream without a task only add to the total, giving 2 of 5.
    const std::vector<Case> cases{
        {"no streams", 1, WorkItem::Kind::Variants, {}, "0 of 0 finished", nullptr,
         "You asked for 1 — 0 were shaped and are shown here. The rest were never started."},
        {"four asked, two shaped", 4, WorkItem::Kind::Variants, {TaskState::Executing, TaskState::Review},
         "1 of 2 finished", nullptr, "You asked for 4 — 2 were shaped and are shown here. The rest were never started."},
        {"all shaped", 2, WorkItem::Kind::Variants, {TaskState::Review, TaskState::Review}, "2 of 2 finished", nullptr, nullptr},
        {"no count asked", std::nullopt, WorkItem::Kind::Variants, {TaskState::Ready}, "0 of 1 finished", nullptr, nullptr},
        {"a job", 4, WorkItem::Kind::Job, {TaskState::Ready}, "0 of 1 finished", nullptr, nullptr},
        {"review, merged, failed, closed, missing", std::nullopt, WorkItem::Kind::Variants,
         {TaskState::Review, TaskState::Merged, TaskState::Failed, TaskState::Closed, std::nullopt}, "2 of 5 finished",
         "1 failed", nullptr},
    };
    for (const Case& c : cases) {
        RecordingGallery neighbours;
        neighbours.stored = variantsItem(c.requested, c.kind);
        int n = 0;
        // Titles run from "Variant 1" upwards. The temporary byte array lives until the call
        // returns, which is long enough because `addStream` copies the text into a QString.
        for (const auto& state : c.streams)
            neighbours.addStream(QByteArray("Variant ").append(QByteArray::number(++n)).constData(), state);
        VariantGallery gallery(neighbours, neighbours.stored->id);
        EXPECT_EQ(gallery.titleLabel()->text(), u("Landing page directions")) << c.name;
        EXPECT_EQ(gallery.countLabel()->text(), u(c.count)) << c.name;
        // The gallery is never shown here, so `isVisible()` would be false for every child.
        // `isVisibleTo` tells whether the label would appear if the gallery did.
        EXPECT_EQ(gallery.failedLabel()->isVisibleTo(&gallery), c.failed != nullptr) << c.name;
        if (c.failed)
            EXPECT_EQ(gallery.failedLabel()->text(), u(c.failed)) << c.name;
        EXPECT_EQ(gallery.note()->isVisibleTo(&gallery), c.note != nullptr) << c.name;
        if (c.note)
            EXPECT_EQ(gallery.noteLabel()->text(), u(c.note)) << c.name;
        // Asserted, not expected, because the loop below indexes the tiles. Every stream has a
        // tile, even one without a task, and the numbers follow stream order from 1.
        ASSERT_EQ(gallery.tiles().size(), c.streams.size()) << c.name;
        for (std::size_t i = 0; i < gallery.tiles().size(); ++i)
            EXPECT_EQ(gallery.tiles()[i]->number(), int(i) + 1) << c.name;
    }
}

// Each tile shows its state, its picture (the manifest's once it is read) and its actions; the
// manifest is read once while the tile is on screen, again only when it comes back; a tile
// without a task has no actions and reads nothing. Open, Details, Close and Escape reach the
// model through the neighbours.
TEST(VariantGallery, TilesShowStatePictureAndActions)
{
    DecisionsFixture fixture(u("gallery-tiles"));
    RecordingGallery neighbours;
    neighbours.stored = variantsItem(3);
    neighbours.addStream("Bold hero", TaskState::Review, WorkState::ReportReady);
    neighbours.addStream("Quiet grid", TaskState::Executing, WorkState::Running);
    neighbours.addStream("Dark mode", TaskState::Failed, WorkState::Failed);
    neighbours.addStream("Not started", std::nullopt);
    VariantGallery gallery(neighbours, neighbours.stored->id);
    gallery.resize(1280, 900);
    gallery.show();
    // Three reads for four streams: "Not started" has no task whose manifest could be read.
    ASSERT_TRUE(waitFor("the tiles' manifests asked for", [&] { return neighbours.loads.size() == 3; }));
    // If widths go on as in the table test, four columns need 48 + 4 × 280 + 3 × 14 = 1210 and
    // five need 1504, so 1280 gives four.
    EXPECT_EQ(gallery.columns(), 4);
    gallery.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
    ASSERT_TRUE(waitFor("the gallery's focus", [&] { return gallery.hasFocus(); }));
    // The key reaches the gallery only once it has focus, hence the two waits before. The recorder
    // merely notes the close, so the gallery stays up for the rest of the test.
    QTest::keyClick(&gallery, Qt::Key_Escape);

    VariantTile* bold = tileTitled(gallery, "Bold hero");
    VariantTile* grid = tileTitled(gallery, "Quiet grid");
    VariantTile* dark = tileTitled(gallery, "Dark mode");
    VariantTile* none = tileTitled(gallery, "Not started");
    ASSERT_TRUE(bold && grid && dark && none);
    // The cast is unchecked, so Open has to remain an OrvaneButton for the role to be readable.
    auto role = [](VariantTile* tile) { return static_cast<kit::OrvaneButton*>(tile->openButton())->role(); };

    EXPECT_EQ(bold->stateLabel()->text(), u("Report ready"));
    EXPECT_TRUE(bold->openButton()->isVisibleTo(bold)) << "in review: Open before any manifest";
    EXPECT_EQ(role(bold), kit::ButtonRole::Primary);
    EXPECT_EQ(grid->pictureSymbol(), u("hourglass"));
    EXPECT_EQ(grid->pictureLabel()->text(), u("still being built"));
    EXPECT_FALSE(grid->openButton()->isVisibleTo(grid));
    EXPECT_EQ(dark->stateLabel()->text(), u("Stopped"));
    EXPECT_EQ(dark->pictureLabel()->text(), u("this direction did not work"));
    EXPECT_FALSE(dark->openButton()->isVisibleTo(dark));
    EXPECT_EQ(none->stateLabel()->text(), u("Planned"));
    EXPECT_EQ(none->pictureLabel()->text(), u("nothing captured yet"));
    EXPECT_FALSE(none->actionRow()->isVisibleTo(none));
    EXPECT_EQ(none->manifestLoads(), 0);

    // A failed direction gains Open once its manifest has content, but as a Secondary button,
    // unlike the Primary one of the report that is ready.
    neighbours.answer(dark->streamID(), manifestOf(ReportManifest::Format::Photos, std::nullopt));
    neighbours.answer(grid->streamID(), manifestOf(ReportManifest::Format::Video, u("A short film of it")));
    EXPECT_EQ(dark->pictureSymbol(), u("photo.on.rectangle.angled"));
    EXPECT_EQ(dark->pictureLabel()->text(), u("Dark mode")) << "no summary: the stream's title";
    EXPECT_TRUE(dark->openButton()->isVisibleTo(dark));
    EXPECT_EQ(role(dark), kit::ButtonRole::Secondary);
    EXPECT_EQ(grid->pictureSymbol(), u("play.rectangle"));
    EXPECT_EQ(grid->pictureLabel()->text(), u("A short film of it"));
    EXPECT_TRUE(grid->openButton()->isVisibleTo(grid));

    // The runs change: states follow, the manifests are not read again.
    neighbours.states.insert(grid->streamID(), WorkState::Done);
    // The label is checked straight after the signal with no event loop turn between, so the
    // gallery has to follow the change within the emit.
    emit neighbours.changed.changed();
    EXPECT_EQ(grid->stateLabel()->text(), u("Done"));
    EXPECT_EQ(grid->pictureSymbol(), u("play.rectangle")) << "the manifest stays while the tile is on screen";
    // Gives a read that was merely queued the chance to run; without this the count below could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(neighbours.loads.size(), 3u);
    gallery.hide();
    gallery.show();
    // Hiding and showing again counts as a new appearance, so each of the three tiles with a task
    // reads once more: 3 + 3 = 6.
    ASSERT_TRUE(waitFor("the manifests read again", [&] { return neighbours.loads.size() == 6; }));

    static_cast<QAbstractButton*>(bold->openButton())->click();
    static_cast<QAbstractButton*>(dark->detailsButton())->click();
    gallery.closeButton()->click();
    // The first "close" is the Escape pressed near the start and the last is the Close button.
    EXPECT_EQ(neighbours.calls, QStringList({u("close"), u("report Bold hero"), u("detail Dark mode"), u("close")}));

    // The pointer over a tile raises it.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // The event is sent directly, so the test does not depend on where the real pointer is. The
    // state is then polled, which leaves the tile free to change it a little later.
    QCoreApplication::sendEvent(bold, &enter);
    ASSERT_TRUE(waitFor("the hover", [&] { return bold->hovering(); }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bold, &leave);
    ASSERT_TRUE(waitFor("the hover to go", [&] { return !bold->hovering(); }));
}

// A look at the gallery in English and Ukrainian, kept in build/e2e/report-viewer.
TEST(VariantGallery, Shots)
{
    DecisionsFixture fixture(u("gallery-shots"));
    const QString folder = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/build/e2e/report-viewer");
    // Creates the missing parent folders too and accepts an existing folder. Saving an image would
    // not create them.
    QDir().mkpath(folder);
    for (const char* language : {"en", "uk"}) {
        QTranslator table;
        const bool translated = QString::fromLatin1(language) != u("en");
        if (translated) {
            ASSERT_TRUE(table.load(u(":/i18n/decisions_views_%1.qm").arg(QString::fromLatin1(language))));
            // Installed before the gallery is built, so the texts it sets while being constructed
            // are already translated.
            QCoreApplication::installTranslator(&table);
        }
        RecordingGallery neighbours;
        // Five asked for and four streams, so the note about missing variants is in the picture
        // too.
        neighbours.stored = variantsItem(5);
        neighbours.addStream("Bold hero with a large photograph", TaskState::Review, WorkState::ReportReady);
        neighbours.addStream("Quiet grid", TaskState::Executing, WorkState::Running);
        neighbours.addStream("Dark mode", TaskState::Failed, WorkState::Failed);
        neighbours.addStream("Not started", std::nullopt);
        VariantGallery gallery(neighbours, neighbours.stored->id);
        gallery.resize(1240, 620);
        gallery.show();
        ASSERT_TRUE(waitFor("the manifests asked for", [&] { return neighbours.loads.size() == 3; }));
        // Only the first tile gets a manifest, so one image shows a summary beside the
        // placeholders of the other tiles.
        neighbours.answer(neighbours.stored->streams[0].id,
                          manifestOf(ReportManifest::Format::Photos, u("Three screens of the hero, before and after")));
        QCoreApplication::processEvents();
        // One stream in Review out of four reads "1 of 4 finished" in English. Any other text
        // shows that the translation was applied.
        if (translated)
            EXPECT_NE(gallery.countLabel()->text(), u("1 of 4 finished"));
        gallery.grab().save(folder + u("/variant-gallery-%1.png").arg(QString::fromLatin1(language)));
        if (translated)
            QCoreApplication::removeTranslator(&table);
    }
}

} // namespace orvane::test
