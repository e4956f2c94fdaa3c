// Reading the little-endian fields of a resource payload without ever running past its end:
// after the first short read every further read fails too, so a decoder checks once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

class PayloadReader {
public:
    PayloadReader(const unsigned char* data, std::size_t size) : p(data), n(size) {}

    std::uint16_t U16() {
        if (!Need(2))
            return 0;
        std::uint16_t v = std::uint16_t(p[at] | (p[at + 1] << 8));
        at += 2;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() {
        std::uint32_t low = U16();
        return low | (std::uint32_t(U16()) << 16);
    }
    // `count` bytes; null when they run past the end.
    const unsigned char* Bytes(std::size_t count) {
        if (!Need(count))
            return nullptr;
        const unsigned char* b = p + at;
        at += count;
        return b;
    }
    // A u16 byte count and that many bytes.
    bool Text(const char*& text, std::size_t& length) {
        length = U16();
        const unsigned char* b = Bytes(length);
        text = reinterpret_cast<const char*>(b);
        return b != nullptr;
    }

    bool Ok() const { return ok; }
    bool AtEnd() const { return ok && at == n; }

private:
    bool Need(std::size_t count) {
        ok = ok && n - at >= count;
        return ok;
    }

    const unsigned char* p;
    std::size_t n;
    std::size_t at = 0;
    bool ok = true;
};

} // namespace rs
