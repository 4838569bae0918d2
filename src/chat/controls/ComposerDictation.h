#pragma once

#include "core/ChatModel.h"
#include "platform/VoiceRecorder.h"
#include "model/chat/Attachment.h"
#include "model/product/AppSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {

class ChatState;

// What dictation asks of the system: a recorder, the attachments folder and the file manager.
// Main thread.
class ComposerDictationNeighbours {
public:
    virtual ~ComposerDictationNeighbours() = default;

    // A recorder for a product; none when nothing can record.
    virtual std::unique_ptr<VoiceRecorder> makeRecorder() = 0;
    // Copies a file into the attachments folder.
    virtual std::optional<Attachment> importAttachment(const QString& file) = 0;
    // Shows a file in the file manager.
    virtual void reveal(const QString& file) = 0;
};

// This system's recorder, saving into "recordings" of the state folder, the backlog's
// attachments folder, and the file manager opening the recording's folder.
class SystemDictationNeighbours final : public ComposerDictationNeighbours {
public:
    std::unique_ptr<VoiceRecorder> makeRecorder() override;
    std::optional<Attachment> importAttachment(const QString& file) override;
    void reveal(const QString& file) override;
};

// Dictation into a product's composer. The recorders live here, one per product, not in the
// composer view: a view that goes away or shows another product neither loses a recording
// nor reads another product's slot. The text lands in the draft of the chat where the
// dictation began; what cannot be made out is kept as an audio attachment. Main thread.
class ComposerDictation final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTranscribeSeconds = 30;

    // `neighbours` outlive the dictation.
    ComposerDictation(ChatModel& model, ChatState& state, ComposerDictationNeighbours& neighbours,
                      QObject* parent = nullptr);

    // The product's recorder, made on first use; none when none can be made.
    [[nodiscard]] VoiceRecorder* recorder(const QUuid& productID);
    [[nodiscard]] VoiceRecorder::Phase phase(const QUuid& productID) const;

    void toggle(const QUuid& productID);
    void start(const QUuid& productID);
    void stop(const QUuid& productID);

    // The two-letter code the transcription is asked for.
    [[nodiscard]] static QString language(const AppSettings& settings);
    // The level bar's filled width on its 44-point track.
    [[nodiscard]] static double levelWidth(double level);

signals:
    // The product's recorder changed phase, level or time.
    void changed(const QUuid& productID);

private:
    void transcribed(const QUuid& productID, const QUuid& key, const VoiceRecorder::Recording& recording,
                     const std::optional<QString>& text);
    void notice(const QString& text, bool error);

    ChatModelPointer m_model;
    QPointer<ChatState> m_state;

    ComposerDictationNeighbours& m_neighbours;
    QHash<QUuid, VoiceRecorder*> m_recorders;
};

} // namespace orvane
