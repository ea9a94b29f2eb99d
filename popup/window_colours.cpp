/*
 * Picks one of two opposite colour pairs by testing two menu settings.
 */
#include "popup/window_colours.h"

#include "platform/text_colours.h"

namespace korvel {

WindowColours WindowColoursFor(const LoadedMenu& menu) {
    // Either match alone selects this pair.
    if (menu.S(1) == colour::kWhite || menu.S(2) == colour::kBlack) return {colour::kWhite, colour::kBlack};
    return {colour::kBlack, colour::kWhite};
}

}  // namespace korvel
