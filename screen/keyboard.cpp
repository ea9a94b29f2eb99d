#include "screen/keyboard.h"

#include "platform/host.h"

namespace korvel {

namespace {

constexpr int kTrue = -1;

// Takes the next key from the BIOS buffer as the keyboard service reports
// it: E0h with a scan code is a grey key of an enhanced keyboard, an
// extended key like any other.
void TakeKey(Pc& pc, int& ascii, int& scan) {
    const KeyPair key = pc.keyBuffer.front();
    pc.keyBuffer.pop_front();
    ascii = key.ascii;
    scan = key.scan;
    if (ascii == 0xE0 && scan != 0) ascii = 0;
}

int FlagState(const Pc& pc, std::uint8_t bit) {
    return (pc.bios.keyboardFlags & bit) ? kTrue : 0;
}

}  // namespace

void PollKey(Pc& pc, int /*mouse*/, int& ascii, int& scan, int& left, int& right) {
    pc.host.pump(pc, true);
    left = right = 0;
    if (pc.keyBuffer.empty()) {
        ascii = scan = 0;
        return;
    }
    TakeKey(pc, ascii, scan);
}

void WaitKey(Pc& pc, int /*mouse*/, int& ascii, int& scan, int& left, int& right) {
    while (pc.keyBuffer.empty()) pc.host.pump(pc, true);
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
