#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace orvane::media {

// What a model is loaded with.
struct WhisperEngineConfig {
    QString variant;
    QString downloadBase;
    // The complete model's folder; none: the engine downloads the variant first.
    std::optional<QString> modelFolder;
    QString tokenizerFolder;
    // Fetch the variant first: over https into a temporary file of the download base, which
    // becomes the model only through WhisperModels::acceptDownload with the engine's pin.
    bool download = false;
    bool verbose = false;
    bool prewarm = false;
    bool loadAtOnce = true;
};

// The decoding options of every transcription.
struct WhisperDecoding {
    QString language;
    bool translate = false;
    double temperature = 0.0;
    double temperatureIncrement = 0.2;
    int temperatureFallbackCount = 5;
    int sampleLength = 224;
    int topK = 5;
    bool usePrefillPrompt = true;
    bool detectLanguage = false;
    bool skipSpecialTokens = true;
    bool withoutTimestamps = true;
    bool wordTimestamps = false;
    double windowClipTime = 1.0;
    bool suppressBlank = false;
    double compressionRatioThreshold = 2.4;
    double logProbThreshold = -1.0;
    double firstTokenLogProbThreshold = -1.5;
    double noSpeechThreshold = 0.6;
    int concurrentWorkers = 4;
    bool chunkByVoiceActivity = true;
};

// A loaded model. Called from one worker thread at a time: the transcriber never runs two
// transcriptions on one instance together.
class WhisperInstance {
public:
    virtual ~WhisperInstance() = default;
    // The texts of the results in order, or an error's description.
    [[nodiscard]] virtual std::variant<QStringList, QString> transcribe(const QString& path,
                                                                       const WhisperDecoding& options) = 0;
};

// Makes instances; blocking, called off the GUI thread.
class WhisperEngine {
public:
    virtual ~WhisperEngine() = default;
    // Whether this engine can load anything at all; one that cannot is not asked to fetch.
    [[nodiscard]] virtual bool available() const { return true; }
    [[nodiscard]] virtual std::variant<std::shared_ptr<WhisperInstance>, QString>
    create(const WhisperEngineConfig& config) = 0;
};

// This system has no Whisper engine packaged: every load fails, so dictation goes to the
// system recogniser.
class UnavailableWhisperEngine final : public WhisperEngine {
public:
    [[nodiscard]] bool available() const override { return false; }
    std::variant<std::shared_ptr<WhisperInstance>, QString> create(const WhisperEngineConfig&) override
    {
        return QStringLiteral("no Whisper engine is installed on this system");
    }
};

} // namespace orvane::media
