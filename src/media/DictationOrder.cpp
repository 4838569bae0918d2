/*
 * Turns one recording into text through a chain of callbacks, where each step either answers done
 * or starts the next one. The steps are built back to front, since each lambda captures the one
 * that follows it. The phases go to transcribing before a step and to idle after its answer, so a
 * longer run passes through idle in between. Each step gets the full time-out: three steps at 30
 * seconds can take about 90.
 */
#include "media/DictationOrder.h"

#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace orvane::media {

namespace {

// Whisper with a deadline: the first of the answer and the deadline counts.
void dictationWhisperStep(WhisperTranscriber& whisper, const QString& file, const QString& language,
                          double timeoutSeconds, QObject* context, const DictationPhases& phases,
                          std::function<void(std::optional<QString>)> done)
{
    // Both callbacks hold this flag and set it before they call done, so the later one returns
    // without answering a second time.
    auto answered = std::make_shared<bool>(false);
    // Owned by the context; gone once either side answered.
    QPointer<QTimer> timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer.data(), &QTimer::timeout, context, [answered, done, timer] {
        if (timer)
            timer->deleteLater();
        if (*answered)
            return;
        *answered = true;
        // The transcriber is not told to stop. Whatever it answers later finds the flag set and is
        // dropped.
        done(std::nullopt);
    });
    timer->start(static_cast<int>(timeoutSeconds * 1000));
    QPointer<QObject> guard(context);
    auto setNote = phases.transcribing;
    whisper.transcribe(
        file, language,
        [answered, guard, setNote](std::optional<ModelProgress> progress) {
            // A late note would put the recorder back into transcribing after the step had ended,
            // so progress after the answer or after the context's end is ignored.
            if (!*answered && guard && setNote)
                setNote(dictationProgressNote(progress));
        },
        [answered, done, timer](std::optional<QString> text) {
            // The timer is a child of the context and may have been destroyed with it, in which
            // case the QPointer is null.
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
            if (*answered)
                return;
            *answered = true;
            done(std::move(text));
        });
}

} // namespace

std::optional<QString> dictationProgressNote(const std::optional<ModelProgress>& progress)
{
    if (!progress)
        return std::nullopt;
    return progress->onDisk ? uiText("Preparing the dictation model")
                            : uiText("Fetching the dictation model — once only");
}

void transcribeRecording(WhisperTranscriber& whisper, SystemRecogniser& system, const QString& file,
                         const QString& languageCode, double timeoutSeconds, QObject* context, DictationPhases phases,
                         std::function<void(std::optional<QString>)> done)
{
    QPointer<QObject> guard(context);
    QPointer<WhisperTranscriber> whisperGuard(&whisper);
    auto whisperLast = [guard, whisperGuard, file, languageCode, timeoutSeconds, phases, done] {
        // This may run long after transcribeRecording() returned, so the context and the
        // transcriber are tested again; done is still answered, without text.
        if (!guard || !whisperGuard) {
            done(std::nullopt);
            return;
        }
        phases.transcribing(std::nullopt);
        dictationWhisperStep(*whisperGuard, file, languageCode, timeoutSeconds, guard, phases,
                             [phases, done](std::optional<QString> text) {
                                 phases.idle();
                                 done(std::move(text));
                             });
    };
    // The recogniser is captured by reference, so it must live at least as long as the context.
    auto systemStep = [guard, &system, file, languageCode, timeoutSeconds, phases, done, whisperLast] {
        if (!guard) {
            done(std::nullopt);
            return;
        }
        phases.transcribing(std::nullopt);
        // Without a fitting locale or an available recogniser this answers within the call, and
        // the chain moves on to Whisper without waiting for the time-out.
        recogniseWithSystem(system, file, languageCode, timeoutSeconds, QLocale().territoryToCode(QLocale().territory()),
                            guard, [phases, done, whisperLast](std::optional<QString> text) {
                                phases.idle();
                                // Blank text has already become none in recogniseWithSystem(), so
                                // it leads on to Whisper as well.
                                if (text) {
                                    done(std::move(text));
                                    return;
                                }
                                whisperLast();
                            });
    };
    if (!WhisperModels::isInstalled(whisper.choice(languageCode))) {
        systemStep();
        return;
    }
    phases.transcribing(std::nullopt);
    dictationWhisperStep(whisper, file, languageCode, timeoutSeconds, context, phases,
                         [phases, done, systemStep](std::optional<QString> text) {
                             phases.idle();
                             if (text) {
                                 done(std::move(text));
                                 return;
                             }
                             systemStep();
                         });
}

} // namespace orvane::media
