#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QUuid>

#include <optional>

class QMenu;

namespace orvane {

class AppModel;

// The picker of the pipeline the chat's messages run through: the library's pipelines,
// the chat's own checked. Without a chat there is nothing to choose for. Main thread only.
class PipelinePicker final : public QToolButton {
    Q_OBJECT
public:
    explicit PipelinePicker(AppModel& model, QWidget* parent = nullptr);

    void setChat(std::optional<QUuid> chatID);
    // Re-reads the library and the chat's choice.
    void refresh();
    void choose(const QString& pipelineID);

protected:
    // On screen with no library yet, it asks the engine for one: until then it can only name
    // the chat's pipeline by its id.
    void showEvent(QShowEvent* event) override;

private:
    void loadLibraryIfMissing();

    QPointer<AppModel> m_model;
    std::optional<QUuid> m_chatID;
    QMenu* m_menu;
    bool m_choosing = false;
    bool m_loading = false;
    // The engine's tool as it was when last asked: its answer stands until the tool is
    // another (an engine installed, moved or updated), however often the chat moves on.
    struct AskedTool {
        std::optional<QString> path;
        QDateTime written;
        bool operator==(const AskedTool&) const = default;
    };
    std::optional<AskedTool> m_asked;
};

} // namespace orvane
