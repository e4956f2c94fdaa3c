// PNG files for the resource tests: small ones made to order, and a decoder that reads a file
// the way an image viewer must (every chunk's CRC, the inflated size, the row filters), so a
// test can tell a whole picture from bytes that merely start like one.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nordlint::testing {

// Writes and reads PNG files in memory, with zlib doing the compression and the checksums. Going
// out, big-endian numbers and data become chunks, and three chunks behind the signature make a
// file. Coming in, the chunks are walked in file order, the IDAT data is gathered and inflated in
// one go, and the row filters are undone into a Picture. When decoding fails the Picture may
// already hold a size or some rows, so use it only after a true result.
inline void PutU32Big(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Needs four bytes from `at` on; callers check that first. The cast to unsigned char keeps a byte
// such as 0x89 from being sign-extended over the higher bits.
inline std::uint32_t ReadU32Big(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The length field counts the data alone, while the CRC covers kind and data together. An empty
// IEND is therefore 12 bytes: length, kind and CRC.
inline std::string PngChunk(const std::string& kind, const std::string& data) {
    std::string out;
    PutU32Big(out, static_cast<std::uint32_t>(data.size()));
    std::string body = kind + data;
    out += body;
    PutU32Big(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                    static_cast<uInt>(body.size()))));
    return out;
}

// A transparent width x height image, 8 bits per channel, of the given colour type (6: RGBA,
// 2: RGB).
inline std::string MakePng(std::uint32_t width, std::uint32_t height, int colourType = 6) {
    std::string header;
    PutU32Big(header, width);
    PutU32Big(header, height);
    header += std::string{8, static_cast<char>(colourType), 0, 0, 0};
    const std::size_t channels = colourType == 6 ? 4 : 3;
    // Each row starts with filter byte 0, so a 2 x 3 RGBA image takes 3 * (1 + 8) = 27 bytes.
    std::string raw(height * (1 + width * channels), '\0');
    // compressBound gives room for the worst case; compress then lowers `size` to the bytes used,
    // and the resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
           PngChunk("IEND", "");
}

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgba; // row by row, 4 bytes a pixel

    const unsigned char* At(std::uint32_t x, std::uint32_t y) const { return &rgba[4 * (y * width + x)]; }
};

// Reads an 8-bit RGBA, non-interlaced PNG (what the icons are). False with `why` otherwise.
inline bool DecodePng(const std::string& file, Picture& out, std::string& why) {
    if (file.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
        why = "no PNG signature";
        return false;
    }
    std::string packed;
    bool ended = false;
    for (std::size_t at = 8; at < file.size() && !ended;) {
        if (file.size() - at < 12) {
            why = "a chunk is cut short";
            return false;
        }
        std::uint32_t length = ReadU32Big(file, at);
        // The check above guarantees 12 bytes, so this subtraction cannot wrap round.
        if (file.size() - at - 12 < length) {
            why = "a chunk runs past the end";
            return false;
        }
        std::string kind = file.substr(at + 4, 4), data = file.substr(at + 8, length);
        std::string body = kind + data;
        if (crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) !=
            ReadU32Big(file, at + 8 + length)) {
            why = "chunk " + kind + " has a wrong CRC";
            return false;
        }
        if (at == 8) {
            // The length is tested before data[8] (bit depth), data[9] (colour type) and data[12]
            // (interlace) are read.
            if (kind != "IHDR" || length != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) {
                why = "not an 8-bit RGBA non-interlaced image";
                return false;
            }
            out.width = ReadU32Big(data, 0);
            out.height = ReadU32Big(data, 4);
        } else if (kind == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined
            // before inflating.
            packed += data;
        } else if (kind == "IEND") {
            // Bytes after IEND leave `ended` false, and the file is refused.
            ended = at + 12 == file.size();
        }
        at += 12 + length;
    }
    // The limit also bounds the buffer below: at most 4096 * (1 + 16384) + 1 bytes.
    if (!ended || out.width == 0 || out.height == 0 || out.width > 4096 || out.height > 4096) {
        why = "no IEND at the end, or no sensible size";
        return false;
    }
    const std::size_t stride = 4 * out.width;
    std::vector<unsigned char> raw(out.height * (1 + stride) + 1); // one spare byte: too much data shows
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != out.height * (1 + stride)) {
        why = "the image data does not inflate to its size";
        return false;
    }
    out.rgba.assign(out.height * stride, 0);
    // Predictions use bytes already restored, so rows go top down and bytes left to right.
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const unsigned char filter = raw[y * (1 + stride)];
        const unsigned char* line = &raw[y * (1 + stride) + 1];
        unsigned char* row = &out.rgba[y * stride];
        const unsigned char* above = y > 0 ? &out.rgba[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The same channel in the pixel to the left, above, and above left; 0 outside the
            // image.
            int a = i >= 4 ? row[i - 4] : 0, b = above ? above[i] : 0, c = above && i >= 4 ? above[i - 4] : 0;
            int predicted;
            switch (filter) {
            case 0:
                predicted = 0;
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4: {
                // Takes whichever neighbour is nearest to a + b - c, ties going to a, then b. With
                // a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b
                // wins.
                int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p,
                    pc = p > c ? p - c : c - p;
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                why = "an unknown row filter";
                return false;
            }
            // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
            row[i] = static_cast<unsigned char>(line[i] + predicted);
        }
    }
    return true;
}

} // namespace nordlint::testing
