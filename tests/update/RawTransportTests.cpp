// The WinINet stand-in's raw transport, through which the raw-response fuzzer reaches its inputs
// without TLS: for each answer of the fuzzer's seed corpus, the manifest fetch over it comes to
// what the same fetch comes to over TLS against the local manifest server sending those bytes, so
// that what the fuzzer finds holds for the fetch the add-on makes.
#include "Control/HostNetwork.hpp"
#include "Control/RawTransport.hpp"
#include "Update/ManifestFetch.hpp"
#include "tests/support/ReadFile.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace nordlint::testing {
namespace {

using tolvo::update::fetchManifest;

struct Outcome {
    bool fetched = false;
    std::string body;
};

Outcome Fetched() {
    GS::ByteString body;
    Outcome o;
    o.fetched = fetchManifest(settings::ManifestUrl, body);
    o.body.assign(body.data(), body.size());
    return o;
}

// The seed corpus's answers, by file name.
std::vector<std::string> CorpusNames() {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(NORDLINT_SOURCE_DIR) + "/fuzz/corpus/rawresponse"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The fetch over TLS against the local manifest server sending `response`, then over the raw
// transport sending the same.
void ExpectTheSameOverBoth(const std::string& response) {
    Outcome overTls;
    {
        std::unique_ptr<host::ManifestServer> server = StartManifestServer();
        server->ServeRaw(response);
        overTls = Fetched();
    }
    nlwin::AnswerEveryRequestWith(response);
    const Outcome raw = Fetched();
    nlwin::UseNetwork();
    EXPECT_EQ(raw.fetched, overTls.fetched);
    EXPECT_EQ(raw.body, overTls.body);
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u) << "a handle was left open";
}

class RawTransport : public ::testing::TestWithParam<std::string> {};

TEST_P(RawTransport, AFetchComesToWhatItComesToOverTls) {
    std::string response;
    ASSERT_TRUE(
        ReadDisk(std::string(NORDLINT_SOURCE_DIR) + "/fuzz/corpus/rawresponse/" + GetParam(), response));
    ExpectTheSameOverBoth(response);
}

// More than a connection holds at once: the rest waits for the fetch, which stops at its cap
// and closes, and the far end's writer ends with it.
TEST(RawTransportLarge, AnAnswerLargerThanAConnectionHoldsEndsWithTheFetch) {
    const std::string body(std::size_t{4} << 20, ' ');
    ExpectTheSameOverBoth("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                          body);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RawTransport, ::testing::ValuesIn(CorpusNames()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
});

} // namespace
} // namespace nordlint::testing
