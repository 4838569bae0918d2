#pragma once

#include "pipelines/picker/PipelinePicking.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class PipelinePickerServices;

// What the pipeline picker shows and does, apart from its widgets: the chat's pipeline by
// name, whether it cannot run, the choice panel's rows, the panel's three actions (each
// closes it) and the library read when the picker comes on screen empty-handed. Main thread
// only; `services` outlive it.
class PipelinePickerState final : public QObject {
    Q_OBJECT
public:
    explicit PipelinePickerState(PipelinePickerServices& services, QObject* parent = nullptr);

    // None: the product has no open chat, and the picker names the pipeline new chats get.
    void setChat(std::optional<QUuid> chatID);
    [[nodiscard]] const std::optional<QUuid>& chatID() const { return m_chatID; }

    // The id of the pipeline in force for the chat, its row's name (the id without a row),
    // and whether it cannot run as it is.
    [[nodiscard]] QString selectedID() const;
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] bool cannotRun() const;
    [[nodiscard]] QString toolTip() const;
    [[nodiscard]] std::vector<pipelinepicking::PanelGroup> panelGroups() const;
    [[nodiscard]] QString openButtonTitle() const;

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);

    // The panel's actions: a row chosen (even the one in force), the pipeline in force opened
    // in the editor (even one the library has no row for), the library opened.
    void choose(const QString& pipelineID);
    void openSelected();
    // Whether the panel offers the editor at all.
    [[nodiscard]] bool canOpenSelected() const;
    void openLibrary();

    // On screen: an empty library is read once; one with rows never is from here. Off screen:
    // an answer still to come no longer concerns the picker.
    void cameOnScreen();
    void leftScreen();

signals:
    // Something shown may have changed.
    void changed();
    void openChanged(bool open);

private:
    PipelinePickerServices& m_services;
    std::optional<QUuid> m_chatID;
    bool m_open = false;
    int m_showing = 0;
};

} // namespace orvane
