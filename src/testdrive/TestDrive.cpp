/*
 * Turns lines appended to one file into actions on the running model and answers in a second file.
 * The environment decides whether a drive exists; construction counts the lines already present,
 * and arming supplies the model and starts the poll. The poll and a file watch lead to the same
 * read, which hands new lines one by one to the gate; bad lines get a reply there and good ones go
 * on to the actions. The count of consumed lines is the state that keeps a line from being
 * performed twice.
 */
#include "testdrive/TestDrive.h"

#include "base/BoundedFile.h"
#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "persistence/ProductsStore.h"
#include "testdrive/DriveActions.h"
#include "testdrive/InboxGuard.h"
#include "testdrive/InboxLines.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QLoggingCategory>
#include <QWidget>

#include <utility>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcTestDrive, "orvane.testdrive")

// The inbox's bytes; each line is checked for UTF-8 on its own.
std::optional<QByteArray> readInboxText(const QString& path)
{
    return BoundedFile::read(path, TestDrive::kInboxLimit);
}

} // namespace

std::optional<QString> TestDrive::inboxFromEnvironment()
{
    const QString value = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORVANE_TEST_INBOX"));
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// Nothing is created until both variables are present, and the inbox must pass the guard before a
// drive is made. The returned drive belongs to the model, so the caller need not delete it.
TestDrive* TestDrive::armFromEnvironment(AppModel& model, QPointer<ChatArea> chats,
                                         std::unique_ptr<DriveNeighbours> neighbours)
{
    const std::optional<QString> inbox = inboxFromEnvironment();
    if (!inbox)
        return nullptr;
    // A driven copy on the user's own state folder would change the user's real data.
    if (qEnvironmentVariable("ORVANE_STATE_DIR").isEmpty()) {
        qCWarning(lcTestDrive, "not armed: ORVANE_TEST_INBOX needs ORVANE_STATE_DIR set to a state folder of its own");
        return nullptr;
    }
    const QString path = QFileInfo(*inbox).absoluteFilePath();
    // exists() follows links and is false for one whose target is missing; the second test keeps a
    // dangling link from being taken for a missing file.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        InboxGuard::createPrivate(path);
    if (const std::optional<QString> why = InboxGuard::refusal(path)) {
        qCWarning(lcTestDrive, "not armed on %s: %s", qUtf8Printable(path), qUtf8Printable(*why));
        return nullptr;
    }
    auto* drive = new TestDrive(path, &model, std::move(neighbours));
    drive->arm(model, std::move(chats));
    return drive;
}

TestDrive* TestDrive::armedOn(const QObject& model)
{
    for (TestDrive* drive : model.findChildren<TestDrive*>(Qt::FindDirectChildrenOnly)) {
        // A drive that was constructed on the model but not yet armed has no model pointer and is
        // passed over.
        if (drive->model())
            return drive;
    }
    return nullptr;
}

TestDrive::TestDrive(const QString& inboxPath, QObject* parent, std::unique_ptr<DriveNeighbours> neighbours)
    : QObject(parent)
    , m_inbox(QFileInfo(inboxPath).absoluteFilePath())
    , m_reply(m_inbox + QStringLiteral(".reply"))
    , m_neighbours(std::move(neighbours))
{
    if (!QFileInfo::exists(m_inbox) && !QFileInfo(m_inbox).isSymLink())
        InboxGuard::createPrivate(m_inbox);
    m_folder = QFileInfo(QFileInfo(m_inbox).absolutePath()).canonicalFilePath();
    // Lines already there count as done: with 4 of them, the first line performed is the one at
    // index 4.
    if (const auto text = readInboxText(m_inbox))
        m_consumed = InboxLines::split(*text).size();

    m_timer.setParent(this);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        readInbox();
        // The next pass is one period after this one ends, however long its actions took.
        schedule();
    });
    // The writes of one burst of lines make one read.
    m_soon.setParent(this);
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, [this] {
        // A replaced file drops out of the watch. It is watched again before the read, so a write
        // that lands between the two still raises a change.
        watchInbox();
        if (m_model)
            readInbox();
    });
    m_watch.setParent(this);
    connect(&m_watch, &QFileSystemWatcher::fileChanged, this, [this] { m_soon.start(); });
}

