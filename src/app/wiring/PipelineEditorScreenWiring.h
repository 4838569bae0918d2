#pragma once

namespace orvane::app {

class SurfaceFactory;

// Registers the pipeline editor screen over the running model. Main thread only.
void registerPipelineEditorScreen(SurfaceFactory& factory);

} // namespace orvane::app
