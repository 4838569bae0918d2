// The model's handle on the live foreman: made by the foreman area, owned by the model, and
// reached by the run's stop.
#include "foreman/ForemanSessions.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ForemanSessions, RoundsCountPerProduct)
{
    ModelFixture fixture(QStringLiteral("rounds"));
    AppModel& model = fixture.placing(&ForemanSessions::placeIn).open();
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(model.foremanSessions().bumpRounds(id), 1);
    EXPECT_EQ(model.foremanSessions().bumpRounds(id), 2);
    EXPECT_EQ(model.foremanSessions().rounds().count(QUuid::createUuid()), 0) << "each product counts its own";
}

TEST(ForemanSessions, TheRunsStopAsksTheForemanToEndItsSessions)
{
    ModelFixture fixture(QStringLiteral("foreman-stop"));
    AppModel& model = fixture.placing(&ForemanSessions::placeIn).open();
    EXPECT_EQ(model.foremanSessionsPart(), &model.foremanSessions()) << "the model owns the handle it was given";
    QSignalSpy stops(&model.foremanSessions(), &ForemanSessions::stopRequested);
    ModelRun run(model, {});
    run.stop();
    EXPECT_EQ(stops.count(), 1);
}

} // namespace
} // namespace orvane::test
