#pragma once

#include "model/chat/ConversationBlock.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class ProjectsStore;
struct Product;

// Where a product's foreman works: the folder of its main project when that exists on disk,
// else the scratch folder "foreman-scope" of the state folder. Main thread only.
class ForemanFolder final {
public:
    explicit ForemanFolder(QString stateFolder);

    // The main project among the workspace ones, else the first workspace project, else the
    // first project of any resource; none when it is missing on disk or the product is gone.
    [[nodiscard]] static std::optional<QString> productFolder(const std::optional<Product>& product,
                                                              const ProjectsStore& projects);
    // Created on first use (a failure is ignored); the same path every time.
    [[nodiscard]] const QString& scopeFolder();
    // The texts of the markdown blocks that are not blank, untrimmed, joined by a blank line.
    [[nodiscard]] static QString blocksPlainText(const std::vector<ConversationBlock>& blocks);

private:
    QString m_stateFolder;
    std::optional<QString> m_scopeFolder;
};

} // namespace orvane
