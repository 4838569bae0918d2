#pragma once

#include "media/SystemRecogniser.h"
#include "media/WhisperTranscriber.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane::media {

// The note shown while a model is prepared or fetched; none without progress.
[[nodiscard]] std::optional<QString> dictationProgressNote(const std::optional<ModelProgress>& progress);

// What the recording's transcription shows on its recorder.
struct DictationPhases {
    // Transcribing, with the note when there is one.
    std::function<void(std::optional<QString>)> transcribing;
    std::function<void()> idle;
};

// One recording into text: with an installed model Whisper, then the system recogniser, then
// Whisper again; without one the system recogniser first, then Whisper with its download.
// Every step is bounded by the time-out; a model still downloading goes on in the
// background without holding the recorder. Answers once, on the GUI thread.
void transcribeRecording(WhisperTranscriber& whisper, SystemRecogniser& system, const QString& file,
                         const QString& languageCode, double timeoutSeconds, QObject* context, DictationPhases phases,
                         std::function<void(std::optional<QString>)> done);

} // namespace orvane::media
