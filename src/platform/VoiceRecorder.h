#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// Records the user's voice into a file and turns a recording into text. The composer's side
// relies only on the phases, the start outcomes, the stop result and the transcript.
// Main thread only; answers arrive on the main thread.
class VoiceRecorder : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, Recording, Transcribing };

    struct Start {
        // Refused: the microphone (device or portal) could not be had.
        enum class Kind { Started, NotIdle, Refused, Failed };
        Kind kind = Kind::Started;
        QString message;
    };
    struct Recording {
        QString file;
        double seconds = 0.1;
    };

    using QObject::QObject;

    [[nodiscard]] virtual Phase phase() const = 0;
    // What the transcription is doing, when it says.
    [[nodiscard]] virtual std::optional<QString> note() const { return std::nullopt; }
    // The input level, normally 0 to 1, and the seconds recorded so far.
    [[nodiscard]] virtual double level() const { return 0; }
    [[nodiscard]] virtual double elapsed() const { return 0; }

    virtual void start(std::function<void(Start)> done) = 0;
    // Stops and gives the recording; none when nothing was recording.
    virtual std::optional<Recording> stop() = 0;
    // The text said, or none; an empty text when nothing could be made out.
    virtual void transcribe(const QString& file, const QString& language, int timeoutSeconds,
                            std::function<void(std::optional<QString>)> done) = 0;

signals:
    void changed();
};

} // namespace orvane
