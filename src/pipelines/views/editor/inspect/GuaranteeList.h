#pragma once

#include "pipelines/editor/inspect/ChecksReading.h"

#include <QWidget>

#include <vector>

namespace orvane {

// What a pipeline guarantees: a heading and one line per guarantee, green where it holds and
// amber where it does not; nothing at all without guarantees.
class GuaranteeList final : public QWidget {
    Q_OBJECT
public:
    explicit GuaranteeList(const std::vector<GuaranteeLine>& guarantees, QWidget* parent = nullptr);
};

} // namespace orvane
