#pragma once

#include "phone/LinkError.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// The extra actions of one phone session: the session runs an action's handler when the phone
// invokes its id. Main thread only.
class LinkSessionActions {
public:
    // Takes the invocation's argument, if any, and answers once: no error, or the error.
    using Answer = std::function<void(std::optional<LinkError>)>;
    using Handler = std::function<void(std::optional<QJsonValue> argument, Answer answer)>;

    virtual ~LinkSessionActions() = default;
    // Entering an id again replaces its handler.
    virtual void setExtraAction(const QString& id, Handler handler) = 0;
};

} // namespace orvane
