#pragma once

#include "model/work/ForemanRounds.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace orvane {

// The pool of live foreman sessions (at most four), the resume ids kept in
// "foreman-sessions.json" and the foreman's round per product.
class ForemanSessions final : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimit = 4;

    // A missing or unreadable file gives no resume ids.
    explicit ForemanSessions(QString resumeFile, QObject* parent = nullptr);

    [[nodiscard]] const QHash<QString, QString>& resumeIDs() const { return m_resumeIDs; }
    [[nodiscard]] const QString& resumeFile() const { return m_resumeFile; }
    // The live sessions belong to the foreman area, which ends them on this signal.
    void stopAll() { emit stopRequested(); }

    // One more round for the id; the new count (1 for a new id).
    qint64 bumpRounds(const QUuid& id) { return m_rounds.bump(id); }
    [[nodiscard]] const ForemanRounds& rounds() const { return m_rounds; }

signals:
    void stopRequested();

private:
    QString m_resumeFile;
    QHash<QString, QString> m_resumeIDs;
    ForemanRounds m_rounds;
};

} // namespace orvane
