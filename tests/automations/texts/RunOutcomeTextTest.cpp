#include "automations/texts/RunOutcomeText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

namespace orvane {
namespace {

TEST(RunOutcomeText, EveryResultWithAndWithoutAReport)
{
    using R = AutomationRun::Result;
    const struct {
        R result;
        bool report;
        const char* sentence; // nullptr: no notice
    } cases[] = {
        {R::Changes, true, "Finished with changes. They wait in their copy for you."},
        {R::Changes, false, "Finished with changes. They wait in their copy for you."},
        {R::Done, true, "Finished with a report."},
        {R::Done, false, nullptr},
        {R::Report, true, "Finished with a report."},
        {R::Report, false, nullptr},
        {R::NoChange, true, nullptr},
        {R::NoChange, false, nullptr},
        {R::Unverified, true, "Finished, but the review could not be completed."},
        {R::Unverified, false, nullptr},
        {R::NeedsYou, true, "Needs your answer."},
        {R::NeedsYou, false, "Needs your answer."},
        {R::Failed, true, "The run failed."},
        {R::Failed, false, "The run failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enumRaw(c.result).toStdString() + (c.report ? " with a report" : " without"));
        const auto text = runOutcomeText(c.result, c.report);
        if (!c.sentence)
            EXPECT_FALSE(text);
        else
            EXPECT_EQ(text, QString::fromUtf8(c.sentence));
    }
}

// The run texts, the notice's and the run chat's headings, in the interface language.
QStringList runTextKeys()
{
    QStringList keys = test::uiTextKeys(QStringLiteral("src/automations/texts"));
    keys << test::uiTextKeys(QStringLiteral("src/automations/brief"));
    keys.removeDuplicates();
    return keys;
}

TEST(RunOutcomeText, EveryRunTextHasUkrainianAndRussian)
{
    const QStringList keys = runTextKeys();
    ASSERT_GE(keys.size(), 11);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/automation_texts_%1.qm").arg(QString::fromLatin1(language)),
                                         keys)
                      .join(u'\n')
                      .toStdString(),
                  "")
            << language;

    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/automation_texts_uk.qm")));
    QCoreApplication::installTranslator(&ukrainian);
    EXPECT_EQ(runOutcomeText(AutomationRun::Result::Failed, true), QStringLiteral("Запуск не вдався."));
    QCoreApplication::removeTranslator(&ukrainian);
}

TEST(RunOutcomeText, TextsThatNameTheMacReadForLinuxInEnglish)
{
    static const QRegularExpression mac(QStringLiteral(R"(\bMac\b|macOS)"));
    QStringList named;
    for (const QString& key : runTextKeys()) {
        if (mac.match(key).hasMatch())
            named << key;
    }
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/automation_texts_en.qm"), named).join(u'\n').toStdString(), "");
}

} // namespace
} // namespace orvane
