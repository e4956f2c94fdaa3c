// The manifest server's certificates: its test authority (made at run time, or one it is given),
// an authority nobody trusts, and from them the three TLS setups its modes answer with: a
// certificate for the manifest's host name from the trusted authority, the same name from the
// stranger, and another host name from the trusted one. No key material is kept anywhere.
#pragma once

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace nordlint::host {

// OpenSSL's objects as owners. In a named namespace: ManifestServer::Impl holds them, and a type
// with linkage should not hold one from an anonymous namespace (gcc says so when this folder is
// compiled as one unit).
namespace tls {
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct ContextFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Context = std::unique_ptr<SSL_CTX, ContextFree>;
} // namespace tls

class TestAuthority {
public:
    // Before Make: the certificates are issued by this authority (PEM key and certificate)
    // instead of one made here. False with `error` when the two are not a matching authority.
    bool Adopt(const std::string& keyPem, const std::string& certificatePem, std::string& error);
    // Makes the authorities, keys, certificates and TLS setups for `hostName`. False with `error`
    // saying why.
    bool Make(const std::string& hostName, std::string& error);

    // Once made: the setups for the trusted certificate, the stranger's, and the other host name's.
    SSL_CTX* Trusted() const { return trustedContext.get(); }
    SSL_CTX* Untrusted() const { return untrustedContext.get(); }
    SSL_CTX* WrongHost() const { return wrongHostContext.get(); }
    // The trusted authority's certificate (PEM), once made.
    const std::string& AuthorityPem() const { return authorityPem; }

private:
    std::string authorityPem;
    tls::Key authorityKey, strangerKey, serverKey;
    tls::Cert authority, stranger, serverCert, strangerCert, otherCert;
    tls::Context trustedContext, untrustedContext, wrongHostContext;
};

// OpenSSL's last error after `what`, and its queue emptied.
std::string OpenSslError(const char* what);

} // namespace nordlint::host
