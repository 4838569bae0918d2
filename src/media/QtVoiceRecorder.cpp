/*
 * Drives a recording through idle, recording and transcribing. start() sets up a capture session
 * and, beside it, a meter source on the same device. stop() ends both and returns to idle but
 * keeps the recorder object, because transcribe() uses it to wait for the finished file and to
 * learn where it was written. Phase, note, level and elapsed time are state to be read, and the
 * changed signal tells when to read it again.
 */
#include "media/QtVoiceRecorder.h"

#include "media/DictationOrder.h"
#include "media/InputMeter.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace orvane {

// The transcriber is not owned; the QPointer lets transcribe() notice when it has been destroyed.
QtVoiceRecorder::QtVoiceRecorder(QString folder, std::unique_ptr<media::SystemRecogniser> recogniser,
                                 media::WhisperTranscriber* whisper, QObject* parent)
    : VoiceRecorder(parent)
    , m_folder(std::move(folder))
    , m_recogniser(recogniser ? std::move(recogniser) : std::make_unique<media::PocketSphinxRecogniser>())
    , m_whisper(whisper ? whisper : &media::WhisperTranscriber::shared())
{
}

QtVoiceRecorder::~QtVoiceRecorder()
{
    // The microphone is released with the recorder.
    if (m_recorder)
        m_recorder->stop();
    if (m_meterSource)
        m_meterSource->stop();
}

// Leaving out the note clears the previous one, so a note about a model does not outlast its
// phase.
void QtVoiceRecorder::setPhase(Phase phase, std::optional<QString> note)
{
    if (m_phase == phase && m_note == note)
        return;
    m_phase = phase;
    m_note = std::move(note);
    emit changed();
}

double QtVoiceRecorder::elapsed() const
{
    // Once transcribe() has released the recorder, the length saved by stop() stands in. The
    // recorder counts in milliseconds.
    return m_recorder ? static_cast<double>(m_recorder->duration()) / 1000.0 : m_lastElapsed;
}

void QtVoiceRecorder::startMeter(const QAudioDevice& device)
{
    m_lastElapsed = 0;
    QAudioFormat format;
    // The sample format must stay Int16, because averagePower() reads the bytes as 16-bit samples.
    // It is independent of the recorder's own settings below.
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_meterSource = std::make_unique<QAudioSource>(device, format);
    // The returned device belongs to the source, so stopMeter() clears this pointer when it
    // destroys the source.
    m_meterInput = m_meterSource->start();
    if (m_meterInput)
        connect(m_meterInput, &QIODevice::readyRead, this, [this] {
            // Only the last tick's worth is kept.
            m_meterSamples += m_meterInput->readAll();
            // Each tick empties the buffer, which normally holds about 1600 bytes: 50 ms at 32000
            // bytes per second. If ticks are held up, the limit keeps the newest two seconds or
            // so.
            if (m_meterSamples.size() > 64 * 1024)
                m_meterSamples = m_meterSamples.right(64 * 1024);
        });
    // The timer is made once and reused by later recordings, so its signal is connected only once.
    if (!m_meterTimer) {
        m_meterTimer = new QTimer(this);
        m_meterTimer->setInterval(50);
        connect(m_meterTimer, &QTimer::timeout, this, &QtVoiceRecorder::meterTick);
    }
    m_meterTimer->start();
}

void QtVoiceRecorder::meterTick()
{
    if (!m_recorder || m_phase != Phase::Recording)
        return;
    const auto power = media::InputMeter::averagePower(m_meterSamples);
    m_meterSamples.clear();
    bool moved = false;
    // When no samples arrived since the last tick, the level stays as it was instead of dropping
    // to zero.
    if (power) {
        const double level = media::InputMeter::level(*power);
        moved = level != m_level;
        m_level = level;
    }
    if (moved)
        emit changed();
}

void QtVoiceRecorder::stopMeter()
{
    if (m_meterTimer)
        m_meterTimer->stop();
    if (m_meterSource)
        m_meterSource->stop();
    m_meterSource.reset();
    m_meterInput = nullptr;
    m_meterSamples.clear();
    if (m_level != 0) {
        m_level = 0;
        emit changed();
    }
}

