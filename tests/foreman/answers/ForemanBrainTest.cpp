/*
 * Drives ForemanBrain directly with short chat messages and checks the exact texts it returns,
 * with no router or turn around it. BrainRig puts a real AppModel over fresh temporary folders and
 * a fixed clock, so the answers describe an empty shift. A reply of nullopt means the brain leaves
 * the message to be routed elsewhere. The static helpers for parsing and formatting are tested
 * without the rig, since they depend on their arguments and not on a model.
 */
#include "foreman/answers/ForemanBrain.h"

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Stands in for the app around the brain: the phase label is constant, and the product ids of
// started reports are kept in order, so a test can tell that a report was started and for which
// product.
class BrainNeighbours final : public ForemanBrainNeighbours {
public:
    QString phaseLabel(WorkerPhase) const override { return u("Working"); }
    void reportWholeProduct(const QUuid& productID) override { reports << productID; }
    QList<QUuid> reports;
};

// Member order matters. The brain is constructed from the model and the neighbours, and members
// are destroyed in reverse order, so the brain goes first while both of them still exist.
struct BrainRig {
    BrainRig()
        : stateFolder(makeTempDir(u("brain-state")))
        , engineState(makeTempDir(u("brain-engine")))
    {
        // Set before the settings and the model are built, so that whatever reads the variable
        // during construction finds the temporary folder. The variable belongs to the whole
        // process, and the next rig overwrites it with its own folder.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        Clock clock = [] { return kNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
        brain = std::make_unique<ForemanBrain>(*model, neighbours);
    }
    QString stateFolder;
    QString engineState;
    BrainNeighbours neighbours;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ForemanBrain> brain;
};

