// The screen a pop-up covers, kept while it is open: saved into an image
// when the object is made and copied back from it when the object goes, so
// that every way back to what was under the pop-up (a return from any
// point of it) shows that screen again, and no caller has to remember to.
#pragma once

#include "platform/pc.h"
#include "screen/direct_video.h"

namespace korvel {

class SavedScreen {
public:
    // Saves page 0 into image, which outlives the object (the shell's
    // menuImage, read by others while the pop-up is open).
    SavedScreen(Pc& pc, ScreenImage& image);
    // Copies the image back to page 0.  An exception that leaves the pop-up
    // ends the run (the program's end, a stopped simulation): the screen
    // it leaves is the one the end showed, so it stays.
    ~SavedScreen();

    SavedScreen(const SavedScreen&) = delete;
    SavedScreen& operator=(const SavedScreen&) = delete;

private:
    Pc& pc_;
    const ScreenImage& image_;
    int exceptionsAtStart_;
};

}  // namespace korvel
