#include "app/wiring/WorkDrive.h"

#include "app/wiring/WorkWiring.h"

namespace orvane::app {

WorkDriveNeighbours::WorkDriveNeighbours(WorkWiring* work)
    : m_work(work)
{
}

bool WorkDriveNeighbours::launchTask(const BacklogTask& task, std::function<void()> ended)
{
    if (!m_work)
        return false;
    m_work->launch(task, std::move(ended));
    return true;
}

bool WorkDriveNeighbours::acceptTask(const BacklogTask& task, std::function<void(const QString&, bool)> answer)
{
    if (!m_work)
        return false;
    m_work->accept(task, std::move(answer));
    return true;
}

} // namespace orvane::app
