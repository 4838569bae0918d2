#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace orvane {

// The project folders (canonical paths) whose launch is under way: a folder in it is not
// launched again until its launch has ended. Main thread.
class LaunchState final : public QObject {
    Q_OBJECT

public:
    explicit LaunchState(QObject* parent = nullptr);

    [[nodiscard]] const QSet<QString>& launching() const { return m_launching; }
    [[nodiscard]] bool isLaunching(const QString& folderKey) const { return m_launching.contains(folderKey); }
    // Each changes and tells only when the set changes.
    void begin(const QString& folderKey);
    void end(const QString& folderKey);

signals:
    void launchingChanged(const QString& folderKey, bool launching);

private:
    QSet<QString> m_launching;
};

} // namespace orvane
