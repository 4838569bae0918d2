#pragma once

#include "model/product/ExplainProfile.h"
#include "model/product/Explanation.h"
#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace orvane {

class CoalescedWrites;

// The explanations of answers and task results, one per anchor and depth, kept across
// restarts in "explanations.json": at most the newest 300. Main thread only.
//
// Nothing read is lost: an entry that is not an explanation (no readable text or moment)
// is logged and written back as it was (it does not count towards the limit); a file that cannot be read at all is
// set aside before anything may be written over it.
class ExplanationStore final : public QObject {
    Q_OBJECT

public:
    using Entries = std::map<QString, Explanation>;

    static constexpr int kLimit = 300;

    ExplanationStore(const QString& path, CoalescedWrites& writer, QObject* parent = nullptr);
    explicit ExplanationStore(const QString& path, QObject* parent = nullptr);

    [[nodiscard]] const Entries& byKey() const { return m_byKey; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }
    [[nodiscard]] qsizetype unreadableCount() const { return m_unreadable.size(); }

    // "turn:" or "task:", the anchor's id in upper-case standard form, "#" and the depth's
    // key word ("brief" or "stepByStep").
    [[nodiscard]] static QString key(const ExplainAnchor& anchor, ExplainProfile depth);

    [[nodiscard]] std::optional<Explanation> explanation(const ExplainAnchor& anchor, ExplainProfile depth) const;

    // Keeps the explanation under its key (replacing an earlier one), prunes to the limit
    // and writes the file at once.
    void store(const Explanation& explanation, const ExplainAnchor& anchor, ExplainProfile depth);

    // The newest `limit` entries: later `at` first, equal moments by the smaller key.
    [[nodiscard]] static Entries prune(const Entries& entries, int limit);

signals:
    void explanationsChanged();

private:
    void load();
    void setByKey(Entries entries);
    void save() const;

    JSONFile<QJsonValue> m_file;
    CoalescedWrites* m_writer;
    Entries m_byKey;
    // Entries of the file that could not be read, by key, exactly as they were.
    QJsonObject m_unreadable;
    LoadStatus m_loadStatus = LoadStatus::Missing;
};

} // namespace orvane
