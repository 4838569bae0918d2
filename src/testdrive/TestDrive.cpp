#include "testdrive/TestDrive.h"

#include "base/BoundedFile.h"
#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "persistence/ProductsStore.h"
#include "testdrive/DriveActions.h"
#include "testdrive/InboxLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringDecoder>

namespace orvane {

namespace {

// The inbox's text, or none when it cannot be read whole as UTF-8.
std::optional<QByteArray> readInboxText(const QString& path)
{
    auto bytes = BoundedFile::read(path, TestDrive::kInboxLimit);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(*bytes));
    if (decoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QString> TestDrive::inboxFromEnvironment()
{
    const QString value = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORVANE_TEST_INBOX"));
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

TestDrive* TestDrive::armFromEnvironment(AppModel& model, QPointer<ChatArea> chats,
                                         std::unique_ptr<DriveNeighbours> neighbours)
{
    const std::optional<QString> inbox = inboxFromEnvironment();
    if (!inbox)
        return nullptr;
    auto* drive = new TestDrive(*inbox, &model, std::move(neighbours));
    drive->arm(model, std::move(chats));
    return drive;
}

TestDrive::TestDrive(const QString& inboxPath, QObject* parent, std::unique_ptr<DriveNeighbours> neighbours)
    : QObject(parent)
    , m_inbox(QFileInfo(inboxPath).absoluteFilePath())
    , m_reply(m_inbox + QStringLiteral(".reply"))
    , m_neighbours(std::move(neighbours))
{
    if (!QFileInfo::exists(m_inbox) && !QFileInfo(m_inbox).isSymLink()) {
        QFile created(m_inbox);
        (void)created.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    m_folder = QFileInfo(QFileInfo(m_inbox).absolutePath()).canonicalFilePath();
    if (const auto text = readInboxText(m_inbox))
        m_consumed = InboxLines::split(*text).size();

    m_timer.setSingleShot(true);
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        readInbox();
        // The next pass is one period after this one ends, however long its actions took.
        schedule();
    });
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
    m_timer.start();
}

void TestDrive::readInbox()
{
    const std::optional<QByteArray> text = readInboxText(m_inbox);
    if (!text)
        return;
    const QList<QByteArray> lines = InboxLines::split(*text);
    if (lines.size() <= m_consumed)
        return;
    const qint64 from = m_consumed;
    // Counted first, so an action that re-enters the event loop cannot perform a line twice.
    m_consumed = lines.size();
    for (qsizetype i = from; i < lines.size(); ++i)
        perform(lines.at(i));
}

void TestDrive::perform(const QByteArray& line)
{
    const std::optional<QJsonObject> action = InboxLines::action(line);
    if (!action) {
        reply(InboxLines::ignored(line));
        return;
    }
    if (!m_model)
        return;
    DriveActions::perform(*this, *m_model, *action);
}

void TestDrive::reply(const QString& text)
{
    const QByteArray bytes = InboxLines::replyLine(text, QDateTime::currentDateTimeUtc());
    QFile file(m_reply);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(bytes);
        file.close();
    }
}

std::optional<Product> TestDrive::findProduct(const std::optional<QString>& text)
{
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
