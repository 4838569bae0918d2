/*
 * Resolves the folder a product's foreman runs in and gathers plain text from conversation blocks.
 * productFolder reads only its arguments and the disk, while scopeFolder makes the scratch folder
 * once and then answers from the cached path. Neither calls the other, so falling back from one to
 * the other is left to the caller.
 */
#include "foreman/turn/ForemanFolder.h"

#include "model/product/Product.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orvane {

ForemanFolder::ForemanFolder(QString stateFolder)
    : m_stateFolder(std::move(stateFolder))
{
}

std::optional<QString> ForemanFolder::productFolder(const std::optional<Product>& product, const ProjectsStore& projects)
{
    if (!product)
        return std::nullopt;
    std::vector<Project> candidates;
    for (const QUuid& id : product->workspaceProjectIDs()) {
        // Ids the store does not resolve drop out here, so a product whose workspace ids are all
        // stale still reaches the resource search below.
        if (std::optional<Project> project = projects.project(id))
            candidates.push_back(std::move(*project));
    }
    std::optional<Project> chosen;
    if (const std::optional<QUuid> primary = product->primaryProjectID()) {
        for (const Project& candidate : candidates) {
            if (candidate.id == *primary) {
                chosen = candidate;
                break;
            }
        }
    }
    if (!chosen && !candidates.empty())
        chosen = candidates.front();
    if (!chosen && candidates.empty()) {
        for (const ProductResource& resource : product->resources) {
            if (!resource.projectID)
                continue;
            if (std::optional<Project> project = projects.project(*resource.projectID)) {
                chosen = std::move(project);
                break;
            }
        }
    }
    // The disk is checked after the choice is made: a missing folder gives none and does not move
    // on to the next candidate.
    if (!chosen || !QFileInfo::exists(chosen->path))
        return std::nullopt;
    return chosen->path;
}

const QString& ForemanFolder::scopeFolder()
{
    if (!m_scopeFolder) {
        m_scopeFolder = m_stateFolder + QStringLiteral("/foreman-scope");
        QDir().mkpath(*m_scopeFolder);
    }
    return *m_scopeFolder;
}

QString ForemanFolder::blocksPlainText(const std::vector<ConversationBlock>& blocks)
{
    QStringList texts;
    for (const ConversationBlock& block : blocks) {
        if (block.kind == ConversationBlock::Kind::Markdown && !block.text.isBlank())
            texts << block.text;
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace orvane
