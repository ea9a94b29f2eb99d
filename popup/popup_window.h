// Text trimming and the framed pop-up window: a cleared window in one of
// the frame styles, with an optional title, shadow and growing opening.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc.h"
#include "screen/string_records.h"

namespace korvel {

// The text without its leading and trailing characters of codes 0 to 32;
// characters inside it and codes 128 to 255 stay.
std::string TrimText(std::string_view text);
// The same for the ends a TrimInPlace mode selects (trim_mode::kLeading,
// kTrailing or kBoth).
std::string TrimText(std::string_view text, int mode);

// A window request: its interior is rows top..bottom, columns left..right;
// the border lies one cell outside the interior.
//   style        0-4 (0 blank, 1 single, 2 double, 3 double sides, 4 double
//                top and bottom); anything else becomes 0
//   foreground   0-31 (16-31 blink), background 0-15
//   explode      0 at once; above 0 grow from the centre, waiting that many
//                retraces between frames; below 0 grow without waiting
//   shadow       0 none; 1 and above a lower-left shadow of character 176 in
//                that attribute; -1 lower-left black, -2 lower-left dark
//                grey, -3 and below lower-right dark grey
//   titleColour  -1 (or any negative) border colours; 0-31 a foreground
//                over the window background; 32 and above a whole attribute
//   title        shown as "[title]" in the top border when it fits
//   page, fast   passed on to the direct video library
struct WindowRequest {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    int style = 0;
    int foreground = 7;
    int background = 0;
    int explode = 0;
    int shadow = 0;
    int titleColour = -1;
    std::string title;
    int page = 0;
    int fast = 0;
};

// Draws the framed, cleared window of the request and returns the request
// as the window leaves it for the next one: title empty, explode and
// shadow 0, an out-of-range style 0.  Nothing is saved or restored: the
// caller keeps what the window covers.  The text cursor is hidden.  A
// window with top > bottom or left > right is not drawn.
WindowRequest PopupWindow(Pc& pc, WindowRequest request);

}  // namespace korvel
