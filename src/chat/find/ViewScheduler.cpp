#include "chat/find/ViewScheduler.h"

#include <QTimer>

namespace orvane {
namespace {

class SystemScheduler final : public ViewScheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) override
    {
        QTimer::singleShot(delay, context, std::move(task));
    }
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

ViewScheduler& ViewScheduler::system()
{
    static SystemScheduler scheduler;
    return scheduler;
}

} // namespace orvane
