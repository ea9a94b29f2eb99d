// Memory that starts as zeros without being written: fresh pages of the
// system's, so that the pages the program never writes cost neither a
// page fault nor memory.  A login menu stays resident all day, one copy
// per user, and the emulated PC's video memory is 36 KiB of which the
// menu writes one page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel {

class ZeroedMemory {
public:
    explicit ZeroedMemory(std::size_t size);  // throws std::bad_alloc
    ~ZeroedMemory();
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;

    std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* bytes_;
    std::size_t size_;
};

}  // namespace korvel
