// Where the lines of a piece of input end: its LFs and CRs, looked for 64 bytes at a time and kept
// as one bit a byte, so that each line costs a shift and a bit count rather than a search of its
// own.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nordlint::host::cli {

class LineEnds {
public:
    LineEnds(const char* data, std::size_t size) : block(data), end(data + size), mask(MaskAt(data)) {}

    // The first LF or CR at `from` or after it, or nullptr when the piece has none. `from` never
    // goes back.
    const char* Next(const char* from) {
        while (from < end) {
            if (from >= block + kBlock) {
                block = from;
                mask = MaskAt(block);
            }
            const std::uint64_t ahead = mask >> (from - block);
            if (ahead != 0) {
                return from + __builtin_ctzll(ahead);
            }
            from = block + kBlock;
        }
        return nullptr;
    }

private:
    static constexpr std::ptrdiff_t kBlock = 64;

    // Bit i set where byte i from `at` is LF or CR, for the bytes before `end` (none, or 64 at most).
    std::uint64_t MaskAt(const char* at) const {
        std::uint64_t bits = 0;
#if defined(__SSE2__)
        if (end - at >= kBlock) {
            const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
            for (int k = 0; k < 4; ++k) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
                const int found =
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
                bits |= static_cast<std::uint64_t>(static_cast<unsigned>(found)) << (16 * k);
            }
            return bits;
        }
#endif
        const std::ptrdiff_t count = end - at < kBlock ? end - at : kBlock;
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            bits |= static_cast<std::uint64_t>(at[i] == '\n' || at[i] == '\r') << i;
        }
        return bits;
    }

    const char* block; // `mask` covers the 64 bytes from here (fewer at the end)
    const char* end;
    std::uint64_t mask;
};

} // namespace nordlint::host::cli
