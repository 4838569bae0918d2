/*
 * Lists a folder's files as watch items and runs blocking looks on a pool of their own under a
 * time limit. checkOffMain starts a timer and queues the work; whichever finishes first gives the
 * answer through one shared record, and the other finds it given. Record and timer are used on the
 * main thread alone and so need no lock, which holds as long as checkOffMain is called there and
 * `context` lives there.
 */
#include "automations/sources/local/FolderCheck.h"

#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace orvane::watches {

namespace {

// Listings that hang on a dead mount must not hold the threads other work needs.
QThreadPool& folderListingPool()
{
    // Never deleted, because QThreadPool's destructor waits for running work and a hung listing
    // would hold up the exit. The four threads serve all checkOffMain calls, so a fifth look at
    // the same time waits in the queue.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(4);
        made->setExpiryTimeout(30'000);
        return made;
    }();
    return *pool;
}

} // namespace

void sortByDate(std::vector<WatchItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const WatchItem& a, const WatchItem& b) {
        // Tested first so that two undated items compare as equal, which a strict ordering needs.
        if (!b.at)
            return false;
        if (!a.at)
            return true;
        return *a.at < *b.at;
    });
}

WatchCheck checkFolder(const QString& path)
{
    WatchCheck check;
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir()) {
        check.error = uiText("The folder %@ is not there.", {path});
        return check;
    }
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir) {
        check.error = uiText("The folder cannot be read.");
        return check;
    }
    const QString base = path.endsWith(u'/') ? path : path + u'/';
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(u'.'))
            continue;
        const QString full = base + name;
        struct stat st{};
        // The link itself, never what it points at.
        if (::lstat(QFile::encodeName(full).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        WatchItem item;
        const qint64 seconds = qint64(st.st_mtim.tv_sec);
        // A file /in/a.txt of 120 bytes changed at second 50 gets "file:/in/a.txt|120|50". The
        // fraction of the second goes only into `at`, where it refines the order.
        item.id = QStringLiteral("file:%1|%2|%3").arg(full).arg(qint64(st.st_size)).arg(seconds);
        item.title = name;
        item.detail = full;
        item.link = full;
        item.at = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                      .addMSecs(qint64(st.st_mtim.tv_nsec / 1'000'000));
        check.items.push_back(std::move(item));
    }
    ::closedir(dir);
    sortByDate(check.items);
    return check;
}

void checkOffMain(std::function<WatchCheck()> work, QString lateError, double limitSeconds, QObject* context,
                  std::function<void(WatchCheck)> done)
{
    struct Answer {
        bool given = false;
        std::function<void(WatchCheck)> done;
    };
    auto answer = std::make_shared<Answer>();
    answer->done = std::move(done);
    QPointer<QObject> guard(context);
    auto give = [answer, guard](WatchCheck check) {
        if (answer->given || !guard)
            return;
        answer->given = true;
        answer->done(std::move(check));
    };
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, context, [give, timer, lateError] {
        WatchCheck late;
        late.error = lateError;
        timer->deleteLater();
        give(std::move(late));
    });
    // Started before the work is queued, so time spent waiting for a free thread counts toward the
    // limit.
    timer->start(int(limitSeconds * 1000));
    // The timer lives on the main thread with `context` and goes with it or with the answer.
    const QPointer<QTimer> carrier(timer);
    // Passing the limit does not interrupt the work: it keeps its thread until it returns by
    // itself.
    folderListingPool().start([work = std::move(work), give, carrier] {
        WatchCheck check = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [give, check = std::move(check), carrier]() mutable {
                // A null carrier means that `context` is gone or the timeout has answered. Between
                // the timeout and the timer's real deletion the carrier is still set, and then
                // `given` drops the late answer.
                if (!carrier)
                    return;
                carrier->stop();
                carrier->deleteLater();
                give(std::move(check));
            },
            Qt::QueuedConnection);
    });
}

void checkFolderInTime(const QString& path, double limitSeconds, QObject* context,
                       std::function<void(WatchCheck)> done)
{
    checkOffMain([path] { return checkFolder(path); },
                 uiText("The folder %@ did not answer in time; the next look tries again.", {path}), limitSeconds,
                 context, std::move(done));
}

} // namespace orvane::watches
