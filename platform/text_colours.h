// The colour numbers of the PC's text adapter, as SetColor and MakeAttr
// take them: 0-7 the dark colours, 8-15 their bright forms, and a
// foreground 16 higher blinks.
#pragma once

namespace korvel::colour {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kWhite = 7;  // light grey, the usual text colour
constexpr int kDarkGrey = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;
constexpr int kBlink = 16;  // added to a foreground

}  // namespace korvel::colour
