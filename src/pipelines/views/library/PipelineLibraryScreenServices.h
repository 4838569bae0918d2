#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <functional>

class QWidget;

namespace orvane {

// The sheets the library screen shows but another part builds: importing a shared pipeline
// and sharing one. While a sheet is not offered, the action that opens it stays hidden. Each
// presented sheet calls `closed` once, when it ends. Main thread only.
class PipelineLibraryScreenServices {
public:
    virtual ~PipelineLibraryScreenServices() = default;

    [[nodiscard]] virtual bool offersImport() const = 0;
    virtual void presentImport(QWidget* window, std::function<void()> closed) = 0;
    [[nodiscard]] virtual bool offersExport() const = 0;
    virtual void presentExport(QWidget* window, const PipelineSummary& row, std::function<void()> closed) = 0;
};

} // namespace orvane
