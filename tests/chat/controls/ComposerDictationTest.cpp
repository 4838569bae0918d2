/*
 * Drives ComposerDictation from start to finish without a microphone, checking where the
 * transcript goes and what happens to the recording when there is none. DictationFixture stands in
 * for the surroundings: it hands out ScriptedRecorder objects, imports attachments and notes
 * revealed files. A typical test opens a chat, starts and stops dictation, then calls answer on
 * the recorder, which runs the completion that ComposerDictation passed to transcribe. Results are
 * read from the shared ChatState, the model's toasts and the file on disk. The last test clicks
 * through DictationControls on the same fixture.
 */
#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/controls/ComposerDictation.h"
#include "chat/views/composer/DictationControls.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <QFile>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "persistence/Persistence.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A recorder that does what the test says: the start outcome, and a transcript handed over
// when the test answers.
class ScriptedRecorder final : public VoiceRecorder {
public:
    Phase current = Phase::Idle;
    // Left alone, this makes start succeed; a test that wants a refusal or an error must set it
    // before calling start.
    Start outcome;
    QString file;
    // Holds the completion between transcribe and answer, which lets a test look at the
    // Transcribing phase or switch chats in between.
    std::function<void(std::optional<QString>)> pending;
    QString askedLanguage;

    Phase phase() const override { return current; }
    void start(std::function<void(Start)> done) override
    {
        // The phase changes before done runs, so the callback already sees Recording. Other
        // outcomes leave the phase as it was. The callback runs inside start, so tests need no
        // event loop.
        if (outcome.kind == Start::Kind::Started)
            current = Phase::Recording;
        done(outcome);
    }
    std::optional<Recording> stop() override
    {
        // Stopping an idle recorder yields no recording, and then there is nothing to transcribe.
        if (current != Phase::Recording)
            return std::nullopt;
        current = Phase::Transcribing;
        // The fixed 2.5 seconds reappears as durationSeconds when the recording is kept as an
        // audio attachment.
        return Recording{file, 2.5};
    }
    void transcribe(const QString&, const QString& language, int, std::function<void(std::optional<QString>)> done) override
    {
        askedLanguage = language;
        pending = std::move(done);
    }
    void answer(std::optional<QString> text)
    {
        // Idle is set first, so the completion sees a recorder that has finished. The callback is
        // moved out before it is called, so a transcribe begun inside it could store a new one
        // without destroying the one still running. Call this only after transcribe: an empty
        // std::function throws.
        current = Phase::Idle;
        auto done = std::move(pending);
        done(std::move(text));
    }
};

struct DictationFixture final : ComposerDictationNeighbours {
    ChatState state;
    ModelFixture base{QStringLiteral("dictation")};
    AppModel* model = nullptr;
    QUuid productID;
    QUuid otherProduct;
    // Pointers without ownership, in order of creation: index 0 is the first recorder asked for.
    // The unique_ptr goes to ComposerDictation, so use them only while dictation is alive.
    QList<ScriptedRecorder*> recorders;
    QStringList revealed;
    bool importFails = false;
    // The stored name the import gives; a fresh one when empty.
    QString importedName;
    QString recording;
    // Declared last and therefore destroyed first, while the state, the model and the fixture it
    // was given as neighbours still exist.
    std::unique_ptr<ComposerDictation> dictation;

    DictationFixture()
    {
        model = &base.open();
        productID = model->products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        otherProduct = model->products().createProduct(QStringLiteral("Blog"), {}, {}).id;
        recording = QDir(makeTempDir(QStringLiteral("recordings"))).filePath(QStringLiteral("take.m4a"));
        dictation = std::make_unique<ComposerDictation>(*model, state, *this);

    }

    std::unique_ptr<VoiceRecorder> makeRecorder() override
    {
        auto r = std::make_unique<ScriptedRecorder>();
        r->file = recording;
        recorders.append(r.get());
        return r;
    }
    void reveal(const QString& file) override { revealed.append(file); }
    std::optional<Attachment> importAttachment(const QString& file) override
    {
        // Stands for a copy that could not be made; the caller gets no attachment and has to keep
        // the recording.
        if (importFails)
            return std::nullopt;
        // As the store imports: a copy under a name of its own in the attachments folder.
        Attachment a;
        a.id = QUuid::createUuid();
        a.filename = QFileInfo(file).fileName();
        // A default name looks like the id, a dash and take.m4a, so two imports of the same file
        // do not collide. Setting importedName to a path with ".." produces a record that points
        // outside the attachments folder.
        a.relativePath = importedName.isEmpty() ? a.id.toString(QUuid::WithoutBraces) + u("-") + a.filename
                                                : importedName;
        QDir().mkpath(Persistence::attachmentsFolder());
        QFile::copy(file, QDir(Persistence::attachmentsFolder()).filePath(*a.relativePath));
        return a;
    }

    void writeRecording() const
    {
        // Four bytes are enough, because the tests ask only whether the file exists. The QFile
        // destructor closes it, so the data is on disk on return. A failed ASSERT here leaves this
        // helper but not the calling test.
        QFile f(recording);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }

