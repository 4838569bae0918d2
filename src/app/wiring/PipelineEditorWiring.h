#pragma once

#include "pipelines/editor/PipelineEditorBackend.h"

#include <QObject>

namespace orvane {

class AppModel;

// The editing state's backend over the application's model and its engine client. A write
// goes on after the editor that started it is gone, so the one the editors use lives with
// the model (`of`). Main thread only.
class PipelineEditorWiring final : public QObject, public PipelineEditorBackend {
    Q_OBJECT
public:
    explicit PipelineEditorWiring(AppModel& model, QObject* parent = nullptr);

    // The model's own, made on first use and kept until the model goes.
    [[nodiscard]] static PipelineEditorWiring& of(AppModel& model);

    QObject& lifetime() override { return *this; }
    [[nodiscard]] const PipelineRegistry* pipelineRegistry() const override;
    void followRegistry(QObject* context, std::function<void()> changed) override;
    void loadPipelineRegistryIfNeeded(const QString& pipelineID, QObject* context,
                                      std::function<void(const std::optional<PipelineDetail>&)> done) override;
    void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) override;
    void validatePipeline(const PipelineDocument& document, QObject* context,
                          std::function<void(const std::optional<PipelineValidation>&)> done) override;
    void reloadPipelines(QObject* context, std::function<void()> done) override;
    void defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) override;

private:
    AppModel& m_model;
};

} // namespace orvane
