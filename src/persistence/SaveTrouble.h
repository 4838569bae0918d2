#pragma once

#include "base/WholeFileWrite.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace orvane {

// What the application could not save, and why. Every writer of the user's data tells it of
// each write that did not land and of the write of that file that landed after (or of one
// given up for good), so the user can be told once, while it lasts, which data is kept in
// memory only. Safe from any thread; `changed` is emitted on the thread of the application
// object, once for a burst of reports.
class SaveTrouble final : public QObject {
    Q_OBJECT

public:
    // The data as the user knows it.
    enum class Data { Products, Chats, Messages, Tasks, Automations, Settings, Attachments, Other };

    struct Failing {
        QString path;
        Data data = Data::Other;
        WriteFailure failure;
        // The first failure of this file since it last landed.
        QDateTime since;
        bool operator==(const Failing&) const = default;
    };

    // The one of the process: made on first use, never released.
    [[nodiscard]] static SaveTrouble& shared();

    // A write of the file did not land; what it held waits for another try.
    void failed(const QString& path, const WriteFailure& failure);
    void failed(const QString& path, const WriteFailure& failure, Data data);
    // What the file is to hold is saved, or waits no more: it leaves the list.
    void landed(const QString& path);

    // Every file that waits, the oldest failure first.
    [[nodiscard]] std::vector<Failing> failing() const;
    [[nodiscard]] bool failingNow(const QString& path) const;

    // Whether a notice tells the user what waits (the application's window shows one): a
    // notice of one kind of data alone is not posted beside it.
    void setTold(bool told) { m_told = told; }
    [[nodiscard]] bool told() const { return m_told; }

    // Which data a store file holds, told by its name.
    [[nodiscard]] static Data dataOf(const QString& path);

signals:
    void changed();

private:
    SaveTrouble() = default;
    void announce();

    mutable std::mutex m_lock;
    QHash<QString, Failing> m_failing;
    std::atomic<bool> m_announcing{false};
    std::atomic<bool> m_told{false};
};

} // namespace orvane
