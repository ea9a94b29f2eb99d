#include "screen/keyboard.h"

#include "platform/host.h"
#include "platform/idle_logout.h"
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

}  // namespace

void PollKey(Pc& pc, int /*mouse*/, int& ascii, int& scan, int& left, int& right) {
    ServeKeyboard(pc);
    left = right = 0;
    if (pc.keyBuffer.empty()) {
        ascii = scan = 0;
        return;
    }
    TakeKey(pc, ascii, scan);
}

void WaitKey(Pc& pc, int /*mouse*/, int& ascii, int& scan, int& left, int& right) {
    while (pc.keyBuffer.empty()) ServeKeyboard(pc);
    left = right = 0;
    TakeKey(pc, ascii, scan);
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

}  // namespace korvel
