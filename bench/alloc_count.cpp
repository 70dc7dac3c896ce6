// Counts every allocation made through operator new in the bench process, so frame benchmarks
// can show how many a steady frame makes (the goal is none).
#include <cstdlib>
#include <new>

#include "bench/stage.h"

namespace dw {
namespace {
std::size_t gAllocations = 0;
}
std::size_t AllocationCount() {
    return gAllocations;
}
}  // namespace dw

void* operator new(std::size_t size) {
    ++dw::gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
