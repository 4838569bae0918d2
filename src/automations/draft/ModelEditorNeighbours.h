/*
 * Declares the adapter through which the automation editor reaches the application model, so that
 * the editor itself depends on the neighbour interface alone.
 */
#pragma once

#include "automations/draft/AutomationEditing.h"

namespace orvane {

// A forward declaration is enough for the reference held below and spares includers the model's
// header.
class AppModel;

// The editor's neighbours over the application's model and stores. Main thread only.
class ModelEditorNeighbours final : public AutomationEditorNeighbours {
public:
    explicit ModelEditorNeighbours(AppModel& model) : m_model(model) {}

    [[nodiscard]] std::vector<Product> orderedProducts() const override;
    [[nodiscard]] std::optional<Product> product(const QUuid& id) const override;
    [[nodiscard]] std::optional<Project> project(const QUuid& id) const override;
    [[nodiscard]] std::optional<Chat> chat(const QUuid& id) const override;
    [[nodiscard]] std::optional<QString> firstUserText(const QUuid& chatID) const override;
    // Hands out the store itself, not a copy: changes made through it are changes to the
    // application's data.
    [[nodiscard]] AutomationStore& automations() const override;
    void showAutomation(const QUuid& id) override;
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] QString timeZoneID() const override;
    [[nodiscard]] QList<PipelineSummary> pipelineLibrary() const override;
    [[nodiscard]] QString pipelineForNewChats() const override;
    void reloadPipelines(QObject* context, std::function<void()> done) override;

private:
    // Not owned; the model must outlive this object.
    AppModel& m_model;
};

} // namespace orvane
