#pragma once

#include "phone/LinkError.h"
#include "phone/LinkReportTarget.h"

#include <QJsonValue>
#include <QString>

class QObject;

#include <functional>
#include <optional>

namespace orvane {

// One changed file a phone may ask the diff of: the project folder and the file's path in it.
struct LinkDiffTarget {
    QString folder;
    QString path;
    bool operator==(const LinkDiffTarget&) const = default;
};

// The tables of one phone session that the ids handed out outside its projection enter: the
// session runs an action's handler when the phone invokes its id, opens a report id's target
// and reads a change reference's file. Main thread only.
class LinkSessionActions {
public:
    // Takes the invocation's argument, if any, and answers once: no error, or the error.
    using Answer = std::function<void(std::optional<LinkError>)>;
    using Handler = std::function<void(std::optional<QJsonValue> argument, Answer answer)>;

    virtual ~LinkSessionActions() = default;
    // Entering an id again replaces its handler.
    virtual void setExtraAction(const QString& id, Handler handler) = 0;
    // Entering an id again replaces its target.
    virtual void setReport(const QString& id, const LinkReportTarget& target) = 0;
    virtual void setDiffTarget(const QString& ref, const LinkDiffTarget& target) = 0;
    [[nodiscard]] virtual std::optional<LinkDiffTarget> diffTarget(const QString& ref) const = 0;
    // Ends with the session: an answer that arrives later has nobody to go to.
    [[nodiscard]] virtual QObject* lifetime() = 0;
};

} // namespace orvane
