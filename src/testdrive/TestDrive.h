#pragma once

#include "testdrive/DriveNeighbours.h"

#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QWidget;

namespace orvane {

class AppModel;
class ChatArea;
struct Product;

// The test drive: when ORVANE_TEST_INBOX names a file, a script appends one JSON action a line
// to it; as soon as the file changes, and every 0.7 s while the file has no watch (every 5 s
// while it has one: an idle application measured wakes for nothing of the harness's), the harness performs the lines that are
// new, in order, on the main thread against the live model, and appends a time-stamped line per result to the reply file
// beside it (the inbox path with ".reply"). Lines are data only: nothing in them is ever run
// as a command, and files they name are touched only inside the inbox's own folder.
//
// Attached to the model as its child, so it lives as long as the model and nothing stops it
// (the model's stop leaves it alone). Main thread only.
class TestDrive final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 700;
    static constexpr int kWatchedPollMs = 5000;
    // The inbox is read whole on every pass; past this size a pass does nothing.
    static constexpr qint64 kInboxLimit = 8 * 1024 * 1024;

    // The harness for the inbox the environment names, or none (nothing touched) when the
    // variable is absent or empty.
    [[nodiscard]] static std::optional<QString> inboxFromEnvironment();
    // Made and armed for the model when the environment asks for it (the model's child, handed
    // back to the caller); otherwise nothing. `chats` are the running model's chats (none in
    // tests without them); `neighbours` the shell around the model, if any.
    static TestDrive* armFromEnvironment(AppModel& model, QPointer<ChatArea> chats = {},
                                         std::unique_ptr<DriveNeighbours> neighbours = nullptr);

    // The harness armed on the model, if any.
    [[nodiscard]] static TestDrive* armedOn(const QObject& model);

    // Creates the inbox when it is missing and skips the lines already in it.
    explicit TestDrive(const QString& inboxPath, QObject* parent = nullptr,
                       std::unique_ptr<DriveNeighbours> neighbours = nullptr);

    // Writes the armed line and starts the poll; the first read is one period later.
    void arm(AppModel& model, QPointer<ChatArea> chats = {});
    // One pass: performs each line past those consumed.
    void readInbox();
    // The line gate, then the action.
    void perform(const QByteArray& line);
    // Appends one stamped line to the reply file (errors are dropped).
    void reply(const QString& text);

    [[nodiscard]] const QString& inboxPath() const { return m_inbox; }
    [[nodiscard]] const QString& replyPath() const { return m_reply; }
    // The canonical folder that holds the inbox: the only place files named in lines may be.
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] qint64 consumed() const { return m_consumed; }
    [[nodiscard]] AppModel* model() const { return m_model; }
    // The chats the drive was armed with, while they run.
    [[nodiscard]] ChatArea* chats() const;
    // The shell around the model; none when the drive runs on a bare model.
    [[nodiscard]] DriveNeighbours* neighbours() const { return m_neighbours.get(); }

    // Shows a window the drive made (kept alive by the drive) as the only one on screen; the
    // windows it hides come back with `closePreviews`.
    void showPreview(QWidget* window);
    // Closes the drive's windows and shows again the ones they hid; says whether any was open.
    bool closePreviews();

    // The product whose name contains the text (first in stored order), replying the failure.
    std::optional<Product> findProduct(const std::optional<QString>& text);

private:
    void schedule();
    // The inbox read on the next turn after a change of it: a script's round trip waits for no
    // poll. The poll stays, for a change the watch missed (the file replaced).
    void watchInbox();

    QString m_inbox;
    QString m_reply;
    QString m_folder;
    qint64 m_consumed = 0;
    AppModel* m_model = nullptr;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<DriveNeighbours> m_neighbours;
    QTimer m_timer;
    QTimer m_soon;
    QFileSystemWatcher m_watch;
    bool m_reading = false;
    bool m_changedWhileReading = false;
    QList<QPointer<QWidget>> m_previews;
    QList<QPointer<QWidget>> m_hidden;
};

} // namespace orvane
