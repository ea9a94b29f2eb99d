/*
 * Ties the save and the restore of page 0 to one object's lifetime.
 */
#include "screen/saved_screen.h"

#include <exception>

namespace korvel {

SavedScreen::SavedScreen(Pc& pc, ScreenImage& image)
    : pc_(pc), image_(image), exceptionsAtStart_(std::uncaught_exceptions()) {
    SaveScreen(pc, image, 0, 0);
}

SavedScreen::~SavedScreen() {
    // Comparing counts lets an object made during unwinding still restore.
    if (std::uncaught_exceptions() > exceptionsAtStart_) return;
    RestoreScreen(pc_, image_, 0, 0);
}

}  // namespace korvel
