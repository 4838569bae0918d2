/*
 * Picks a supported locale for a language code, runs a recogniser against a deadline, and
 * implements one with two external programs. gst-launch-1.0 decodes a private copy of the
 * recording into a WAV file, and pocketsphinx_continuous then prints the words it hears. The
 * process, the temporary folder and the callback describe the one run in progress: finish() clears
 * them and answers, cancel() clears them without answering. Handlers compare their own process
 * with the current one, so signals from an earlier run are ignored.
 */
#include "media/SystemRecogniser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

namespace orvane::media {

namespace {

// A lower-case language and an upper-case region; the region is empty when the identifier has only
// one part.
struct RecogniserLocaleParts {
    QString language;
    QString region;
};

// Both separators are accepted and the last part is taken as the region: "zh_Hans_CN" gives "zh"
// and "CN", a lone "de" gives no region.
RecogniserLocaleParts recogniserSplit(const QString& identifier)
{
    QString normal = identifier;
    normal.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList parts = normal.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    RecogniserLocaleParts out;
    if (!parts.isEmpty())
        out.language = parts.first().toLower();
    if (parts.size() > 1)
        out.region = parts.last().toUpper();
    return out;
}

} // namespace

// An exact match wins, then the first locale with the language and the current region, then the
// first with the language alone. For "de" with "de_AT" and "de_DE" supported, region "DE" gives
// "de_DE" and region "FR" gives "de_AT".
std::optional<QString> recogniserLocale(const QString& code, const QStringList& supported, const QString& currentRegion)
{
    QString wanted = recogniserSplit(code).language;
    if (wanted.isEmpty())
        wanted = code.left(2).toLower();
    std::optional<QString> regional;
    std::optional<QString> any;
    for (const QString& locale : supported) {
        QString hyphen = locale;
        hyphen.replace(QLatin1Char('_'), QLatin1Char('-'));
        // The code is compared as given: "de-CH" finds "de_CH" here, while "de_CH" goes on to the
        // comparison by language and region.
        if (hyphen == code)
            return locale;
        const RecogniserLocaleParts parts = recogniserSplit(locale);
        if (parts.language != wanted)
            continue;
        if (!regional && parts.region == currentRegion.toUpper())
            regional = locale;
        if (!any)
            any = locale;
    }
    return regional ? regional : any;
}

void recogniseWithSystem(SystemRecogniser& recogniser, const QString& file, const QString& languageCode,
                         double timeoutSeconds, const QString& currentRegion, QObject* context,
                         std::function<void(std::optional<QString>)> done)
{
    const std::optional<QString> locale = recogniserLocale(languageCode, recogniser.supportedLocales(), currentRegion);
    // This answer comes within the call, so callers must be ready for done to run before this
    // function returns.
    if (!locale || !recogniser.isAvailable()) {
        done(std::nullopt);
        return;
    }
    // Shared by the answer and the time-out: whichever comes first answers.
    auto answered = std::make_shared<bool>(false);
    // Owned by the context; gone once either side answered.
    QPointer<QTimer> timer = new QTimer(context);
    timer->setSingleShot(true);
    // The timer's handler uses this plain pointer, so the recogniser must live at least as long as
    // the context.
    SystemRecogniser* target = &recogniser;
    QObject::connect(timer.data(), &QTimer::timeout, context, [answered, done, target, timer] {
        if (timer)
            timer->deleteLater();
        if (*answered)
            return;
        *answered = true;
        done(std::nullopt);
        // Unlike the Whisper step, a recogniser that missed its deadline is stopped, which ends
        // its process and drops its callback.
        target->cancel();
    });
    timer->start(static_cast<int>(timeoutSeconds * 1000));
    recogniser.recognise(file, *locale, [answered, done, timer](std::optional<QString> text) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        if (*answered)
            return;
        *answered = true;
        // Surrounding space is removed, and text that is blank after that counts as no answer, so
        // the caller can try another way.
        if (text) {
            const QString trimmed = text->trimmed();
            text = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        }
        done(text);
    });
}

PocketSphinxRecogniser::PocketSphinxRecogniser(QString modelFolder, QObject* parent)
    : QObject(parent)
    , m_model(std::move(modelFolder))
{
}

// A run still in progress ends without its callback being called.
PocketSphinxRecogniser::~PocketSphinxRecogniser()
{
    m_done = nullptr;
    cancel();
}

// Nothing is cached, so programs or model files that are added or removed count from the next call
// on.
bool PocketSphinxRecogniser::isAvailable() const
{
    const QDir model(m_model);
    return !QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty()
        && QFileInfo(model.filePath(QStringLiteral("en-us"))).isDir()
        && QFileInfo(model.filePath(QStringLiteral("en-us.lm.bin"))).isFile()
        && QFileInfo(model.filePath(QStringLiteral("cmudict-en-us.dict"))).isFile();
}

