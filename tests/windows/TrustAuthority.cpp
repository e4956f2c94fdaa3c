// windows_trust_authority add|remove FILE.pem: puts the test authority of a run into the
// machine's ROOT certificate store, or takes it out again, with the system's certificate store
// functions. Under wine that store lives in the prefix's registry, so nothing outside the test
// run's prefix learns to trust it.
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

} // namespace

int main(int argc, char** argv) {
    const bool add = argc == 3 && std::strcmp(argv[1], "add") == 0;
    if (argc != 3 || (!add && std::strcmp(argv[1], "remove") != 0)) {
        std::fprintf(stderr, "usage: windows_trust_authority add|remove FILE.pem\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    if (pem.empty() ||
        !CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return Fail("no certificate in", argv[2]);
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr))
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
