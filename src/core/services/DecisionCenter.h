#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

// Answers the decision requests agents leave in its request folder; its own records live
// in "decisions" of the application's state folder. The answer logs kept there and the
// sending of answers belong to the decisions area, which is handed this service and reads
// the folder from it.
class DecisionCenter final : public RequestFolderService {
    Q_OBJECT

public:
    explicit DecisionCenter(QString recordsFolder, QObject* parent = nullptr)
        : RequestFolderService(QStringLiteral("decision-requests"), parent)
        , m_recordsFolder(std::move(recordsFolder))
    {
    }

    [[nodiscard]] const QString& recordsFolder() const { return m_recordsFolder; }

private:
    QString m_recordsFolder;
};

} // namespace orvane
