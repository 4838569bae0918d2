#pragma once

#include "core/services/ModelService.h"

namespace orvane {

struct AppModelParts;

// Answers the decision requests agents leave in its request folder; its own records live
// in "decisions" of the application's state folder. The answer logs kept there and the
// sending of answers belong to the decisions area, which is handed this service and reads
// the folder from it. The model owns and runs it; no setting changes it.
class DecisionCenter final : public ModelService {
    Q_OBJECT

public:
    explicit DecisionCenter(QString recordsFolder, QObject* parent = nullptr)
        : ModelService(QStringLiteral("decision-requests"), parent)
        , m_recordsFolder(std::move(recordsFolder))
    {
    }

    // Makes the center of the state folder ("decisions" in it) and gives it to the model's
    // parts, which own and run it.
    static void placeIn(AppModelParts& parts, const QString& stateFolder);

    void followSettings(const AppSettings& now, const AppSettings* previous) override
    {
        (void)now;
        (void)previous;
    }

    [[nodiscard]] const QString& recordsFolder() const { return m_recordsFolder; }

private:
    QString m_recordsFolder;
};

} // namespace orvane
