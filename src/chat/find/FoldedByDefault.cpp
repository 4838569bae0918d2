#include "chat/find/FoldedByDefault.h"

namespace orvane {

void FoldedByDefault::toggle(ActivePlace place)
{
    const bool holdsActivePlace = place == ActivePlace::Here;
    if (expanded) {
        expanded = false;
        overruledFind = holdsActivePlace;
    } else if (holdsActivePlace) {
        expanded = overruledFind;
        overruledFind = !overruledFind;
    } else {
        expanded = true;
        overruledFind = false;
    }
}

} // namespace orvane
