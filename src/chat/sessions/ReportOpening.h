#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

namespace orvane {

class ChatModel;

// Showing a report file in the viewer, the one way for every caller. Main thread only.
class ReportOpening final {
public:
    // Shows the file under the title; a path that is not a regular file gets the
    // missing-file notice instead.
    static void open(ChatModel& model, const QString& path, const QString& title);
    // As open, for a path that names a product's report: it opens only as a regular file
    // inside one of the product's folders or the engine's state folder; a link, a folder or
    // a path elsewhere counts as missing.
    static void openOfProduct(ChatModel& model, const QUuid& productID, const QString& path, const QString& title);

    [[nodiscard]] static bool allowed(const QString& path, const QStringList& roots);
};

} // namespace orvane