    QUuid openChat(const QUuid& product) const
    {
        // Viewing the new chat makes it the one whose draft the product's composer edits. A second
        // call for the same product therefore moves the composer to another chat, which the first
        // test uses in the middle of a dictation.
        const QUuid chat = model->conversations().createChat(product).id;
        model->conversations().viewArchivedChat(chat, product);
        return chat;
    }

    // An empty list is handled first because last() requires at least one element.
    [[nodiscard]] QString lastToast() const { return model->toasts().isEmpty() ? QString() : model->toasts().last().text; }
};

TEST(ComposerDictation, TheTextLandsInTheChatWhereDictationBeganOnANewLine)
{
    DictationFixture f;
    f.writeRecording();
    const QUuid first = f.openChat(f.productID);
    ComposerDrafts(*f.model, f.state).setComposerDraft(u("Hello"), first);
    f.dictation->toggle(f.productID);
    ASSERT_EQ(f.dictation->phase(f.productID), VoiceRecorder::Phase::Recording);
    // Another chat is opened while recording, so the target can be right only if it was fixed when
    // dictation began.
    const QUuid second = f.openChat(f.productID);
    f.dictation->toggle(f.productID);
    EXPECT_EQ(f.dictation->phase(f.productID), VoiceRecorder::Phase::Transcribing);
    f.recorders[0]->answer(u("fix the header"));
    EXPECT_EQ(ComposerDrafts(*f.model, f.state).composerDraft(first), u("Hello\nfix the header"));
    EXPECT_TRUE(ComposerDrafts(*f.model, f.state).composerDraft(second).isEmpty());
    // Once the words are in the draft the recording has served its purpose and is deleted.
    EXPECT_FALSE(QFile::exists(f.recording));
    EXPECT_FALSE(f.state.dictationSlots().contains(f.productID));
}

// Each product has its own recorder: dictating in one product while another records keeps
// both, and each stop reads its own product's slot.
TEST(ComposerDictation, RecordersAndSlotsArePerProduct)
{
    DictationFixture f;
    const QUuid shopChat = f.openChat(f.productID);
    const QUuid blogChat = f.openChat(f.otherProduct);
    f.dictation->start(f.productID);
    f.dictation->start(f.otherProduct);
    ASSERT_EQ(f.recorders.size(), 2);
    // Stops in the reverse order of starting, so a single shared recorder or slot would send the
    // words to the wrong product. Index 1 is the blog's recorder because it was started second.
    f.dictation->stop(f.otherProduct);
    f.recorders[1]->answer(u("blog words"));
    EXPECT_EQ(f.dictation->phase(f.productID), VoiceRecorder::Phase::Recording);
    f.dictation->stop(f.productID);
    f.recorders[0]->answer(u("shop words"));
    EXPECT_EQ(ComposerDrafts(*f.model, f.state).composerDraft(shopChat), u("shop words"));
    EXPECT_EQ(ComposerDrafts(*f.model, f.state).composerDraft(blogChat), u("blog words"));
}

TEST(ComposerDictation, NothingMadeOutKeepsTheRecordingAsAudio)
{
    DictationFixture f;
    f.writeRecording();
    const QUuid chat = f.openChat(f.productID);
    f.dictation->start(f.productID);
    f.dictation->stop(f.productID);
    // An empty transcript means that nothing was made out. The recording then becomes an
    // attachment of the chat instead of text in its draft.
    f.recorders[0]->answer(QString());
    const QList<Attachment> waiting = f.state.composerAttachments().value(chat);
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting[0].kind, AttachmentKind::Audio);
    EXPECT_EQ(waiting[0].durationSeconds, 2.5);
    EXPECT_EQ(f.lastToast(), u("Kept the recording — could not transcribe it"));
    // The original may go because the import has already put a copy in the attachments folder.
    EXPECT_FALSE(QFile::exists(f.recording));
}

TEST(ComposerDictation, AFailedCopyShowsTheRecordingAndKeepsIt)
{
    DictationFixture f;
    f.writeRecording();
    f.importFails = true;
    f.openChat(f.productID);
    f.dictation->start(f.productID);
    f.dictation->stop(f.productID);
    // This time transcription itself fails, and so does the import. The recording is then the last
    // copy of what was said, so it stays on disk and is revealed, along with an error toast.
    f.recorders[0]->answer(std::nullopt);
    EXPECT_EQ(f.revealed, QStringList{f.recording});
    EXPECT_TRUE(QFile::exists(f.recording));
    EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);
}

TEST(ComposerDictation, ARefusedRecordKeepsTheRecordingWhereItIs)
{
    DictationFixture f;
    f.writeRecording();
    // The import succeeds here, but its relative path leads out of the attachments folder, so the
    // chat does not accept the record. A successful import alone is thus no reason to delete the
    // recording; the attachment must have been taken as well.
    f.importedName = u("../outside.m4a");
    const QUuid chat = f.openChat(f.productID);
    f.dictation->start(f.productID);
    f.dictation->stop(f.productID);
    f.recorders[0]->answer(QString());
    EXPECT_TRUE(f.state.composerAttachments().value(chat).isEmpty());
    EXPECT_EQ(f.revealed, QStringList{f.recording});
    EXPECT_TRUE(QFile::exists(f.recording)) << "nothing attached it, so nothing may delete it";
    EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);
}

