#pragma once

namespace orvane::app {

class SurfaceFactory;

// Registers the pipeline library screen over the running model. Main thread only.
void registerPipelineLibrary(SurfaceFactory& factory);

} // namespace orvane::app
