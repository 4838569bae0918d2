#pragma once

#include "model/chat/ConversationEntry.h"
#include "model/product/ProductResource.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkState.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What the routing prompt says about the work, read from the model at one moment
// (ForemanRoutingReader) so the prompt itself is plain text building.
struct RoutingFacts {
    struct Worker {
        QString folderName;
        WorkerPhase phase = WorkerPhase::Idle;
        bool operator==(const Worker&) const = default;
    };
    struct Resource {
        QString name;
        ResourceAccess access = ResourceAccess::Workspace;
        std::optional<QString> projectPath;
        std::optional<QString> urlString;
        bool operator==(const Resource&) const = default;
    };
    struct OpenTask {
        QString title;
        WorkState state = WorkState::Planned;
        bool operator==(const OpenTask&) const = default;
    };
    struct Finished {
        QString title;
        QString dayLabel;
        bool operator==(const Finished&) const = default;
    };
    struct Reply {
        ConversationEntry::Kind kind = ConversationEntry::Kind::User;
        QString text;
        bool operator==(const Reply&) const = default;
    };
    struct ProductFacts {
        QString name;
        QString summary;
        QString brief;
        std::vector<Resource> resources;
        std::vector<OpenTask> openTasks;
        std::vector<Finished> finished;
        // The product's conversation entries in stored order, every kind.
        std::vector<Reply> entries;
        bool operator==(const ProductFacts&) const = default;
    };

    std::vector<Worker> working;
    qsizetype pendingInQueue = 0;
    bool runnerAlive = false;
    QStringList inReview;
    qsizetype needUser = 0;
    QStringList ready;
    std::optional<ProductFacts> product;
    // The user's home folder: paths inside it are shown with "~".
    QString home;

    bool operator==(const RoutingFacts&) const = default;
};

} // namespace orvane
