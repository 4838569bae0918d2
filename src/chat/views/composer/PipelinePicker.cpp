#include "chat/views/composer/PipelinePicker.h"

#include "core/AppModel.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineChoice.h"
#include "model/pipeline/PipelineLayout.h"
#include "persistence/ConversationStore.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace orvane {

PipelinePicker::PipelinePicker(AppModel& model, QWidget* parent)
    : QToolButton(parent)
    , m_model(&model)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("composer.pipeline"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    kit::ThemeInk::apply(this, {{QPalette::ButtonText, kit::colors::textSecondary()}});
    setToolTip(uiText("The pipeline this chat's messages run through"));
    connect(&model, &AppModel::pipelineLibraryChanged, this, &PipelinePicker::refresh);
    // A chat without a pipeline of its own runs the default, which the settings choose.
    connect(&model, &AppModel::settingsChanged, this, &PipelinePicker::refresh);
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &PipelinePicker::refresh);
    refresh();
}

void PipelinePicker::showEvent(QShowEvent* event)
{
    QToolButton::showEvent(event);
    loadLibraryIfMissing();
}

void PipelinePicker::loadLibraryIfMissing()
{
    if (!m_model || !isVisible() || !m_model->pipelineLibrary().isEmpty() || m_loading)
        return;
    const std::optional<QString> tool = EnginePipelines::locatePipelineTool();
    const AskedTool asking{tool, tool ? QFileInfo(*tool).lastModified() : QDateTime()};
    if (m_asked == asking)
        return;
    m_asked = asking;
    m_loading = true;
    // The model keeps the library even when this picker is gone by the time it comes.
    QPointer<AppModel> model = m_model;
    QPointer<PipelinePicker> self(this);
    m_model->client().pipelines().listPipelines(
        m_model, [model, self](const std::optional<std::vector<PipelineSummary>>& rows) {
            if (self)
                self->m_loading = false;
            // A library that came meanwhile from elsewhere stands.
            if (model && rows && model->pipelineLibrary().isEmpty())
                model->setPipelineLibrary(pipelinechoice::shownRows(*rows));
        });
}

void PipelinePicker::setChat(std::optional<QUuid> chatID)
{
    if (m_chatID == chatID)
        return;
    m_chatID = chatID;
    refresh();
}

void PipelinePicker::refresh()
{
    // The menu is not rebuilt under the action being triggered: that comes a turn later.
    if (m_choosing) {
        QTimer::singleShot(0, this, &PipelinePicker::refresh);
        return;
    }
    m_menu->clear();
    if (!m_model)
        return;
    const auto chat = m_chatID ? m_model->conversations().chat(*m_chatID) : std::nullopt;
    // The pipeline the chat runs, stored or not yet: the same name before its first message
    // and after it.
    const QString chosen =
        pipelinechoice::pipelineIDForChat(chat ? chat->pipelineID : std::nullopt, m_model->settings());
    const bool ukrainian = pipelinelayout::ukrainian();
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    for (const PipelineSummary& pipeline : m_model->pipelineLibrary()) {
        // A pipeline whose document cannot be read cannot take messages.
        if (pipeline.broken)
            continue;
        // A name with "&" is not a shortcut.
        QAction* action = m_menu->addAction(pipelinelayout::displayName(pipeline, ukrainian).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(chosen == pipeline.id);
        action->setActionGroup(group);
        const QString id = pipeline.id;
        connect(action, &QAction::triggered, this, [this, id] {
            m_choosing = true;
            choose(id);
            m_choosing = false;
        });
    }
    const QString label = pipelinechoice::shownName(m_model->pipelineLibrary(), chosen, ukrainian);
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setEnabled(chat.has_value() && !m_menu->isEmpty());
    // A library the engine could not give yet (it was still being installed) is asked for
    // again once its tool has changed.
    loadLibraryIfMissing();
}

void PipelinePicker::choose(const QString& pipelineID)
{
    if (!m_model || !m_chatID || !m_model->conversations().chat(*m_chatID))
        return;
    m_model->conversations().setPipelineID(pipelineID, *m_chatID);
}

} // namespace orvane