ChatArea* TestDrive::chats() const
{
    return m_chats.data();
}

void TestDrive::arm(AppModel& model, QPointer<ChatArea> chats)
{
    m_model = &model;
    m_chats = std::move(chats);
    reply(QStringLiteral("test-drive armed on ") + m_inbox + QStringLiteral(" — skipping ") + QString::number(m_consumed)
          + QStringLiteral(" line(s) already there"));
    schedule();
}

void TestDrive::schedule()
{
    watchInbox();
    m_timer.start(m_watch.files().contains(m_inbox) ? kWatchedPollMs : kPollMs);
}

void TestDrive::watchInbox()
{
    if (!m_watch.files().contains(m_inbox) && QFileInfo(m_inbox).isFile())
        m_watch.addPath(m_inbox);
}

void TestDrive::readInbox()
{
    // An action that runs an event loop of its own finishes before the next line begins.
    if (m_reading) {
        // The new lines are not lost: the flag makes the outer pass ask for another one when it
        // ends.
        m_changedWhileReading = true;
        return;
    }
    const std::optional<QByteArray> text = readInboxText(m_inbox);
    if (!text)
        return;
    const QList<QByteArray> lines = InboxLines::split(*text);
    // Progress is a count of lines, not of bytes: with 4 consumed and 6 present, indexes 4 and 5
    // are performed.
    if (lines.size() <= m_consumed)
        return;
    const qint64 from = m_consumed;
    // Counted first, so an action that re-enters the event loop cannot perform a line twice.
    m_consumed = lines.size();
    m_reading = true;
    for (qsizetype i = from; i < lines.size(); ++i)
        perform(lines.at(i));
    m_reading = false;
    if (std::exchange(m_changedWhileReading, false))
        m_soon.start();
}

void TestDrive::perform(const QByteArray& line)
{
    if (!InboxLines::validUtf8(line)) {
        reply(QStringLiteral("ignored (not valid UTF-8)"));
        return;
    }
    const std::optional<QJsonObject> action = InboxLines::action(line);
    if (!action) {
        reply(InboxLines::ignored(line));
        return;
    }
    // Until the drive is armed, a good line is dropped without a reply.
    if (!m_model)
        return;
    DriveActions::perform(*this, *m_model, *action);
}

void TestDrive::reply(const QString& text)
{
    (void)InboxGuard::appendPrivate(m_reply, InboxLines::replyLine(text, QDateTime::currentDateTimeUtc()));
}

void TestDrive::showPreview(QWidget* window)
{
    m_previews.append(window);
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // Previews opened earlier stay visible beside the new one. A window that is already hidden
        // is not remembered, so closing the previews does not bring it up.
        if (other == window || !other->isVisible() || m_previews.contains(other))
            continue;
        m_hidden.append(other);
        other->hide();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool TestDrive::closePreviews()
{
    bool any = false;
    // Taking the list out first leaves the member empty before any window is touched; an entry
    // whose window is already gone reads as null and is not counted.
    for (const QPointer<QWidget>& window : std::exchange(m_previews, {})) {
        if (window) {
            any = true;
            window->deleteLater();
        }
    }
    // The windows come back as they were, so the main window is the main window again.
    for (const QPointer<QWidget>& window : std::exchange(m_hidden, {})) {
        if (window)
            window->show();
    }
    return any;
}

std::optional<Product> TestDrive::findProduct(const std::optional<QString>& text)
{
    // An empty text is contained in every name and would pick the first product, so it is refused
    // like a missing one.
    if (!text || text->isEmpty()) {
        reply(QStringLiteral("action needs a \"product\""));
        return std::nullopt;
    }
    if (m_model) {
        for (const Product& product : m_model->products().products()) {
            if (product.name.contains(*text, Qt::CaseInsensitive))
                return product;
        }
    }
    reply(QStringLiteral("no product matching “") + *text + QStringLiteral("”"));
    return std::nullopt;
}

} // namespace orvane
