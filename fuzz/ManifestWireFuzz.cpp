// The control lines between the Windows host and the native manifest service, over arbitrary
// bytes: splitting a line into words never loses or adds a byte, a word decodes only when it is
// "-" or pairs of lower-case hex digits (and then encodes back to itself), and every text goes
// through the encoding unchanged and as one word that no space or line end can cut.
#include "Host/Manifest/Wire.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

bool IsCanonicalWord(const std::string& word) {
    if (word == "-")
        return true;
    if (word.empty() || word.size() % 2 != 0)
        return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nordlint::host::wire;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> words = Words(bytes);
    Check(!words.empty());
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        Check(words[i].find(' ') == std::string::npos);
        joined += (i == 0 ? "" : " ") + words[i];
    }
    Check(joined == bytes);

    for (const std::string& word : words) {
        std::string decoded;
        const bool ok = FromHex(word, decoded);
        Check(ok == IsCanonicalWord(word));
        if (ok)
            Check(Hex(decoded) == (decoded.empty() ? std::string("-") : word));
    }

    const std::string encoded = Hex(bytes);
    Check(encoded.find_first_of(" \r\n") == std::string::npos);
    const std::vector<std::string> one = Words("serve 200 " + encoded);
    Check(one.size() == 3 && one[2] == encoded);
    std::string back;
    Check(FromHex(encoded, back) && back == bytes);
    return 0;
}
