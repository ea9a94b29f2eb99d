#include "screen/keyboard.h"

#include "platform/host.h"
#include "screen/flags.h"

namespace korvel {

namespace {

// Takes the next key from the BIOS buffer as the keyboard service reports
// it: an extended key, the grey keys included, with character code 0.
void TakeKey(Pc& pc, int& ascii, int& scan) {
    const KeyPair key = pc.keyBuffer.front();
    pc.keyBuffer.pop_front();
    ascii = IsExtendedKey(key) ? 0 : key.ascii;
    scan = key.scan;
}

int FlagState(const Pc& pc, std::uint8_t bit) {
    return (pc.bios.keyboardFlags & bit) ? kTrue : kFalse;
}

// A driver behind interrupt 33h that knows the size of its state.
bool MousePresent(const Pc& pc) {
    return pc.mouse.installed && MouseStateSize(pc.mouse) != 0;
}

// Adds the presses since the last query (function 5 for buttons 0 and 1).
void AddPresses(Pc& pc, int mouse, int& left, int& right) {
    if (mouse == 0 || !MousePresent(pc)) return;
    left += MouseButtonPresses(pc.mouse, MouseButton::Left).presses;
    right += MouseButtonPresses(pc.mouse, MouseButton::Right).presses;
}

}  // namespace

void PollKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right) {
    pc.host.pump(pc, true);
    left = right = 0;
    ascii = scan = 0;
    if (!pc.keyBuffer.empty()) TakeKey(pc, ascii, scan);
    AddPresses(pc, mouse, left, right);
}

// A press ends the wait as a key does, and reports no key.
void WaitKey(Pc& pc, int mouse, int& ascii, int& scan, int& left, int& right) {
    left = right = 0;
    ascii = scan = 0;
    for (;;) {
        AddPresses(pc, mouse, left, right);
        if (!pc.keyBuffer.empty()) {
            TakeKey(pc, ascii, scan);
            return;
        }
        if (left != 0 || right != 0) return;
        pc.host.pump(pc, true);
    }
}

void GetLockKeys(const Pc& pc, int& ins, int& caps, int& num, int& scroll) {
    ins = FlagState(pc, kInsertFlag);
    caps = FlagState(pc, kCapsLockFlag);
    num = FlagState(pc, kNumLockFlag);
    scroll = FlagState(pc, kScrollLockFlag);
}

void SetLockKeys(Pc& pc, int ins, int caps, int num, int scroll) {
    std::uint8_t flags = pc.bios.keyboardFlags & 0x0F;
    if (ins) flags |= kInsertFlag;
    if (caps) flags |= kCapsLockFlag;
    if (num) flags |= kNumLockFlag;
    if (scroll) flags |= kScrollLockFlag;
    pc.bios.keyboardFlags = flags;
    pc.host.lockKeysChanged(flags);
}

bool KeyOrPressCame(Pc& pc) {
    int ascii = 0, scan = 0, left = 0, right = 0;
    PollKey(pc, kTrue, ascii, scan, left, right);
    return ascii != 0 || scan != 0 || left != 0 || right != 0;
}

void GetMousePress(Pc& pc, int button, int& row, int& column) {
    row = column = 0;
    if (!MousePresent(pc) || button < 0 || button >= kMouseButtons) return;
    const MousePressReport report = MouseButtonPresses(pc.mouse, static_cast<MouseButton>(button));
    row = report.y / kMouseCellPoints + 1;
    column = report.x / kMouseCellPoints + 1;
}

void GetMouseWheel(Pc& pc, int& steps) {
    steps = MousePresent(pc) ? MouseWheelCounter(pc.mouse) : 0;
}

void ForgetMouseEvents(Pc& pc) {
    if (!MousePresent(pc)) return;
    for (int button = 0; button < kMouseButtons; ++button)
        MouseButtonPresses(pc.mouse, static_cast<MouseButton>(button));
    MouseWheelCounter(pc.mouse);
}

}  // namespace korvel
