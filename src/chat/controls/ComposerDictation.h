#pragma once

#include "platform/VoiceRecorder.h"
#include "model/chat/Attachment.h"
#include "model/product/AppSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AppModel;
class ChatState;

// Dictation into a product's composer. The recorders live here, one per product, not in the
// composer view: a view that goes away or shows another product neither loses a recording
// nor reads another product's slot. The text lands in the draft of the chat where the
// dictation began; what cannot be made out is kept as an audio attachment. Main thread.
class ComposerDictation final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A recorder for a product; none can record when empty.
        std::function<std::unique_ptr<VoiceRecorder>()> makeRecorder;
        // Copies a file into the attachments folder; BacklogStore::importAttachment when empty.
        std::function<std::optional<Attachment>(const QString& file)> importAttachment;
        // Shows a file in the file manager.
        std::function<void(const QString& file)> reveal;
    };

    static constexpr int kTranscribeSeconds = 30;

    ComposerDictation(AppModel& model, ChatState& state, Hooks hooks, QObject* parent = nullptr);
    // This system's recorder, saving into "recordings" of the state folder, and the file
    // manager opening the recording's folder.
    [[nodiscard]] static Hooks systemHooks();

    // The product's recorder, made on first use; none without a recorder maker.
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

    QPointer<AppModel> m_model;
    QPointer<ChatState> m_state;

    Hooks m_hooks;
    QHash<QUuid, VoiceRecorder*> m_recorders;
};

} // namespace orvane
