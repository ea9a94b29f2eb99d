#include "popup/window_colours.h"

#include "platform/text_colours.h"

namespace korvel {

WindowColours WindowColoursFor(const LoadedMenu& menu) {
    const bool whiteScreen = menu.setting(Setting::ScreenBackground) == colour::kWhite;
    if (whiteScreen || menu.setting(Setting::ClockColour) == colour::kBlack) return {colour::kWhite, colour::kBlack};
    return {colour::kBlack, colour::kWhite};
}

}  // namespace korvel