// On every path done is called before start() returns.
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
    // The random name keeps a new recording from overwriting an earlier one in the folder.
    m_file = QDir(m_folder).filePath(QStringLiteral("dictation-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".m4a"));
    // This also replaces a session left over from a recording that was stopped but never
    // transcribed.
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = std::make_unique<QAudioInput>(device);
    m_recorder = std::make_unique<QMediaRecorder>();
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setAudioSampleRate(44100);
    m_recorder->setAudioChannelCount(1);
    m_recorder->setQuality(QMediaRecorder::HighQuality);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(m_file));
    connect(m_recorder.get(), &QMediaRecorder::durationChanged, this, &VoiceRecorder::changed);
    m_recorder->record();
    if (m_recorder->error() != QMediaRecorder::NoError) {
        // The message is copied before the recorder that holds it is destroyed. The phase has not
        // left idle yet, so another start can follow.
        const QString message = m_recorder->errorString();
        m_recorder.reset();
        m_input.reset();
        m_session.reset();
        done({Start::Kind::Failed, message.isEmpty() ? QStringLiteral("the recorder refused to start") : message});
        return;
    }
    setPhase(Phase::Recording);
    startMeter(device);
    done({Start::Kind::Started, {}});
}

std::optional<VoiceRecorder::Recording> QtVoiceRecorder::stop()
{
    if (m_phase != Phase::Recording || !m_recorder)
        return std::nullopt;
    // The returned length is at least 0.1 seconds, while the saved one below stays as measured.
    const double seconds = std::max(elapsed(), 0.1);
    m_lastElapsed = elapsed();
    // The recorder may still be writing when this returns; transcribe() waits for its stopped
    // state before the file is used.
    m_recorder->stop();
    stopMeter();
    setPhase(Phase::Idle);
    return Recording{m_file, seconds};
}

void QtVoiceRecorder::transcribe(const QString& file, const QString& language, int timeoutSeconds,
                                 std::function<void(std::optional<QString>)> done)
{
    // Leaving idle at once makes start() refuse, so the recorder cannot be replaced while its file
    // is being finished.
    setPhase(Phase::Transcribing);
    // The file is complete once the recorder has stopped.
    auto begin = [this, file, language, timeoutSeconds, done] {
        // The back end may add an extension of its own; the recording keeps its given name.
        const QString actual = m_recorder ? m_recorder->actualLocation().toLocalFile() : QString();
        // The rename happens only while the given name is free, so an existing file is not
        // touched.
        if (!actual.isEmpty() && actual != file && QFileInfo(actual).isFile() && !QFileInfo::exists(file))
            QFile::rename(actual, file);
        // The actual location had to be read before this point. The session goes first, ahead of
        // the input and recorder it refers to.
        m_session.reset();
        m_input.reset();
        m_recorder.reset();
        if (!m_whisper) {
            setPhase(Phase::Idle);
            done(std::nullopt);
            return;
        }
        // The callbacks can outlive this object. The phase is then left alone, but done is still
        // called.
        QPointer<QtVoiceRecorder> self(this);
        media::DictationPhases phases{
            [self](std::optional<QString> note) {
                if (self)
                    self->setPhase(Phase::Transcribing, std::move(note));
            },
            [self] {
                if (self)
                    self->setPhase(Phase::Idle);
            }};
        media::transcribeRecording(*m_whisper, *m_recogniser, file, language, timeoutSeconds, this, phases,
                                   [self, done](std::optional<QString> text) {
                                       // The last step has usually gone idle already, and
                                       // setPhase() then emits nothing.
                                       if (self)
                                           self->setPhase(Phase::Idle);
                                       done(std::move(text));
                                   });
    };
    // Without a recorder, as in a second attempt at the same file, there is nothing to wait for.
    // The work still starts on a later turn, so done is not called from within transcribe().
    if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState) {
        QTimer::singleShot(0, this, begin);
        return;
    }
    // Once: when the recorder has stopped, failed, or not stopped within the time-out (a
    // stuck back end must not hold the recorder in transcribing for good).
    auto once = std::make_shared<bool>(false);
    auto beginOnce = [this, begin, once] {
        if (*once)
            return;
        *once = true;
        // begin destroys the recorder, which must not happen inside one of that recorder's own
        // signals, hence the later turn.
        QTimer::singleShot(0, this, begin);
    };
    connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, this, [beginOnce](QMediaRecorder::RecorderState s) {
        if (s == QMediaRecorder::StoppedState)
            beginOnce();
    });
    connect(m_recorder.get(), &QMediaRecorder::errorOccurred, this, beginOnce);
    // This wait comes on top of the time-outs of the transcription steps and lasts at least one
    // second, even for a time-out of 0. The timer also fires after a normal stop, and the flag
    // then makes it do nothing.
    QTimer::singleShot(std::max(timeoutSeconds, 1) * 1000, this, beginOnce);
}

} // namespace orvane
