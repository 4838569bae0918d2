/*
 * Answers a request from the kept texts, else joins a running job with the same key, else starts
 * one. The end of a job feeds both sides: its waiters get the outcome, and a text is kept for
 * repeats.
 */
#include "phonelink/endpoint/LinkTranscriptions.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

namespace orvane {

LinkTranscriptions::LinkTranscriptions(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

void LinkTranscriptions::transcribe(const QString& key, const std::optional<QString>& file, const QString& language,
                                    const Transcriber& transcriber, Done done)
{
    // Comes before the lookup, so an expired text is not served.
    prune();
    const auto forget = [&file] {
        if (file)
            QFile::remove(*file);
    };
    if (const auto found = m_answered.constFind(key); found != m_answered.constEnd()) {
        forget();
        done(Outcome{Outcome::Kind::Text, found->text});
        return;
    }
    if (const auto job = m_running.constFind(key); job != m_running.constEnd()) {
        forget();
        (*job)->push_back(std::move(done));
        return;
    }
    if (!file || !transcriber) {
        forget();
        done(std::nullopt);
        return;
    }
    auto waiters = std::make_shared<std::vector<Done>>();
    waiters->push_back(std::move(done));
    // Registered before the transcriber is called, so one that answers at once still finds the
    // entry to remove.
    m_running.insert(key, waiters);
    const QPointer<LinkTranscriptions> self(this);
    // The callback owns the path and the waiters, so the recording is deleted and the callers are
    // answered even when this object is gone.
    transcriber(*file, language, [self, key, path = *file, waiters](Outcome outcome) {
        QFile::remove(path);
        if (self) {
            // Removed before the waiters run, so one that asks for the same key again does not
            // grow the list being walked.
            self->m_running.remove(key);
            // Other outcomes are not kept, so a later request with a recording can start a new
            // job.
            if (outcome.kind == Outcome::Kind::Text) {
                self->m_answered.insert(key, Kept{outcome.text, timeNow(self->m_clock)});
                self->prune();
            }
        }
        for (const Done& waiter : *waiters)
            waiter(outcome);
    });
}

void LinkTranscriptions::prune()
{
    const QDateTime now = timeNow(m_clock);
    for (auto it = m_answered.begin(); it != m_answered.end();) {
        // A text exactly 1800 seconds old is already dropped.
        if (it->at.secsTo(now) >= kKeepSeconds)
            it = m_answered.erase(it);
        else
            ++it;
    }
    while (m_answered.size() > kLimit) {
        auto oldest = std::min_element(m_answered.begin(), m_answered.end(),
                                       [](const Kept& a, const Kept& b) { return a.at < b.at; });
        m_answered.erase(oldest);
    }
}

} // namespace orvane
