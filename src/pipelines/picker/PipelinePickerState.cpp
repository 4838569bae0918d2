/*
 * Answers the picker's questions by asking the services afresh on each call, so the library and
 * the pipeline in force are not cached here. What is kept is the chat, whether the panel is open
 * and a counter of screen appearances. The services' change signal is passed on as this object's
 * own, which tells a view to ask again. The panel's actions go back to the services and close the
 * panel on the way.
 */
#include "pipelines/picker/PipelinePickerState.h"

#include "model/pipeline/PipelineChoice.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/picker/PipelinePickerServices.h"

namespace orvane {

PipelinePickerState::PipelinePickerState(PipelinePickerServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&services, &PipelinePickerServices::changed, this, &PipelinePickerState::changed);
}

void PipelinePickerState::setChat(std::optional<QUuid> chatID)
{
    if (m_chatID == chatID)
        return;
    m_chatID = chatID;
    emit changed();
}

QString PipelinePickerState::selectedID() const
{
    return m_services.pipelineIDForChat(m_chatID);
}

QString PipelinePickerState::shownName() const
{
    return pipelinechoice::shownName(m_services.pipelineLibrary(), selectedID(), pipelinelayout::ukrainian());
}

bool PipelinePickerState::cannotRun() const
{
    return pipelinepicking::cannotRun(m_services.pipelineLibrary(), selectedID());
}

QString PipelinePickerState::toolTip() const
{
    return pipelinepicking::pickerToolTip(cannotRun());
}

std::vector<pipelinepicking::PanelGroup> PipelinePickerState::panelGroups() const
{
    return pipelinepicking::panelGroups(m_services.pipelineLibrary(), selectedID(), pipelinelayout::ukrainian());
}

QString PipelinePickerState::openButtonTitle() const
{
    return pipelinepicking::openButtonTitle(shownName());
}

void PipelinePickerState::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    emit openChanged(open);
}

void PipelinePickerState::choose(const QString& pipelineID)
{
    // No changed() is emitted here: the new name shows once the services report a change.
    m_services.setChatPipeline(pipelineID, m_chatID);
    setOpen(false);
}

bool PipelinePickerState::canOpenSelected() const
{
    return m_services.canOpenPipeline();
}

void PipelinePickerState::openSelected()
{
    // Read before the panel closes, because slots connected directly to openChanged run inside
    // setOpen and could switch the chat.
    const QString id = selectedID();
    setOpen(false);
    m_services.openPipeline(id);
}

void PipelinePickerState::openLibrary()
{
    setOpen(false);
    m_services.openLibrary();
}

void PipelinePickerState::cameOnScreen()
{
    // The number marks this appearance. If it becomes 1 here and leaving makes it 2, an answer
    // that captured 1 is ignored, even after the picker returns as 3.
    const int showing = ++m_showing;
    if (!m_services.pipelineLibrary().isEmpty())
        return;
    m_services.reloadPipelines(this, [this, showing] {
        if (showing == m_showing)
            emit changed();
    });
}

void PipelinePickerState::leftScreen()
{
    ++m_showing;
}

} // namespace orvane
