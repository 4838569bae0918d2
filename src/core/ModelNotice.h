#pragma once

#include <QString>

#include <functional>

namespace orvane {

// The kind of an in-window notice the model's concerns post; the model turns it into a toast.
enum class NoticeKind { Success, Error, Info };

using PostNotice = std::function<void(NoticeKind kind, const QString& text)>;

} // namespace orvane
