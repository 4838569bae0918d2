#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class BacklogStore;
class ConversationStore;
class ProductsStore;
class WorkItemStore;

// The plain-text picture of the model that the test drive's "snapshot" answers with: per
// product its work items with their streams, its loose open tasks, the proposal waiting for
// confirmation (`pending` gives its label) and the last words said.
// Main thread (it reads the stores).
class StateDump final {
public:
    [[nodiscard]] static QString text(const ProductsStore& products, const WorkItemStore& items,
                                      const BacklogStore& backlog, const ConversationStore& conversations,
                                      const QDateTime& now,
                                      const std::function<std::optional<QString>(const QUuid& productID)>& pending = {});
};

} // namespace orvane
