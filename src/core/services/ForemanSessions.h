#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace orvane {

// The pool of live foreman sessions (at most four) and the resume ids kept in
// "foreman-sessions.json".
class ForemanSessions final : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimit = 4;

    // A missing or unreadable file gives no resume ids.
    explicit ForemanSessions(QString resumeFile, QObject* parent = nullptr);

    [[nodiscard]] const QHash<QString, QString>& resumeIDs() const { return m_resumeIDs; }
    [[nodiscard]] const QString& resumeFile() const { return m_resumeFile; }
    void stopAll() {}

private:
    QString m_resumeFile;
    QHash<QString, QString> m_resumeIDs;
};

} // namespace orvane
