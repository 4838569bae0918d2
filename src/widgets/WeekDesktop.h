#pragma once

#include "base/Clock.h"
#include "widgets/WeekProvider.h"
#include "widgets/WeekWidgets.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// One widget placed on the desktop, as the placements file lists it.
struct WeekPlacement {
    const WeekWidget* widget = nullptr;
    QString family;
    QPoint position;
    bool operator==(const WeekPlacement&) const = default;
};

// The placements file: {"widgets": [{"kind": "orvane.week.now", "family": "medium", "x": 40, "y": 40}]}.
// A placement that is not sound is left out with a line in `problems`; the rest are kept.
struct WeekPlacements {
    std::vector<WeekPlacement> placements;
    QStringList problems;
    // Whether the file was a placements file at all, whatever its entries.
    bool listed = false;

    static constexpr qint64 maxFileBytes = 64 * 1024;
    static constexpr int maxCoordinate = 32767;

    [[nodiscard]] static QString filePath();
    [[nodiscard]] static WeekPlacements parse(const QByteArray& bytes);
    // The file read bounded, as a regular file; a missing or unreadable one is one problem.
    [[nodiscard]] static WeekPlacements read(const QString& path);
    // The kinds placed, each by the part of its identifier after "orvane.week." and as often
    // as it is placed, in the file's order.
    [[nodiscard]] QStringList shortKinds() const;
    // Adds one placement at the end of the file's list, writing the whole file anew through a
    // temporary file and a rename. Every entry already listed stays as it was, also one this
    // program cannot read; a file that is not a placements file is left untouched. Returns
    // the problem, translated, or none when the placement was added.
    [[nodiscard]] static std::optional<QString> add(const QString& path, const WeekWidget& widget, WeekFaceSize family,
                                                    QPoint position);
};

// A frameless window kept below the others that draws one placed widget's face. A click opens
// the widget's URL; its one accessible name is the face's spoken label.
class WeekWidgetWindow final : public QWidget {
    Q_OBJECT
public:
    WeekWidgetWindow(const WeekPlacement& placement, std::function<void(const QUrl&)> open);

    // Draws this entry from now on.
    void showEntry(const WeekEntry& entry);
    [[nodiscard]] const WeekWidgetView& view() const { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WeekWidgetView view_;
    std::function<void(const QUrl&)> open_;
};

// The placed widgets and their shared timeline: the week file is read off the GUI thread when
// it is replaced, when the timeline asks for a reload and at start; each entry is shown from
// its date on, so the stale mark appears on time.
class WeekDesktop final : public QObject {
    Q_OBJECT
public:
    WeekDesktop(WeekProvider provider, const std::vector<WeekPlacement>& placements,
                Clock clock = [] { return QDateTime::currentDateTimeUtc(); },
                std::function<void(const QUrl&)> open = {});
    ~WeekDesktop() override;

    void start();
    // From now on the placed widgets follow this placements file: a widget added there
    // appears, one taken out goes. A file that is no placements file changes nothing.
    void followPlacements(const QString& path);
    [[nodiscard]] const std::vector<std::unique_ptr<WeekWidgetWindow>>& windows() const { return windows_; }
    // How many times the placements file has been read since it was followed.
    [[nodiscard]] int placementReads() const { return placementReads_; }
    // How many timelines have been read and applied.
    [[nodiscard]] int reads() const { return reads_; }
    // Runs each minute while a placed now face lists a working run with its start, so the
    // run's time goes on counting between the application's writes.
    [[nodiscard]] const QTimer& runClock() const { return runClock_; }
    // The shown entry again, dated by the clock; what the run clock does each minute.
    void countRuns();

    static constexpr int runClockMs = 60 * 1000;

signals:
    void applied();

private:
    void reload();
    void apply(const WeekTimeline& timeline);
    void showDue();
    // Watches the week folder, or its nearest existing parent while it is missing; true when
    // the folder itself is watched from now on.
    bool watchFolder();
    void show(const WeekEntry& entry);
    void folderChanged(const QString& folder);
    void readPlacements();
    void watchPlacements();
    void place(const std::vector<WeekPlacement>& placements);

    WeekProvider provider_;
    Clock clock_;
    std::function<void(const QUrl&)> open_;
    std::vector<WeekPlacement> placed_;
    std::vector<std::unique_ptr<WeekWidgetWindow>> windows_;
    std::vector<WeekEntry> entries_;
    QFileSystemWatcher watcher_;
    QTimer entryTimer_;
    QTimer reloadTimer_;
    QTimer runClock_;
    WeekEntry shown_;
    bool reading_ = false;
    bool readAgain_ = false;
    int reads_ = 0;
    QString placementsPath_;
    bool readingPlacements_ = false;
    bool readPlacementsAgain_ = false;
    int placementReads_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvane
