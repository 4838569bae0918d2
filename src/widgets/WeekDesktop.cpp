/*
 * Keeps desktop widget windows in step with two files: the week file, whose timeline says what the
 * faces show, and the placements file, which says which windows exist and where. Both are read on
 * the global thread pool, and results return as queued calls on the application object's thread,
 * where the members are changed. A week read goes through reload, apply and showDue to show, which
 * hands the entry to each window. A placements read goes through place, which rebuilds the windows
 * around the entry last shown. Timers cover what no file change announces: the next entry's date,
 * the requested reload and the minute tick.
 */
#include "widgets/WeekDesktop.h"

#include "base/BoundedFile.h"
#include "base/WholeFileWrite.h"
#include "widgets/WeekFaces.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// JSON numbers arrive as doubles, so 40 and 40.0 both give 40, while 40.5, 32768 and the string
// "40" give none. The range is checked before the cast, which keeps the conversion to int defined.
std::optional<int> desktopCoordinate(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > WeekPlacements::maxCoordinate)
        return std::nullopt;
    return int(d);
}

} // namespace

QString WeekPlacements::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/orvane/widgets.json");
}

WeekPlacements WeekPlacements::parse(const QByteArray& bytes)
{
    WeekPlacements out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(u"widgets").isArray()) {
        out.problems << QStringLiteral("the file is not an object with a \"widgets\" list");
        return out;
    }
    // Set before the entries are looked at: an empty list, or one with only unsound entries, still
    // counts as a placements file, and following it takes the windows away.
    out.listed = true;
    const QJsonArray list = doc.object().value(u"widgets").toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Problems count entries from 1, so the first in the list is "widget 1".
        const QString where = QStringLiteral("widget %1: ").arg(i + 1);
        const QJsonObject o = list.at(i).toObject();
        if (!list.at(i).isObject()) {
            out.problems << where + QStringLiteral("not an object");
            continue;
        }
        const QString kind = o.value(u"kind").toString();
        const WeekWidget* widget = o.value(u"kind").isString() ? weekWidgetFrom(kind) : nullptr;
        if (!widget) {
            out.problems << where + QStringLiteral("unknown kind");
            continue;
        }
        const QString family = o.value(u"family").toString();
        const std::optional<WeekFaceSize> size = o.value(u"family").isString() ? weekFaceSizeFrom(family) : std::nullopt;
        if (!size || !widget->offers(*size)) {
            out.problems << where + QStringLiteral("%1 is not offered at this family").arg(kind);
            continue;
        }
        const std::optional<int> x = desktopCoordinate(o.value(u"x")), y = desktopCoordinate(o.value(u"y"));
        if (!x || !y) {
            out.problems << where + QStringLiteral("x and y must be whole numbers within ±%1").arg(maxCoordinate);
            continue;
        }
        out.placements.push_back(WeekPlacement{widget, family, QPoint(*x, *y)});
    }
    return out;
}

// A failed read leaves `listed` false, which is how WeekDesktop tells "keep the windows" from "the
// list is now empty".
WeekPlacements WeekPlacements::read(const QString& path)
{
    const std::optional<QByteArray> bytes = BoundedFile::read(path, maxFileBytes);
    if (!bytes) {
        WeekPlacements out;
        out.problems << QStringLiteral("cannot read %1 (missing, not a regular file or too large)").arg(path);
        return out;
    }
    return parse(*bytes);
}

QStringList WeekPlacements::shortKinds() const
{
    QStringList kinds;
    // The section from the third dotted part to the end is kept: "orvane.week.now" gives "now".
    for (const WeekPlacement& p : placements)
        kinds << QString::fromLatin1(p.widget->kindString).section(u'.', 2);
    return kinds;
}

// Arguments are checked first, then the old file, and the write comes last, so each refusal before
// it leaves an existing file untouched.
std::optional<QString> WeekPlacements::add(const QString& path, const WeekWidget& widget, WeekFaceSize family,
                                          QPoint position)
{
    const auto problem = [](const char* text, const QString& arg = {}) {
        const QString t = QCoreApplication::translate("orvane", text);
        return std::optional<QString>(arg.isNull() ? t : t.arg(arg));
    };
    if (!widget.offers(family))
        return problem("This widget is not offered at that size.");
    if (std::abs(position.x()) > maxCoordinate || std::abs(position.y()) > maxCoordinate)
        return problem("The position is off every screen.");
    const QFileInfo info(path);
    QJsonObject file;
    // exists() follows links and is false for one whose target is gone; isSymLink() sends that
    // path to the read as well, instead of treating it as a new file.
    if (info.exists() || info.isSymLink()) {
        const std::optional<QByteArray> bytes = BoundedFile::read(path, maxFileBytes);
        if (!bytes)
            return problem("%1 cannot be read, so it is left as it is.", path);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(u"widgets").isArray())
            return problem("%1 is not a list of placed widgets, so it is left as it is.", path);
        // The whole object is kept, not just its list, so other top-level keys survive the
        // rewrite.
        file = doc.object();
    } else if (!QDir().mkpath(info.absolutePath())) {
        return problem("The folder of %1 cannot be made.", path);
    }
    // For a new file the key is absent and toArray() gives an empty list, so the file starts with
    // this one entry.
    QJsonArray list = file.value(u"widgets").toArray();
    list.append(QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(widget.kindString)},
                            {QStringLiteral("family"), rawValue(family)},
                            {QStringLiteral("x"), position.x()},
                            {QStringLiteral("y"), position.y()}});
    file.insert(QStringLiteral("widgets"), list);
    const QByteArray bytes = QJsonDocument(file).toJson(QJsonDocument::Indented);
    // A file this program could no longer read would hide every widget.
    if (bytes.size() > maxFileBytes)
        return problem("%1 has no room for another widget.", path);
    if (WholeFileWrite::writeFile(path, bytes, WholeFileWrite::Mode::Kept))
        return problem("%1 cannot be written.", path);
    return std::nullopt;
}

// The placement's widget must not be null, and `open` must be callable, as a click calls it
// unchecked. The view has no entry yet, so the first accessible name is replaced by showEntry.
WeekWidgetWindow::WeekWidgetWindow(const WeekPlacement& placement, std::function<void(const QUrl&)> open)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool),
      view_{placement.family, placement.widget->face, {}}, open_(std::move(open))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(placement.widget->displayNameText());
    setFixedSize(pointSize(WeekWidgetView::faceSize(placement.family)).toSize());
    move(placement.position);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(view_.spokenLabel());
}

// The spoken label depends on the entry, so the accessible name has to be renewed together with
// the drawing.
void WeekWidgetWindow::showEntry(const WeekEntry& entry)
{
    view_.entry = entry;
    setAccessibleName(view_.spokenLabel());
    update();
}

void WeekWidgetWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Read from the palette at each paint, so a switch between light and dark shows with the next
    // repaint. Lightness runs from 0 to 255, and 128 splits it in half.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    view_.face().paint(p, QRectF(rect()), dark, QLocale());
}

void WeekWidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it;
    // dragging off the window before letting go therefore cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open_(view_.url());
}

WeekDesktop::WeekDesktop(WeekProvider provider, const std::vector<WeekPlacement>& placements,
                         Clock clock, std::function<void(const QUrl&)> open)
    : provider_(std::move(provider)), clock_(std::move(clock)), open_(std::move(open)), placed_(placements)
{
    // The fallback must be in place before the windows are built, since each takes its own copy of
    // `open_`.
    if (!open_)
        open_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    for (const WeekPlacement& placement : placements)
        windows_.push_back(std::make_unique<WeekWidgetWindow>(placement, open_));
    entryTimer_.setSingleShot(true);
    reloadTimer_.setSingleShot(true);
    connect(&entryTimer_, &QTimer::timeout, this, &WeekDesktop::showDue);
    connect(&reloadTimer_, &QTimer::timeout, this, &WeekDesktop::reload);
    runClock_.setInterval(runClockMs);
    connect(&runClock_, &QTimer::timeout, this, &WeekDesktop::countRuns);
    // The application replaces the file by rename, which a watch on the folder sees.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WeekDesktop::folderChanged);
    // The placements file may also be written in place, which only a watch on the file sees.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& file) {
        if (!placementsPath_.isEmpty() && file == placementsPath_)
            readPlacements();
        else
            reload();
    });
}

