#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

class BacklogStore;
class ConversationStore;
class ProductsStore;
class WorkItemStore;

// The plain-text picture of the model that the test drive's "snapshot" answers with: per
// product its work items with their streams, its loose open tasks and the last words said.
// Main thread (it reads the stores).
class StateDump final {
public:
    [[nodiscard]] static QString text(const ProductsStore& products, const WorkItemStore& items,
                                      const BacklogStore& backlog, const ConversationStore& conversations,
                                      const QDateTime& now);
};

} // namespace orvane
