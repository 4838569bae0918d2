#pragma once

namespace orvane::app {

class SurfaceFactory;

// Registers the screen of every skill on the machine, over the model's products, route and
// skill actions. Main thread only.
void registerSkillsScreen(SurfaceFactory& factory);

} // namespace orvane::app
