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

// Draws a framed, cleared window whose interior is rows top..bottom,
// columns left..right; the border lies one cell outside the interior.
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
// Nothing is saved or restored: the caller keeps what the window covers.
// On return the caller's title is empty, explode and shadow are 0 and an
// out-of-range style reads 0; the text cursor is hidden.  A window with
// top > bottom or left > right is not drawn.
void PopupWindow(Pc& pc, int& top, int& left, int& bottom, int& right, int& style, int& foreground,
                 int& background, int& explode, int& shadow, int& titleColour, std::string& title, int& page,
                 int& fast);

}  // namespace korvel
