#include "pipelines/views/sharing/PipelineSharingSheets.h"

#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineImportSheet.h"

namespace orvane {

PipelineImportSheet* presentPipelineImportSheet(PipelineSharingNeighbours& neighbours, QWidget* parent)
{
    auto* sheet = new PipelineImportSheet(neighbours, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

PipelineExportSheet* presentPipelineExportSheet(PipelineSharingNeighbours& neighbours, const PipelineSummary& summary,
                                                QWidget* parent)
{
    auto* sheet = new PipelineExportSheet(neighbours, summary, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

} // namespace orvane
