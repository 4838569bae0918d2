#pragma once

#include <QPointer>

namespace orvane::app {

class ShellState;
class SurfaceFactory;

// Registers the all-products screen: its sheet and question requests go to the shell's
// state, its folders to the file manager. Main thread only.
void registerProductsScreen(SurfaceFactory& factory, QPointer<ShellState> shell);

} // namespace orvane::app
