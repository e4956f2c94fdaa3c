// windows_trust_authority add|remove FILE.pem: puts the test authority of a run into the
// machine's ROOT certificate store, or takes it out again, with the system's certificate store
// functions. Under wine that store lives in the prefix's registry, so nothing outside the test
// run's prefix learns to trust it.
// windows_trust_authority verify FILE.pem...: builds each certificate's chain as a fetch over
// TLS does and prints one line per certificate, "trusted" or what the chain found wrong; 1 when
// any is not trusted.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Fail(const char* what, const char* file) {
    std::fprintf(stderr, "windows_trust_authority: %s %s (error 0x%lx)\n", what, file,
                 static_cast<unsigned long>(GetLastError()));
    return 1;
}

// The DER bytes of the certificate in a PEM file; empty when there is none.
std::vector<BYTE> ReadCertificate(const char* file) {
    std::ifstream in(file, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    if (pem.empty() ||
        !CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return {};
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr))
        return {};
    der.resize(size);
    return der;
}

// The chain's problems by the names of their trust status bits.
std::string Problems(DWORD status) {
    static const struct {
        DWORD bit;
        const char* name;
    } kBits[] = {{CERT_TRUST_IS_NOT_TIME_VALID, "not-time-valid"},
                 {CERT_TRUST_IS_REVOKED, "revoked"},
                 {CERT_TRUST_IS_NOT_SIGNATURE_VALID, "signature-not-valid"},
                 {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, "not-valid-for-usage"},
                 {CERT_TRUST_IS_UNTRUSTED_ROOT, "untrusted-root"},
                 {CERT_TRUST_IS_CYCLIC, "cyclic"},
                 {CERT_TRUST_INVALID_EXTENSION, "invalid-extension"},
                 {CERT_TRUST_INVALID_BASIC_CONSTRAINTS, "invalid-basic-constraints"},
                 {CERT_TRUST_IS_PARTIAL_CHAIN, "partial-chain"}};
    std::string text;
    for (const auto& b : kBits)
        if ((status & b.bit) != 0)
            text += std::string(text.empty() ? "" : " ") + b.name;
    if (text.empty())
        text = "status 0x" + std::to_string(status);
    return text;
}

int Verify(int count, char** files) {
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const std::vector<BYTE> der = ReadCertificate(files[i]);
        PCCERT_CONTEXT cert = der.empty() ? nullptr
                                          : CertCreateCertificateContext(X509_ASN_ENCODING, der.data(),
                                                                         static_cast<DWORD>(der.size()));
        if (cert == nullptr) {
            status = Fail("no certificate in", files[i]);
            continue;
        }
        CERT_CHAIN_PARA para{};
        para.cbSize = sizeof para;
        PCCERT_CHAIN_CONTEXT chain = nullptr;
        if (!CertGetCertificateChain(nullptr, cert, nullptr, nullptr, &para, 0, nullptr, &chain)) {
            status = Fail("no chain for", files[i]);
        } else {
            const DWORD problems = chain->TrustStatus.dwErrorStatus;
            std::printf("%s %s\n", files[i], problems == 0 ? "trusted" : Problems(problems).c_str());
            if (problems != 0)
                status = 1;
            CertFreeCertificateChain(chain);
        }
        CertFreeCertificateContext(cert);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "verify") == 0)
        return Verify(argc - 2, argv + 2);
    const bool add = argc == 3 && std::strcmp(argv[1], "add") == 0;
    if (argc != 3 || (!add && std::strcmp(argv[1], "remove") != 0)) {
        std::fprintf(stderr, "usage: windows_trust_authority add|remove FILE.pem | verify FILE.pem...\n");
        return 2;
    }
    std::vector<BYTE> der = ReadCertificate(argv[2]);
    const DWORD size = static_cast<DWORD>(der.size());
    if (der.empty())
        return Fail("no certificate in", argv[2]);
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "ROOT");
    if (root == nullptr)
        return Fail("cannot open the machine's ROOT store for", argv[2]);
    int status = 0;
    if (add) {
        if (!CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
            status = Fail("cannot add", argv[2]);
    } else {
        PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), size);
        PCCERT_CONTEXT found =
            wanted == nullptr
                ? nullptr
                : CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
        // Deleting frees the context it is given.
        if (found == nullptr || !CertDeleteCertificateFromStore(found))
            status = Fail("cannot remove", argv[2]);
        if (wanted != nullptr)
            CertFreeCertificateContext(wanted);
    }
    // The store writes to the registry when it is committed; a write that failed is a failure.
    if (status == 0 && !CertControlStore(root, 0, CERT_STORE_CTRL_COMMIT, nullptr))
        status = Fail("cannot store the change for", argv[2]);
    CertCloseStore(root, 0);
    return status;
}
