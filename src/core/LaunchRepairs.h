#pragma once

#include "model/product/Product.h"
#include "model/work/BacklogTask.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class AppModel;
class ProductsStore;

// The repairs and one-time migrations of every launch, and the screen the window opens on.
// Each changes nothing a second time. A repair that drops what belongs to nothing runs only
// when the store that says what exists was read whole; a folder whose existence cannot be
// told (its volume may be away) counts as present. Main thread only, during creation.
class LaunchRepairs final {
public:
    explicit LaunchRepairs(AppModel& model, QString stateFolder);

    void run();
    // The most recently active product that was ever opened, else the first in display order.
    void openFirstScreen();

    // Products opened at least once, the later of their last work and last opening newest;
    // on a tie the earlier product in stored order.
    [[nodiscard]] static std::optional<Product> mostRecentProduct(const ProductsStore& products);

    // One JSON line per task in "findings-archive.jsonl" of the state folder.
    void archiveFindings(const std::vector<BacklogTask>& tasks) const;

private:
    // What acts on the tasks, once they are read.
    void repairBacklog();
    void purgeRemovedProducts();
    void retireQueueNotes();
    void dropOrphanTaskEntries();
    void appendEvent(int kind, const QString& title);

    AppModel& m_model;
    QString m_stateFolder;
};

} // namespace orvane
