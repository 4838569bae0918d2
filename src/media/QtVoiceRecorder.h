#pragma once

#include "media/SystemRecogniser.h"
#include "media/WhisperTranscriber.h"
#include "platform/VoiceRecorder.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAudioDevice;
class QAudioInput;
class QAudioSource;
class QIODevice;
class QTimer;
class QMediaCaptureSession;
class QMediaRecorder;

namespace orvane {

// Records the default microphone through Qt Multimedia as AAC in ".m4a" into a folder of the
// state folder (never a temporary folder: a recording that cannot be understood is kept),
// and turns a recording into text with Whisper and the system recogniser in their order. A
// missing input device counts as refused access.
class QtVoiceRecorder final : public VoiceRecorder {
    Q_OBJECT
public:
    // Without a recogniser, Debian's PocketSphinx; without a transcriber, the application's.
    explicit QtVoiceRecorder(QString folder, std::unique_ptr<media::SystemRecogniser> recogniser = nullptr,
                             media::WhisperTranscriber* whisper = nullptr, QObject* parent = nullptr);
    ~QtVoiceRecorder() override;

    [[nodiscard]] Phase phase() const override { return m_phase; }
    [[nodiscard]] std::optional<QString> note() const override { return m_note; }
    [[nodiscard]] double level() const override { return m_level; }
    [[nodiscard]] double elapsed() const override;
    [[nodiscard]] QString file() const { return m_file; }

    void start(std::function<void(Start)> done) override;
    std::optional<Recording> stop() override;
    void transcribe(const QString& file, const QString& language, int timeoutSeconds,
                    std::function<void(std::optional<QString>)> done) override;

private:
    void setPhase(Phase phase, std::optional<QString> note = std::nullopt);
    void startMeter(const QAudioDevice& device);
    void stopMeter();
    void meterTick();

    QString m_folder;
    Phase m_phase = Phase::Idle;
    std::optional<QString> m_note;
    std::unique_ptr<media::SystemRecogniser> m_recogniser;
    QPointer<media::WhisperTranscriber> m_whisper;
    QString m_file;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    // The level is read from a second reader of the same input: the recorder has no meter.
    std::unique_ptr<QAudioSource> m_meterSource;
    QIODevice* m_meterInput = nullptr;
    QByteArray m_meterSamples;
    QTimer* m_meterTimer = nullptr;
    double m_level = 0;
    double m_lastElapsed = 0;
};

} // namespace orvane
