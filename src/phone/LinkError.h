#pragma once

#include <QString>

namespace orvane {

// A request of the phone that failed: a code the phone acts on and a message it shows.
struct LinkError {
    QString code;
    QString message;
    bool operator==(const LinkError&) const = default;
};

} // namespace orvane
