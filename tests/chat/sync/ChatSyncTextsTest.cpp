#include "support/TestSupport.h"

#include "chat/sync/DeliveryCheck.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the chat sync and the chat reports has its Ukrainian and Russian
// wording.
TEST(ChatSyncTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/chat/sync"));
    keys += uiTextKeys(QStringLiteral("src/chat/reports"));
    ASSERT_GE(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_sync_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

// Both notices of a message that never reached the worker hold the phrase by which their
// notice is cleared once the message arrives, in every interface language.
TEST(ChatSyncTexts, EveryUndeliveredNoticeHoldsItsPhraseInEachLanguage)
{
    for (const char* language : {"uk", "ru"}) {
        QTranslator persistence;
        QTranslator sync;
        ASSERT_TRUE(persistence.load(QStringLiteral(":/i18n/persistence_%1.qm").arg(QString::fromLatin1(language))));
        ASSERT_TRUE(sync.load(QStringLiteral(":/i18n/chat_sync_%1.qm").arg(QString::fromLatin1(language))));
        QCoreApplication::installTranslator(&persistence);
        QCoreApplication::installTranslator(&sync);
        const QString phrase = uiText("never reached the worker");
        EXPECT_NE(phrase, QStringLiteral("never reached the worker")) << language;
        for (const QString& notice : {ConversationStore::undeliveredNotice(QStringLiteral("x")),
                                      DeliveryCheck::untakenNotice(QStringLiteral("x"))})
            EXPECT_TRUE(notice.contains(phrase) && notice.endsWith(QStringLiteral("“x”"))) << notice.toStdString();
        QCoreApplication::removeTranslator(&sync);
        QCoreApplication::removeTranslator(&persistence);
    }
}

} // namespace
} // namespace orvane::test