// All state is cleared before the callback runs, so the callback may start a new recognise()
// without this run disturbing it. Dropping the folder object also deletes the copy and the decoded
// file.
void PocketSphinxRecogniser::finish(std::optional<QString> text)
{
    m_work.reset();
    if (m_process)
        m_process->deleteLater();
    m_process = nullptr;
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(text));
}

void PocketSphinxRecogniser::recognise(const QString& file, const QString&,
                                       std::function<void(std::optional<QString>)> done)
{
    // An earlier run is dropped unanswered. The locale argument goes unused, since the model names
    // are fixed to en-us.
    cancel();
    m_done = std::move(done);
    m_work = std::make_unique<QTemporaryDir>();
    if (!m_work->isValid() || !QFileInfo(file).isFile()) {
        // Answering on a later turn keeps done from running inside this call.
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
        return;
    }
    // The decoder reads a pipeline description, so it is handed a copy under a name of our
    // own, never a path someone else chose.
    const QString input = m_work->filePath(QStringLiteral("recording"));
    if (!QFile::copy(file, input)) {
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
        return;
    }
    const QString pcm = m_work->filePath(QStringLiteral("speech.wav"));
    auto* decode = new QProcess(this);
    m_process = decode;
    decode->setProcessChannelMode(QProcess::MergedChannels);
    connect(decode, &QProcess::finished, this, [this, decode, pcm](int code, QProcess::ExitStatus status) {
        if (decode != m_process)
            return;
        // finish() deletes only the current process, and the next program is about to take that
        // place, so the decoder is disposed of here.
        decode->deleteLater();
        // A clean exit alone is not enough; the decoded file must be there as well.
        if (status != QProcess::NormalExit || code != 0 || !QFileInfo(pcm).isFile()) {
            m_process = nullptr;
            finish(std::nullopt);
            return;
        }
        const QDir model(m_model);
        auto* sphinx = new QProcess(this);
        // From here on cancel() and finish() act on the second program.
        m_process = sphinx;
        sphinx->setStandardErrorFile(QProcess::nullDevice());
        connect(sphinx, &QProcess::finished, this, [this, sphinx](int exit, QProcess::ExitStatus how) {
            if (sphinx != m_process)
                return;
            // One line per utterance; only the words matter.
            const QByteArray out = sphinx->readAllStandardOutput().left(1 << 20);
            if (how != QProcess::NormalExit || exit != 0) {
                finish(std::nullopt);
                return;
            }
            // The lines "hello", "" and " world" become "hello world". Output without words
            // becomes an empty string, which recogniseWithSystem() turns into none.
            QStringList lines;
            for (const QByteArray& line : out.split('\n'))
                if (const QString text = QString::fromUtf8(line).trimmed(); !text.isEmpty())
                    lines.append(text);
            finish(lines.join(QLatin1Char(' ')));
        });
        // A program that fails to start emits no finished signal, so the answer has to come from
        // here. A crash is followed by finished and is handled there.
        connect(sphinx, &QProcess::errorOccurred, this, [this, sphinx](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart && sphinx == m_process)
                finish(std::nullopt);
        });
        sphinx->start(QStringLiteral("pocketsphinx_continuous"),
                      {QStringLiteral("-infile"), pcm, QStringLiteral("-logfn"), QProcess::nullDevice(),
                       QStringLiteral("-hmm"), model.filePath(QStringLiteral("en-us")), QStringLiteral("-lm"),
                       model.filePath(QStringLiteral("en-us.lm.bin")), QStringLiteral("-dict"),
                       model.filePath(QStringLiteral("cmudict-en-us.dict"))});
    });
    connect(decode, &QProcess::errorOccurred, this, [this, decode](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && decode == m_process)
            finish(std::nullopt);
    });
    // The arguments go to the program without a shell, so each "!" arrives as the sign that links
    // two pipeline elements.
    decode->start(QStringLiteral("gst-launch-1.0"),
                  {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + input,
                   QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("!"),
                   QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("audioresample"),
                   QStringLiteral("!"), QStringLiteral("audio/x-raw,rate=16000,channels=1,format=S16LE"),
                   QStringLiteral("!"), QStringLiteral("wavenc"), QStringLiteral("!"), QStringLiteral("filesink"),
                   QStringLiteral("location=") + pcm});
}

void PocketSphinxRecogniser::cancel()
{
    if (QProcess* running = m_process) {
        // waitForFinished() can deliver the finished signal while it waits. Clearing the pointer
        // and disconnecting first keeps the handlers from treating the killed process as a result.
        m_process = nullptr;
        running->disconnect(this);
        running->kill();
        // Blocks for up to two seconds, so that the process has normally ended before its folder
        // is removed below.
        running->waitForFinished(2000);
        running->deleteLater();
    }
    m_work.reset();
    m_done = nullptr;
}

} // namespace orvane::media
