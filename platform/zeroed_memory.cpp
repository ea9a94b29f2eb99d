/*
 * Maps private anonymous pages, which the kernel supplies zero-filled, and unmaps them on
 * destruction; a size of 0 throws, since mmap refuses it.
 */
#include "platform/zeroed_memory.h"

#include <sys/mman.h>

#include <new>

namespace korvel {

ZeroedMemory::ZeroedMemory(std::size_t size) : size_(size) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    bytes_ = static_cast<std::uint8_t*>(mapped);
}

ZeroedMemory::~ZeroedMemory() { munmap(bytes_, size_); }

}  // namespace korvel
