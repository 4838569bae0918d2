#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::media {

// The system's speech recogniser, asked for one recording file. GUI thread; the answer
// comes exactly once, on the GUI thread.
class SystemRecogniser {
public:
    virtual ~SystemRecogniser() = default;
    // Locales the recogniser understands, "en-US" form.
    [[nodiscard]] virtual QStringList supportedLocales() const = 0;
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // Starts recognising; the text said (trimmed, never empty) or none. `cancel` ends it early.
    virtual void recognise(const QString& file, const QString& locale,
                           std::function<void(std::optional<QString>)> done) = 0;
    virtual void cancel() = 0;
};

// The supported locale for a language code: the exact one ("_" read as "-"), else the
// language in the user's region, else the language in any region; none when the language
// is not supported.
[[nodiscard]] std::optional<QString> recogniserLocale(const QString& code, const QStringList& supported,
                                                      const QString& currentRegion);

// Recognises with a time-out: answers once, whichever of the recogniser and the time-out
// comes first, and cancels the recogniser when the time-out wins. Unsupported language,
// an unavailable recogniser or an error: none, without waiting.
void recogniseWithSystem(SystemRecogniser& recogniser, const QString& file, const QString& languageCode,
                         double timeoutSeconds, const QString& currentRegion, QObject* context,
                         std::function<void(std::optional<QString>)> done);

// Debian's PocketSphinx with its US English model: the recording is decoded to 16 kHz mono
// PCM by GStreamer, then read by the recogniser, each a child process with its arguments as
// a vector. English only.
class PocketSphinxRecogniser final : public QObject, public SystemRecogniser {
    Q_OBJECT
public:
    explicit PocketSphinxRecogniser(QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us"),
                                    QObject* parent = nullptr);
    ~PocketSphinxRecogniser() override;

    [[nodiscard]] QStringList supportedLocales() const override { return {QStringLiteral("en-US")}; }
    [[nodiscard]] bool isAvailable() const override;
    void recognise(const QString& file, const QString& locale,
                   std::function<void(std::optional<QString>)> done) override;
    void cancel() override;

private:
    void finish(std::optional<QString> text);

    QString m_model;
    std::unique_ptr<QTemporaryDir> m_work;
    QPointer<QProcess> m_process;
    std::function<void(std::optional<QString>)> m_done;
};

} // namespace orvane::media