// Callbacks still queued hold their own share of the flag, so they can read it after this object
// is gone and then leave it alone.
WeekDesktop::~WeekDesktop()
{
    *alive_ = false;
}

void WeekDesktop::start()
{
    const QDateTime now = clock_();
    // The placeholder gives the windows something to draw until the first read comes back.
    for (const auto& w : windows_) {
        w->showEntry(WeekProvider::placeholder(now));
        w->show();
    }
    reload();
}

// True only when the watch on the folder is new. folderChanged relies on this to read once when
// the folder appears, not at every later change in a parent.
bool WeekDesktop::watchFolder()
{
    const QString folder = QFileInfo(provider_.path).absolutePath();
    if (QFileInfo(folder).isDir()) {
        if (watcher_.directories().contains(folder))
            return false;
        watcher_.addPath(folder);
        return true;
    }
    // The watch dies with the folder: until it is made (again), its nearest existing parent
    // says when something is made below it.
    QString parent = folder;
    // With /a present but /a/b/c missing, this climbs from c through b to /a. The root is its own
    // parent, which ends the climb.
    while (!QFileInfo(parent).isDir()) {
        const QString up = QFileInfo(parent).absolutePath();
        if (up == parent)
            return false;
        parent = up;
    }
    if (!watcher_.directories().contains(parent))
        watcher_.addPath(parent);
    return false;
}

void WeekDesktop::reload()
{
    // Watching comes before reading, so a replacement made during the read still raises a change
    // and is read afterwards.
    watchFolder();
    // One read runs at a time. Requests made meanwhile fold into one flag: three changes during a
    // read cause one more read, not three.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // The worker gets copies, so it touches no member while this object may change or be
    // destroyed.
    const WeekProvider provider = provider_;
    const QDateTime now = clock_();
    QPointer<WeekDesktop> self(this);
    std::shared_ptr<bool> alive = alive_;
    // The file is the application's and may be slow to read: never on the GUI thread.
    QThreadPool::globalInstance()->start([provider, now, self, alive] {
        WeekTimeline timeline = provider.timeline(now);
        // Posted to the application object, which doesn't depend on this desktop still existing;
        // `self` is followed only after the flag is checked there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, alive, timeline = std::move(timeline)] {
                if (*alive && self)
                    self->apply(timeline);
            },
            Qt::QueuedConnection);
    });
}

void WeekDesktop::apply(const WeekTimeline& timeline)
{
    // Cleared first, as the reload() at the end would otherwise only set `readAgain_` again and
    // start nothing.
    reading_ = false;
    ++reads_;
    entries_ = timeline.entries;
    showDue();
    const qint64 untilReload = clock_().msecsTo(timeline.reloadAfter);
    // A reload time already past, say by 5 seconds, becomes a wait of 1 second, so an overdue
    // timeline can't make reads follow each other without pause.
    reloadTimer_.start(int(std::clamp<qint64>(untilReload, 1000, WeekProvider::reloadSeconds * 1000)));
    emit applied();
    if (readAgain_) {
        readAgain_ = false;
        reload();
    }
}

void WeekDesktop::showDue()
{
    if (entries_.empty())
        return;
    const QDateTime now = clock_();
    // Entries are taken to be in date order, and the last one whose date has come wins. The first
    // is shown even if its date is still ahead.
    std::size_t due = 0;
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].date <= now)
            due = i;
    show(entries_[due]);
    if (due + 1 < entries_.size()) {
        // Wake at the next entry's date; a long wait is capped and looked at again.
        const qint64 wait = std::clamp<qint64>(now.msecsTo(entries_[due + 1].date) + 1, 1, 3600 * 1000);
        entryTimer_.start(int(wait));
    } else {
        entryTimer_.stop();
    }
}