TEST(ComposerDictation, RefusedAndFailedStartsFreeTheSlot)
{
    DictationFixture f;
    (void)f.dictation->recorder(f.productID);
    // The recorder was requested beforehand so that its outcome could be set; start then uses that
    // same recorder, still at index 0.
    f.recorders[0]->outcome.kind = VoiceRecorder::Start::Kind::Refused;
    f.dictation->start(f.productID);
    EXPECT_EQ(f.lastToast(), u("Orvane needs microphone access to take dictation"));
    EXPECT_FALSE(f.state.dictationSlots().contains(f.productID));
    EXPECT_EQ(f.dictation->phase(f.productID), VoiceRecorder::Phase::Idle);
    // The recorder's own message ends up after the colon in the toast, unlike a refusal, which has
    // a fixed text.
    f.recorders[0]->outcome = {VoiceRecorder::Start::Kind::Failed, u("no input device")};
    f.dictation->start(f.productID);
    EXPECT_EQ(f.lastToast(), u("Could not start recording: no input device"));
    EXPECT_FALSE(f.state.dictationSlots().contains(f.productID));
    // Stopping when nothing records does nothing.
    f.dictation->stop(f.productID);
    EXPECT_TRUE(f.recorders[0]->pending == nullptr);
}

TEST(ComposerDictation, LanguageAndLevelTables)
{
    AppSettings s;
    struct Case {
        DictationLanguage dictation;
        AppLanguage interface;
        const char* code;
    };
    // A specific dictation language wins over the interface language, as in the row with Ru
    // dictation and a Uk interface, which gives "ru". Only the Interface setting looks at the
    // interface language, and System gives "en".
    for (const Case& c : std::vector<Case>{{DictationLanguage::Uk, AppLanguage::En, "uk"},
                                           {DictationLanguage::Ru, AppLanguage::Uk, "ru"},
                                           {DictationLanguage::En, AppLanguage::Ru, "en"},
                                           {DictationLanguage::Interface, AppLanguage::System, "en"},
                                           {DictationLanguage::Interface, AppLanguage::En, "en"},
                                           {DictationLanguage::Interface, AppLanguage::Uk, "uk"},
                                           {DictationLanguage::Interface, AppLanguage::Ru, "ru"}}) {
        s.dictationLanguage = c.dictation;
        s.interfaceLanguage = c.interface;
        EXPECT_EQ(ComposerDictation::language(s), u(c.code));
    }
    // The width is the level times 44, kept between 2 and 44: 0.5 gives 22, 0.01 gives 0.44 and is
    // raised to 2, and 1.2 is cut to 44. NaN compares false with everything, so it needs its own
    // row to show that it also ends at 2.
    for (const auto& [level, width] : std::vector<std::pair<double, double>>{
             {-1, 2}, {0, 2}, {0.01, 2}, {0.5, 22}, {1, 44}, {1.2, 44}, {std::nan(""), 2}})
        EXPECT_DOUBLE_EQ(ComposerDictation::levelWidth(level), width) << level;
}

TEST(DictationControls, TheButtonAndIndicatorsFollowTheProductsRecorder)
{
    DictationFixture f;
    f.openChat(f.productID);
    DictationControls controls(*f.dictation, f.productID);
    controls.show();
    EXPECT_EQ(controls.micButton()->toolTip(), u("Say it instead"));
    EXPECT_TRUE(controls.recordingIndicator()->isHidden());
    QTest::mouseClick(controls.micButton(), Qt::LeftButton);
    // ScriptedRecorder changes its phase silently, so the test emits the signal that makes the
    // controls read it again.
    emit f.recorders[0]->changed();
    EXPECT_FALSE(controls.recordingIndicator()->isHidden());
    EXPECT_EQ(controls.micButton()->toolTip(), u("Stop recording"));
    EXPECT_DOUBLE_EQ(controls.levelWidth(), 2);
    QTest::mouseClick(controls.micButton(), Qt::LeftButton);
    emit f.recorders[0]->changed();
    EXPECT_FALSE(controls.transcribingIndicator()->isHidden());
    // The button is disabled while transcribing, so a click cannot begin another recording before
    // the answer arrives.
    EXPECT_FALSE(controls.micButton()->isEnabled());
    EXPECT_EQ(controls.transcribingLabel()->text(), u("Reading what you said…"));
    // The controls of another product's composer show that product's recorder.
    controls.setProduct(f.otherProduct);
    EXPECT_TRUE(controls.micButton()->isEnabled());
    EXPECT_TRUE(controls.transcribingIndicator()->isHidden());
}

} // namespace
} // namespace orvane::test
