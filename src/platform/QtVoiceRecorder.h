#pragma once

#include "platform/VoiceRecorder.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

namespace orvane {

// Records the default microphone through Qt Multimedia into a folder of the state folder
// (never a temporary folder: a recording that cannot be understood is kept). No speech
// engine is packaged for this system, so transcription gives nothing and the composer keeps
// the recording as audio. A missing input device counts as refused access.
class QtVoiceRecorder final : public VoiceRecorder {
    Q_OBJECT
public:
    explicit QtVoiceRecorder(QString folder, QObject* parent = nullptr);
    ~QtVoiceRecorder() override;

    [[nodiscard]] Phase phase() const override { return m_phase; }
    [[nodiscard]] double elapsed() const override;

    void start(std::function<void(Start)> done) override;
    std::optional<Recording> stop() override;
    void transcribe(const QString& file, const QString& language, int timeoutSeconds,
                    std::function<void(std::optional<QString>)> done) override;

private:
    void setPhase(Phase phase);

    QString m_folder;
    Phase m_phase = Phase::Idle;
    QString m_file;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
};

} // namespace orvane
