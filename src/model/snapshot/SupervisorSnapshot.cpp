#include "model/snapshot/SupervisorSnapshot.h"

#include "base/FilePaths.h"

#include <algorithm>
#include <optional>

namespace orvane {

SupervisorSnapshot SupervisorSnapshot::empty(const QDateTime& now)
{
    SupervisorSnapshot snapshot;
    snapshot.takenAt = now;
    return snapshot;
}

bool SupervisorSnapshot::sameReading(const SupervisorSnapshot& other) const
{
    return instancesWhole == other.instancesWhole && corvathaneModeActive == other.corvathaneModeActive
           && capacity == other.capacity && queue == other.queue && instances == other.instances;
}

namespace listorder {

namespace {

// True when a is strictly later than b; a missing time is earlier than any present one.
bool later(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (!a)
        return false;
    if (!b)
        return true;
    return *a > *b;
}

// Reads one code point at i and moves i past it. A lone surrogate stands for itself.
char32_t nextCodePoint(QStringView text, qsizetype& i)
{
    const char16_t unit = text[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(unit) && i < text.size() && QChar::isLowSurrogate(text[i].unicode())) {
        const char16_t low = text[i].unicode();
        ++i;
        return QChar::surrogateToUcs4(unit, low);
    }
    return unit;
}

} // namespace

void instances(std::vector<SupervisorInstance>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const SupervisorInstance& a, const SupervisorInstance& b) {
        return later(a.startedAt, b.startedAt);
    });
}

void queueFinished(std::vector<QueueDoneEntry>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QueueDoneEntry& a, const QueueDoneEntry& b) {
        return later(a.finishedAt, b.finishedAt);
    });
}

void finishedDispatches(std::vector<DispatchRecord>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const DispatchRecord& a, const DispatchRecord& b) {
        return later(b.finishedAt, a.finishedAt);
    });
}

void reviewArtifacts(std::vector<CodexReviewArtifact>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const CodexReviewArtifact& a, const CodexReviewArtifact& b) { return a.at < b.at; });
}

bool fileNameBefore(QStringView pathA, QStringView pathB)
{
    const QString a = FilePaths::lastComponent(pathA);
    const QString b = FilePaths::lastComponent(pathB);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = nextCodePoint(a, i);
        const char32_t y = nextCodePoint(b, j);
        if (x != y)
            return x < y;
    }
    return i == a.size() && j < b.size();
}

void fileNames(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return fileNameBefore(a, b); });
}

void fileNames(std::vector<QString>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return fileNameBefore(a, b); });
}

void pendingEntries(std::vector<QueuePendingEntry>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QueuePendingEntry& a, const QueuePendingEntry& b) {
        return fileNameBefore(a.dirName, b.dirName);
    });
}

} // namespace listorder

} // namespace orvane
