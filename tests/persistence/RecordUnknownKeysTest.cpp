// Every stored record keeps the keys this version does not know and writes them back.

#include "model/chat/Chat.h"
#include "model/chat/ConversationEntry.h"
#include "model/common/Json.h"
#include "model/product/AppEvent.h"
#include "model/product/AppSettings.h"
#include "model/product/Explanation.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkItem.h"
#include "persistence/ProductsStore.h"

#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>

using namespace orvane;

// Named, so its helpers meet no others of the same name in a unity build.
namespace unknown_keys {

const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
const QUuid kId = QUuid(QStringLiteral("{6f1c2c1e-8c1b-4a53-9d38-2b6f3f1a0c11}"));
const QUuid kOtherId = QUuid(QStringLiteral("{0d7e4f5a-3b2c-4e1d-a9f8-7c6b5a493827}"));

// A record written by this version, read back with a key added by a newer one.
struct Case {
    const char* name;
    std::function<QJsonObject()> written;
    // Reads the object and writes it again; empty when reading failed.
    std::function<std::optional<QJsonObject>(const QJsonObject&)> roundTrip;
};

template <class T, class... Args>
std::function<std::optional<QJsonObject>(const QJsonObject&)> through(Args... args)
{
    return [=](const QJsonObject& o) -> std::optional<QJsonObject> {
        auto read = T::fromJson(o, args...);
        if (!read)
            return std::nullopt;
        return read->toJson();
    };
}

Product product()
{
    Product p;
    p.id = kId;
    p.name = QStringLiteral("Atlas");
    p.addedAt = kNow;
    return p;
}

std::vector<Case> cases()
{
    return {
        {"ConversationEntry",
         [] {
             ConversationEntry e;
             e.id = kId;
             e.productID = kOtherId;
             e.at = kNow;
             e.text = QStringLiteral("hello");
             return e.toJson();
         },
         through<ConversationEntry>(kNow)},
        {"Chat",
         [] {
             Chat c;
             c.id = kId;
             c.productID = kOtherId;
             c.createdAt = c.updatedAt = kNow;
             return c.toJson();
         },
         through<Chat>(kNow)},
        {"RunChoices", [] { return RunChoices{}.toJson(); }, through<RunChoices>()},
        {"ChatSessionBinding",
         [] {
             ChatSessionBinding b;
             b.projectPath = QStringLiteral("/tmp/atlas");
             b.startedAt = kNow;
             return b.toJson();
         },
         through<ChatSessionBinding>(kNow)},
        {"BacklogTask",
         [] {
             BacklogTask t;
             t.id = kId;
             t.title = QStringLiteral("Fix the build");
             t.createdAt = t.updatedAt = kNow;
             return t.toJson();
         },
         through<BacklogTask>(kNow)},
        {"Product", [] { return product().toJson(); }, through<Product>(kNow)},
        {"RemovedProduct",
         [] {
             return ProductsStore::RemovedProduct{product(), kNow}.toJson();
         },
         through<ProductsStore::RemovedProduct>(kNow)},
        {"Project",
         [] {
             Project p;
             p.id = kId;
             p.name = QStringLiteral("atlas");
             p.path = QStringLiteral("/tmp/atlas");
             p.kind = ProjectKind::Unknown;
             p.addedAt = kNow;
             return p.toJson();
         },
         through<Project>()},
        {"AppEvent",
         [] {
             AppEvent e;
             e.id = kId;
             e.at = kNow;
             e.kind = AppEvent::Kind::TaskCreated;
             e.title = QStringLiteral("Task created");
             return e.toJson();
         },
         through<AppEvent>()},
        {"WorkItem",
         [] {
             WorkItem w;
             w.id = kId;
             w.productID = kOtherId;
             return w.toJson();
         },
         through<WorkItem>(kNow)},
        {"WorkCopy",
         [] {
             WorkCopy c;
             c.id = kId;
             c.path = QStringLiteral("/tmp/copies/a");
             c.checkoutRoot = QStringLiteral("/tmp/copies/a");
             c.sourcePath = QStringLiteral("/tmp/atlas");
             c.sourceRoot = QStringLiteral("/tmp/atlas");
             c.projectID = kOtherId;
             c.branch = QStringLiteral("work/a");
             c.baseRef = QStringLiteral("main");
             c.baseSHA = QStringLiteral("abc123");
             c.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Chat, kOtherId};
             c.createdAt = kNow;
             return c.toJson();
         },
         through<WorkCopy>()},
        {"Explanation",
         [] {
             Explanation e;
             e.text = QStringLiteral("It works.");
             e.fingerprint = QStringLiteral("f1");
             e.at = kNow;
             return e.toJson();
         },
         through<Explanation>()},
        {"AppSettings", [] { return AppSettings().toJson(); }, through<AppSettings>()},
    };
}

} // namespace unknown_keys

TEST(RecordUnknownKeys, EveryRecordWritesBackTheKeysItDoesNotKnow)
{
    const QJsonValue future = QJsonObject{{QStringLiteral("x"), QJsonArray{1, QStringLiteral("y")}}};
    for (const unknown_keys::Case& c : unknown_keys::cases()) {
        SCOPED_TRACE(c.name);
        QJsonObject stored = c.written();
        ASSERT_FALSE(stored.contains(QStringLiteral("futureField")));
        stored.insert(QStringLiteral("futureField"), future);

        const std::optional<QJsonObject> once = c.roundTrip(stored);
        ASSERT_TRUE(once.has_value()) << "the record did not read back";
        EXPECT_EQ(once->value(QStringLiteral("futureField")), future);
        // Its own keys are written as before, and a second save changes nothing.
        QJsonObject withoutFuture = *once;
        withoutFuture.remove(QStringLiteral("futureField"));
        EXPECT_EQ(std::optional<QJsonObject>(withoutFuture), c.roundTrip(c.written()));
        EXPECT_EQ(c.roundTrip(*once), once);
    }
}
