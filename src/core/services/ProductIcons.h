#pragma once

#include <QObject>

namespace orvane {

// The product icon cache; starts empty.
class ProductIcons final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};

} // namespace orvane
