#pragma once

#include "model/pipeline/PipelineSummary.h"

class QWidget;

namespace orvane {

class PipelineExportSheet;
class PipelineImportSheet;
class PipelineSharingNeighbours;

// What the library screen and the editor call to share pipelines: each shows its sheet over
// `parent`, window-modal, deleted once closed. The neighbours must outlive the sheets' work.
PipelineImportSheet* presentPipelineImportSheet(PipelineSharingNeighbours& neighbours, QWidget* parent);
PipelineExportSheet* presentPipelineExportSheet(PipelineSharingNeighbours& neighbours, const PipelineSummary& summary,
                                                QWidget* parent);

} // namespace orvane