// Made absolute because watcher signals are compared with this path as text. Nothing is read here:
// the placements given to the constructor stand until a change is signalled.
void WeekDesktop::followPlacements(const QString& path)
{
    placementsPath_ = QFileInfo(path).absoluteFilePath();
    watchPlacements();
}

void WeekDesktop::watchPlacements()
{
    const QString folder = QFileInfo(placementsPath_).absolutePath();
    // Called before each read because the watcher drops a file once it is removed or renamed away.
    // While the file is missing, the folder watch announces its return.
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    // A file replaced by rename is a new one to watch.
    if (!watcher_.files().contains(placementsPath_) && QFileInfo(placementsPath_).isFile())
        watcher_.addPath(placementsPath_);
}

void WeekDesktop::folderChanged(const QString& folder)
{
    // No return here: both files may lie in one folder, and then a single signal has to refresh
    // both.
    if (!placementsPath_.isEmpty() && folder == QFileInfo(placementsPath_).absolutePath())
        readPlacements();
    const QString week = QFileInfo(provider_.path).absolutePath();
    if (folder == week) {
        reload();
        return;
    }
    // A parent watched while the week folder is missing: once the folder is there, what it
    // may already hold is read.
    const QString below = folder.endsWith(u'/') ? folder : folder + u'/';
    if (week.startsWith(below) && watchFolder())
        reload();
}

// Follows the same pattern as reload, with its own pair of flags, so a slow week read doesn't hold
// up a placements read.
void WeekDesktop::readPlacements()
{
    if (readingPlacements_) {
        readPlacementsAgain_ = true;
        return;
    }
    readingPlacements_ = true;
    watchPlacements();
    const QString path = placementsPath_;
    QPointer<WeekDesktop> self(this);
    std::shared_ptr<bool> alive = alive_;
    QThreadPool::globalInstance()->start([path, self, alive] {
        WeekPlacements read = WeekPlacements::read(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, alive, read = std::move(read)] {
                if (!*alive || !self)
                    return;
                self->readingPlacements_ = false;
                ++self->placementReads_;
                // Half written by an editor, or no such file: what is on the desktop stays.
                if (read.listed)
                    self->place(read.placements);
                if (self->readPlacementsAgain_) {
                    self->readPlacementsAgain_ = false;
                    self->readPlacements();
                }
            },
            Qt::QueuedConnection);
    });
}

void WeekDesktop::place(const std::vector<WeekPlacement>& placements)
{
    // Any change in the folder leads to a read, so an equal list is common; returning here spares
    // the windows from being closed and built again. Otherwise all are rebuilt, also those that
    // did not move.
    if (placements == placed_)
        return;
    placed_ = placements;
    windows_.clear();
    // An invalid date means show() has not run yet, so there is no entry to carry over.
    const WeekEntry entry = shown_.date.isValid() ? shown_ : WeekProvider::placeholder(clock_());
    for (const WeekPlacement& placement : placements) {
        windows_.push_back(std::make_unique<WeekWidgetWindow>(placement, open_));
        windows_.back()->showEntry(entry);
        windows_.back()->show();
    }
    // The run clock follows whether a now face is still placed.
    if (shown_.date.isValid())
        show(shown_);
}

void WeekDesktop::show(const WeekEntry& entry)
{
    // place() passes `shown_` itself, in which case this assignment changes nothing.
    shown_ = entry;
    for (const auto& w : windows_)
        w->showEntry(entry);
    const bool counting = shown_.snapshot && !shown_.snapshot->off && nowRunsCount(shown_.snapshot->now)
                          && std::any_of(windows_.begin(), windows_.end(),
                                         [](const auto& w) { return w->view().kind == WeekFaceKind::Now; });
    if (!counting)
        runClock_.stop();
    else if (!runClock_.isActive())
        runClock_.start();
}

void WeekDesktop::countRuns()
{
    if (!shown_.snapshot)
        return;
    const QDateTime now = clock_();
    // If the clock was set back, the entry keeps its date: shown at 12:00 with the clock now at
    // 11:58, it stays at 12:00. Going through show() also decides anew whether the run clock is
    // needed.
    show(WeekEntry{std::max(now, shown_.date), shown_.snapshot});
}

} // namespace orvane
