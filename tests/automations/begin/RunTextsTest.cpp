// Every text a run's beginning, preparation and decisions show has its translations.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const char* const kRunTexts[] = {
        "The previous run has not finished yet.",
        "The previous run's changes are still waiting for you — merge or discard them first, so the next run does not pile work on top of work nobody has looked at.",
        "An earlier run of this automation is still working in its folder.",
        "Its folder is no longer connected to the product.",
        "The folder %@ is not there any more.",
        "Claude's weekly limit is used up until %@.",
        "Wants to run. Open Orvane to start it or skip it.",
        "Automation «%@» did not start on schedule (%@): %@ The next run happens once this one is settled.",
        "Automation «%@» skipped a run",
        "The Mac was asleep or Orvane was closed at that time.",
        "The folder is not a git repository, so there is nothing to make a separate copy of.",
        "You skipped this run.",
        "Something else is being done with this copy right now."
};

} // namespace

TEST(RunTexts, EveryLanguageTableHoldsEveryKey)
{
    QStringList keys;
    for (const char* key : kRunTexts)
        keys.append(QString::fromUtf8(key));
    for (const char* language : {"uk", "ru"}) {
        EXPECT_EQ(orvane::test::untranslatedKeys(
                      QStringLiteral(":/i18n/automation_runs_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
    }
    // The English table words the one Mac text for this system, under its key.
    EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/automation_runs_en.qm"),
                                             {QStringLiteral("The Mac was asleep or Orvane was closed at that time.")}),
              QStringList());
}
