// Standard containers whose memory comes from GS::MemoryManager.
#pragma once

#include "GS/MemoryManager.hpp"

#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace GS {

// Stateless adapter that sends container storage through GS::MemoryManager and turns its null
// result into the exception that standard containers expect.
template <typename T> struct Allocator {
    using value_type = T;

    Allocator() noexcept = default;
    // Containers convert the allocator to other element types, as a map does for its nodes; there
    // is no state to carry over.
    template <typename U> Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        // Checked by division, because n * sizeof(T) could wrap around and yield a block that is
        // too small.
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* p = MemoryManager::Allocate(n * sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { MemoryManager::Free(p); }

    // Equal allocators let one container free memory that another obtained, so moves can take over
    // the storage.
    template <typename U> bool operator==(const Allocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

// 8-bit text: UTF-8 or raw bytes, as the context says.
using ByteString = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

template <typename T> using Vector = std::vector<T, Allocator<T>>;

template <typename K, typename V, typename Less = std::less<K>>
using Map = std::map<K, V, Less, Allocator<std::pair<const K, V>>>;

} // namespace GS
