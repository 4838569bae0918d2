#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace orvane::media {

// Which on-device Whisper model dictation uses and where it lies. A variant folder holds the
// engine's one weights file. Downloading is the engine's work; what it fetched becomes the
// weights file only through acceptDownload, after its size and digest were checked against the
// engine's pinned ones, so a present weights file is a whole one. Every function only reads,
// creates and moves files and folders, never throws and may run on any thread.
namespace WhisperModels {

struct Choice {
    QString variant;
    // The variant's folder when a complete model was found; none: it must be downloaded.
    std::optional<QString> folder;

    friend bool operator==(const Choice&, const Choice&) = default;
};

// The weights file inside a variant folder.
inline constexpr auto kWeightsFile = "ggml-model.bin";
inline constexpr auto kFirstChoice = "openai_whisper-large-v3-v20240930_626MB";

[[nodiscard]] const QStringList& preferredVariants();

// Application data + "Orvane/whisper".
[[nodiscard]] QString downloadBase();
// The engine's model repository below a download base.
[[nodiscard]] QString repositoryFolder(const QString& base = downloadBase());
// The engine's former download folder in the user's Documents.
[[nodiscard]] QString oldDownloadBase();

// The weights file is a regular, non-empty file (a link does not count).
[[nodiscard]] bool isComplete(const QString& variantFolder);
[[nodiscard]] QStringList installedVariants(const std::optional<QString>& repository = std::nullopt);
[[nodiscard]] bool isMultilingual(const QString& variant);
[[nodiscard]] QStringList candidates(const std::set<QString>& installed, bool english);
[[nodiscard]] Choice choice(const QString& languageCode, const std::optional<QString>& repository = std::nullopt);
[[nodiscard]] inline bool isInstalled(const Choice& c) { return c.folder.has_value(); }

// Moves at most one complete model (and its tokenizers) from the old download base into an
// empty store. Quiet on every failure.
void migrateOldDownloads(const std::optional<QString>& oldBase = std::nullopt,
                         const std::optional<QString>& newBase = std::nullopt);

// Moves a variant folder that failed to load aside under a dot name, which no listing takes,
// so the next choice downloads it again. Returns whether it was moved.
bool quarantine(const QString& variantFolder);

// What a variant's weights file must be, as the engine pins it.
struct WeightsPin {
    qint64 size = 0;
    // Lower-case hexadecimal SHA-256.
    QByteArray sha256;
};

// Installs a fetched file as the variant folder's weights file when it is a regular file
// (not a link) of the pinned size and digest: one rename, so no reader ever sees a part of
// it. A file that fails is deleted and a model already there is left as it was. Returns none
// on success, else why it was refused. Blocking: reads the whole file.
[[nodiscard]] std::optional<QString> acceptDownload(const QString& fetchedFile, const QString& variantFolder,
                                                    const WeightsPin& pin);

} // namespace WhisperModels

} // namespace orvane::media