TEST(ForemanBrain, AnswersShortQuestionsByTheFirstGroupThatMatches)
{
    BrainRig rig;
    // The dashes are what usageLine gives for an absent snapshot, so these texts hold as long as
    // the rig has no usage data.
    const QString capacity = u("Ліміти: Claude —, Codex —.\nCorvathane не запущена.");
    const QString status = u("Зараз ніхто не працює.\nЛіміти: Claude —, Codex —.");
    const QString done = u("За добу ще нічого не прийнято. І зараз ніхто не працює.");
    struct Case {
        const char* name;
        QString message;
        std::optional<QString> answer;
    };
    // "що зараз?" is 9 characters, so 51 full stops bring it to exactly 60, the longest message
    // that is still answered.
    const QString sixty = u("що зараз?") + QString(51, u'.');
    const QString family = u("👨\u200d👩\u200d👧"); // one character, eight UTF-16 units
    // By reader's count the family case is 9 + 50 + 1 = 60, although it takes 67 UTF-16 units; the
    // accented case is 9 + 51 = 60 in 111 units. Counting with QString::size() would route both.
    // Order matters as well: "що зроблено і що заблоковано" fits two groups and gets the answer
    // about finished work.
    const std::vector<Case> cases{
        {"60 characters are answered", sixty, status},
        {"61 are routed", sixty + QChar(u'.'), std::nullopt},
        {"trimmed before counting", u("  ") + sixty + u("\n "), status},
        // Characters as a reader counts them: an emoji of several code points, or a letter
        // with its combining accent, is one.
        {"60 ending in a family emoji are answered", u("що зараз?") + QString(50, u'.') + family, status},
        {"61 ending in an emoji are routed", sixty + u("👍"), std::nullopt},
        {"60 with combining accents are answered", u("що зараз?") + u("е\u0301").repeated(51), status},
        {"61 with combining accents are routed", u("що зараз?") + u("е\u0301").repeated(52), std::nullopt},
        {"two lines are routed", u("що зараз?\nі ще"), std::nullopt},
        {"a question about the workers is routed", u("Як там воркери?"), std::nullopt},
        {"the same words about limits", u("як там ліміти?"), capacity},
        {"a look into the sessions is always routed", u("наглянь"), std::nullopt},
        {"limit inside unlimited", u("Is it unlimited?"), capacity},
        {"done before blocked", u("що зроблено і що заблоковано"), done},
        {"review", u("що на ревʼю?"), u("На ревʼю нічого. Порожньо.")},
        {"blocked", u("що заблоковано?"), u("Нічого не заблоковано. Все або в роботі, або чекає ревʼю.")},
        {"activity", u("що нового?"), u("Журнал поки порожній — жодних подій за зміну.")},
        {"help", u("help"), ForemanBrain::helpText()},
        {"nothing matches", u("зроби темну тему"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ForemanBrain::Reply> reply = rig.brain->reply(c.message, std::nullopt);
        // The reply is reduced to an optional text, so one comparison covers both a wrong text and
        // a message that should have been routed but was answered, or the reverse.
        EXPECT_EQ(reply ? std::optional<QString>(reply->text) : std::nullopt, c.answer) << c.name;
        if (reply) {
            EXPECT_FALSE(reply->ranAction) << c.name;
        }
    }
}

TEST(ForemanBrain, AWholeProductReportStartsOnlyForATargetedProduct)
{
    BrainRig rig;
    const QString ask = u("повний звіт по всьому");
    // Without a target product the request is not answered here, and no report may be started as a
    // side effect.
    EXPECT_EQ(rig.brain->reply(ask, std::nullopt), std::nullopt);
    EXPECT_TRUE(rig.neighbours.reports.isEmpty());
    const QUuid product = QUuid::createUuid();
    const std::optional<ForemanBrain::Reply> reply = rig.brain->reply(ask, product);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ranAction);
    EXPECT_EQ(reply->text, u("Collecting everything this product has been through — opening it now."));
    EXPECT_EQ(rig.neighbours.reports, QList<QUuid>{product});
    // Speaking of the whole product is not enough without asking for a report. The next check
    // shows that letter case does not matter.
    EXPECT_FALSE(ForemanBrain::asksWholeProduct(u("по всьому продукту")));
    EXPECT_TRUE(ForemanBrain::asksWholeProduct(u("An OVERALL report")));
}

TEST(ForemanBrain, NumberedAnswersAndQuestionsForTheDirector)
{
    using Answer = std::optional<std::pair<int, QString>>;
    // The number may have one or two digits, so 12 is read and 123 is not. Spaces around the
    // answer are trimmed, later lines are kept, and a number with nothing after it is no answer.
    const std::vector<std::pair<const char*, Answer>> cases{
        {"1: yes", std::make_pair(1, u("yes"))},
        {"12) дозволяю", std::make_pair(12, u("дозволяю"))},
        {" 3 – так \n", std::make_pair(3, u("так"))},
        {"4. first\nsecond", std::make_pair(4, u("first\nsecond"))},
        {"123: no", std::nullopt},
        {"5:", std::nullopt},
        {"5:   ", std::nullopt},
        {"a: no", std::nullopt},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(ForemanBrain::numberedAnswer(u(message)), expected) << message;

    EXPECT_TRUE(ForemanBrain::asksWhatINeed(u("Що від мене потрібно?")));
    EXPECT_TRUE(ForemanBrain::asksWhatINeed(u("So what do you need from me")));
    EXPECT_FALSE(ForemanBrain::asksWhatINeed(u("що зараз?")));
}

TEST(ForemanBrain, LinesAndUsageAreCutAndRounded)
{
    EXPECT_EQ(ForemanBrain::oneLine(QString(70, u'a')), QString(70, u'a'));
    // The limit applies to the kept text, not to the result: 71 letters become 70 plus the
    // ellipsis, 71 characters again.
    EXPECT_EQ(ForemanBrain::oneLine(QString(71, u'a')), QString(70, u'a') + u("…"));
    // Leading empty lines are skipped, so the title is the first line that has text.
    EXPECT_EQ(ForemanBrain::oneLine(u("\n\nfirst\nsecond")), u("first"));

    EXPECT_EQ(ForemanBrain::usageLine(UsageSnapshot::absent()), u("—"));
    // Values are rounded, not truncated: 49.5 gives 50%, 12.4 gives 12%. A present snapshot with
    // zero use shows 0%, which must stay distinct from the dash for no data.
    for (const auto& [used, text] : std::vector<std::pair<double, const char*>>{{49.5, "50%"}, {12.4, "12%"}, {0, "0%"}}) {
        UsageSnapshot usage;
        usage.present = true;
        usage.fiveHour.usedPercent = used;
        EXPECT_EQ(ForemanBrain::usageLine(usage), u(text)) << used;
    }
}

TEST(ForemanBrain, WhatTheDirectorIsWaitedForIsNumbered)
{
    EXPECT_EQ(ForemanBrain::needsFromYou({}),
              u("Наразі від тебе нічого не потрібно — усе або в роботі, або чекає твого ревʼю."));
    // The first entry has a product name and three needs, which become bullets. The second has
    // neither, so the separator after its title disappears and a sentence pointing to the session
    // log takes the place of the bullets.
    const std::vector<ForemanPendingDecision> decisions{
        {QUuid::createUuid(), u("Login"), u("Shop"), {u("a"), u("b"), u("c")}},
        {QUuid::createUuid(), u("Search"), QString(), {}},
    };
    EXPECT_EQ(ForemanBrain::needsFromYou(decisions),
              u("Від тебе чекають 2 рішень:\n\n1. «Login» · Shop\n   • a\n   • b\n\n2. «Search»\n"
                "   Воркер зупинився й не написав, чого потребує — це вже наш баг. Відкрий «Деталі», там лог сесії.\n\n"
                "Відповідай із номером — напр. «1: дозволяю писати в бекенд аналітики» — і я передам це саме в той потік "
                "і запущу його далі."));
}

TEST(ForemanBrain, TheStateSummaryOfAnEmptyShift)
{
    BrainRig rig;
    // With no workers the brackets after the count stay, but empty.
    EXPECT_EQ(rig.brain->stateSummary(), u("Поточний стан Corvathane:\n- Активних воркерів: 0 ()\n- У черзі: 0, черга не "
                                           "запущена\n- На ревʼю: 0\n- Потребують рішення: 0\n- Ліміти: Claude —, Codex —."));
}

} // namespace
} // namespace orvane::test
