/*
 * Runs dictation for each product's composer, from the microphone to text in a draft. start fixes
 * the target chat and starts the recorder; stop takes the recording and the target key and asks
 * for a transcription, whose callback ends in transcribed. There the text goes into the draft, or
 * the audio is attached or left in its folder. Recorder creation, file import and showing a folder
 * go through the neighbours object, so they can be replaced.
 */
#include "chat/controls/ComposerDictation.h"

#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/composer/ComposerDrafts.h"
#include "core/ChatModel.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/Persistence.h"
#include "media/QtVoiceRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <QFile>

namespace orvane {

std::unique_ptr<VoiceRecorder> SystemDictationNeighbours::makeRecorder()
{
    // Recordings get a folder of their own under the state folder; one becomes an attachment only
    // through importAttachment.
    return std::make_unique<QtVoiceRecorder>(QDir(Persistence::stateFolder()).filePath(QStringLiteral("recordings")));
}

std::optional<Attachment> SystemDictationNeighbours::importAttachment(const QString& file)
{
    return BacklogStore::importAttachment(file);
}

void SystemDictationNeighbours::reveal(const QString& file)
{
    // Opens the folder that holds the file; opening the file itself would hand it to the
    // application for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

ComposerDictation::ComposerDictation(ChatModel& model, ChatState& state, ComposerDictationNeighbours& neighbours,
                                     QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_state(&state)
    , m_neighbours(neighbours)
{
}

VoiceRecorder* ComposerDictation::recorder(const QUuid& productID)
{
    // Each product has one recorder, made when first needed and reused afterwards.
    if (VoiceRecorder* existing = m_recorders.value(productID))
        return existing;
    std::unique_ptr<VoiceRecorder> made = m_neighbours.makeRecorder();
    if (!made)
        return nullptr;
    VoiceRecorder* r = made.release();
    // Ownership passes from the unique_ptr to this object as Qt parent, which deletes the recorder
    // with itself. The map holds only a plain pointer.
    r->setParent(this);
    connect(r, &VoiceRecorder::changed, this, [this, productID] { emit changed(productID); });
    m_recorders.insert(productID, r);
    return r;
}

VoiceRecorder::Phase ComposerDictation::phase(const QUuid& productID) const
{
    // Only looks the recorder up, so asking for the phase never creates one; a product without a
    // recorder is idle.
    const VoiceRecorder* r = m_recorders.value(productID);
    return r ? r->phase() : VoiceRecorder::Phase::Idle;
}

void ComposerDictation::toggle(const QUuid& productID)
{
    // Only the Recording phase leads to stop. In any other phase start is called, and the recorder
    // answers NotIdle if it cannot begin.
    if (phase(productID) == VoiceRecorder::Phase::Recording)
        stop(productID);
    else
        start(productID);
}

void ComposerDictation::notice(const QString& text, bool error)
{
    if (!m_model)
        return;
    ToastMessage toast;
    toast.text = text;
    toast.kind = error ? ToastMessage::Kind::Error : ToastMessage::Kind::Info;
    m_model->postToast(toast);
}

void ComposerDictation::start(const QUuid& productID)
{
    if (!m_model || !m_state)
        return;
    VoiceRecorder* r = recorder(productID);
    // The slot is set before the recorder starts, so the chat open now is remembered even if the
    // outcome arrives after the user has moved on. The branches for no recorder, Refused and
    // Failed clear it again.
    ComposerDrafts(*m_model, *m_state).beginDictation(productID);
    if (!r) {
        ComposerDrafts(*m_model, *m_state).endDictation(productID);
        notice(uiText("Could not start recording: %@", {uiText("no recorder is available")}), true);
        return;
    }
    // The outcome may arrive after this object is destroyed; the QPointer is null then and the
    // callback does nothing.
    QPointer<ComposerDictation> self(this);
    r->start([self, productID](const VoiceRecorder::Start& outcome) {
        if (!self || !self->m_model || !self->m_state)
            return;
        switch (outcome.kind) {
        case VoiceRecorder::Start::Kind::Started:
        case VoiceRecorder::Start::Kind::NotIdle:
            return;
        case VoiceRecorder::Start::Kind::Refused:
            ComposerDrafts(*self->m_model, *self->m_state).endDictation(productID);
            self->notice(uiText("Orvane needs microphone access to take dictation"), true);
            return;
        case VoiceRecorder::Start::Kind::Failed:
            ComposerDrafts(*self->m_model, *self->m_state).endDictation(productID);
            self->notice(uiText("Could not start recording: %@", {outcome.message}), true);
            qCCritical(lcLifecycle, "voice recorder failed: %s", qUtf8Printable(outcome.message));
            return;
        }
    });
}

void ComposerDictation::stop(const QUuid& productID)
{
    if (!m_model || !m_state)
        return;
    VoiceRecorder* r = m_recorders.value(productID);
    if (!r)
        return;
    const auto recording = r->stop();
    if (!recording)
        return;
    // Taking the key also empties the slot, so the key travels in the callback. A new dictation
    // for the same product can then begin without changing where this text lands.
    const QUuid key = ComposerDrafts(*m_model, *m_state).dictationSlot(productID);
    QPointer<ComposerDictation> self(this);
    // The callback holds its own copy of the recording, because the local one ends with this
    // function while the file is still needed in transcribed.
    r->transcribe(recording->file, language(m_model->settings()), kTranscribeSeconds,
                  [self, productID, key, recording = *recording](const std::optional<QString>& text) {
                      if (self)
                          self->transcribed(productID, key, recording, text);
                  });
}

void ComposerDictation::transcribed(const QUuid&, const QUuid& key, const VoiceRecorder::Recording& recording,
                                    const std::optional<QString>& text)
{
    if (!m_model || !m_state)
        return;
    // No result and an empty one are treated alike: both go on to keep the audio. The file is
    // removed only after the text is in the draft.
    if (text && !text->isEmpty()) {
        ComposerDrafts(*m_model, *m_state).insertIntoComposer(*text, key);
        QFile::remove(recording.file);
        return;
    }
    // Nothing made out: what was said is kept as a recording.
    const auto imported = m_neighbours.importAttachment(recording.file);
    // Shared by both failures below, a failed import and a refused record. It captures the
    // recording by reference, which holds because it is called only within this function.
    const auto keep = [this, &recording] {
        m_neighbours.reveal(recording.file);
        notice(uiText("Could not make out the dictation. The recording is kept in its folder."), true);
    };
    if (!imported) {
        keep();
        return;
    }
    Attachment attachment = *imported;
    // The kind is set to audio whatever the import chose, and the length comes from the recorder.
    attachment.kind = AttachmentKind::Audio;
    attachment.durationSeconds = recording.seconds;
    // A refused record attaches nothing: the recording stays where it is.
    if (!ComposerAttachments(*m_model, *m_state)
.addComposerAttachments(attachment, key)) {
        keep();
        return;
    }
    notice(uiText("Kept the recording — could not transcribe it"), false);
    // Removed last, once the composer has accepted the attachment; removed earlier, a refusal
    // would leave no recording to show.
    QFile::remove(recording.file);
}

// A specific dictation language wins. `Interface` falls through to the interface language, where
// anything but Ukrainian and Russian means English: `Interface` with `Ru` gives "ru".
QString ComposerDictation::language(const AppSettings& settings)
{
    switch (settings.dictationLanguage) {
    case DictationLanguage::Uk:
        return QStringLiteral("uk");
    case DictationLanguage::Ru:
        return QStringLiteral("ru");
    case DictationLanguage::En:
        return QStringLiteral("en");
    case DictationLanguage::Interface:
        break;
    }
    switch (settings.interfaceLanguage) {
    case AppLanguage::Uk:
        return QStringLiteral("uk");
    case AppLanguage::Ru:
        return QStringLiteral("ru");
    default:
        return QStringLiteral("en");
    }
}

double ComposerDictation::levelWidth(double level)
{
    // Written as a negated test so that NaN, which fails every comparison, also gets the smallest
    // width, like zero and negative levels.
    if (!(level > 0))
        return 2;
    if (level > 1)
        return 44;
    // Widths stay between 2 and 44: a level of 0.5 gives 22, while 0.03 gives 1.32 and is raised
    // to 2.
    return std::max(level * 44, 2.0);
}

} // namespace orvane
