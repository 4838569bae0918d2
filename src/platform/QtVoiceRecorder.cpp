/*
 * Drives one Qt capture chain (session, input, recorder) through the phases Idle, Recording, Idle,
 * Transcribing and back to Idle. start() builds the chain and reports the outcome through its
 * callback before it returns. stop() ends the recording but keeps the chain, since the recorder
 * may still be finishing the file; transcribe() waits for that and then takes the chain down.
 * Phase changes and the growing duration reach listeners through the same changed signal.
 */
#include "platform/QtVoiceRecorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QDir>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace orvane {

QtVoiceRecorder::QtVoiceRecorder(QString folder, QObject* parent)
    : VoiceRecorder(parent)
    , m_folder(std::move(folder))
{
}

QtVoiceRecorder::~QtVoiceRecorder()
{
    // The microphone is released with the recorder.
    if (m_recorder)
        m_recorder->stop();
}

void QtVoiceRecorder::setPhase(Phase phase)
{
    m_phase = phase;
    emit changed();
}

double QtVoiceRecorder::elapsed() const
{
    // Milliseconds to seconds: 2500 gives 2.5. Without a recorder, as before the first start or
    // once transcribe() has finished, it is 0.
    return m_recorder ? static_cast<double>(m_recorder->duration()) / 1000.0 : 0;
}

void QtVoiceRecorder::start(std::function<void(Start)> done)
{
    if (m_phase != Phase::Idle) {
        done({Start::Kind::NotIdle, {}});
        return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        done({Start::Kind::Refused, {}});
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        done({Start::Kind::Failed, QStringLiteral("cannot create %1").arg(m_folder)});
        return;
    }
    m_file = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav"));
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = std::make_unique<QAudioInput>(device);
    m_recorder = std::make_unique<QMediaRecorder>();
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    QMediaFormat format(QMediaFormat::Wave);
    format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
    m_recorder->setMediaFormat(format);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(m_file));
    connect(m_recorder.get(), &QMediaRecorder::durationChanged, this, &VoiceRecorder::changed);
    m_recorder->record();
    // The phase is still Idle here, so a failed start only has to drop the chain, and the next
    // start() can try again.
    if (m_recorder->error() != QMediaRecorder::NoError) {
        const QString message = m_recorder->errorString();
        m_recorder.reset();
        m_input.reset();
        m_session.reset();
        done({Start::Kind::Failed, message.isEmpty() ? QStringLiteral("the recorder refused to start") : message});
        return;
    }
    setPhase(Phase::Recording);
    done({Start::Kind::Started, {}});
}

std::optional<VoiceRecorder::Recording> QtVoiceRecorder::stop()
{
    if (m_phase != Phase::Recording || !m_recorder)
        return std::nullopt;
    // Read before the recorder is told to stop, and never below a tenth of a second: a tap of 40
    // ms is reported as 0.1.
    const double seconds = std::max(elapsed(), 0.1);
    m_recorder->stop();
    setPhase(Phase::Idle);
    return Recording{m_file, seconds};
}

void QtVoiceRecorder::transcribe(const QString&, const QString&, int, std::function<void(std::optional<QString>)> done)
{
    setPhase(Phase::Transcribing);
    // The file is complete once the recorder has stopped; then there is nothing to read it
    // with, so the answer is no text.
    auto finish = [this, done] {
        m_session.reset();
        m_input.reset();
        m_recorder.reset();
        setPhase(Phase::Idle);
        done(std::nullopt);
    };
    if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState) {
        // Even with nothing to wait for, the answer comes from the event loop, so the caller never
        // gets it inside transcribe().
        QTimer::singleShot(0, this, finish);
        return;
    }
    connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, this, [this, finish](QMediaRecorder::RecorderState s) {
        // finish destroys the recorder, which must not happen inside the recorder's own signal;
        // the zero timer puts it off until the emission is over.
        if (s == QMediaRecorder::StoppedState)
            QTimer::singleShot(0, this, finish);
    });
}

} // namespace orvane
