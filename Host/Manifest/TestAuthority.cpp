/*
 * Makes the certificates and keys of a TLS test server in memory and turns them into three OpenSSL
 * server setups. Make works in the order its parts depend on one another: keys, then authorities,
 * then the certificates they sign, then the setups, then the PEM text. Adopt, when used, has to
 * come first, since it leaves an authority that Make finds and keeps. A step that fails ends Make
 * with a message built from OpenSSL's error queue.
 */
#include "Host/Manifest/TestAuthority.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace nordlint::host {

using tls::Cert;
using tls::Context;
using tls::Key;

namespace {

// Has to differ from the name given to Make, or the wrong-host setup would present a certificate
// that fits.
constexpr const char* kOtherHostName = "elsewhere.example";

// The context carries issuer and subject because "hash" is computed from the subject's public key
// and "keyid:always" is copied from the issuer's key identifier. The key must therefore be set on
// the certificate before this is called.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr)
        return false;
    // X509_add_ext stores a copy (-1 appends it), so the extension is freed here whether or not it
    // was added.
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// An authority when `issuer` is null (self-signed), else a server certificate for `dnsName`.
Cert MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                     const std::string& dnsName) {
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    X509* c = cert.get();
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return nullptr;
    // With the top bit set, the DER integer would need a leading zero byte to stay positive, nine
    // bytes in all. Clearing it keeps eight: a first byte of 0xF3 becomes 0x73.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet =
        number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c)) != nullptr;
    BN_free(number);
    X509_NAME* name = X509_get_subject_name(c);
    // Version 2 is how X.509 v3 is encoded, and extensions need v3. Validity starts an hour back,
    // so a client whose clock is slightly slow still accepts the certificate, and ends seven days
    // from now.
    bool ok = serialSet && X509_set_version(c, 2) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600) != nullptr &&
              X509_set_pubkey(c, key) == 1 &&
              X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>("nordlint-host test"), -1, -1,
                                         0) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                         0) == 1 &&
              X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1;
    X509* signer = issuer != nullptr ? issuer : c;
    if (ok && issuer == nullptr) {
        ok = AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             AddExtension(c, signer, NID_subject_key_identifier, "hash");
    } else if (ok) {
        // Clients match the host against this alternative name, so the common name alone would not
        // do. For the other host it reads "DNS:elsewhere.example".
        const std::string san = "DNS:" + dnsName;
        ok = AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(c, signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(c, signer, NID_subject_alt_name, san.c_str()) &&
             AddExtension(c, signer, NID_subject_key_identifier, "hash") &&
             AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign returns the signature's size, so 0 is its failure; without an issuer key the
    // certificate signs itself.
    if (!ok || X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// The SSL_CTX takes its own references to the certificate and key, so the caller's owners stay
// valid and may go first. Null when any step fails, including a key that does not belong to the
// certificate.
Context MakeContext(X509* cert, EVP_PKEY* key) {
    Context ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx || SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(ctx.get(), cert) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1)
        return nullptr;
    return ctx;
}

std::string PemOf(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr)
        return {};
    std::string pem;
    if (PEM_write_bio_X509(bio, cert) == 1) {
        // Points into the BIO's own buffer, so the text is copied out before BIO_free.
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        if (n > 0)
            pem.assign(data, static_cast<std::size_t>(n));
    }
    BIO_free(bio);
    return pem;
}

} // namespace

// ERR_get_error takes the oldest queued error, usually the root cause. The rest are dropped so
// that they do not turn up in the message of a later, unrelated failure.
std::string OpenSslError(const char* what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    ERR_clear_error();
    return std::string(what) + (text[0] != '\0' ? std::string(": ") + text : std::string());
}

bool TestAuthority::Make(const std::string& hostName, std::string& error) {
    // An authority given by IssueFrom is kept; otherwise the server makes its own.
    if (!authority) {
        // A failed key leaves the authority null as well; the check on the three keys below
        // reports it.
        authorityKey.reset(EVP_EC_gen("P-256"));
        if (authorityKey)
            authority =
                MakeCertificate(authorityKey.get(), "nordlint-host test authority", nullptr, nullptr, "");
    }
    strangerKey.reset(EVP_EC_gen("P-256"));
    serverKey.reset(EVP_EC_gen("P-256"));
    if (!authorityKey || !strangerKey || !serverKey) {
        error = OpenSslError("cannot make test keys");
        return false;
    }
    stranger = MakeCertificate(strangerKey.get(), "an authority nobody trusts", nullptr, nullptr, "");
    if (!authority || !stranger) {
        error = OpenSslError("cannot make test authorities");
        return false;
    }
    // All three certificates carry the same server key. The stranger's differs from the good one
    // in its signer and the last one in its host name, so a client's refusal points to one cause.
    serverCert = MakeCertificate(serverKey.get(), hostName, authority.get(), authorityKey.get(), hostName);
    strangerCert = MakeCertificate(serverKey.get(), hostName, stranger.get(), strangerKey.get(), hostName);
    otherCert =
        MakeCertificate(serverKey.get(), kOtherHostName, authority.get(), authorityKey.get(), kOtherHostName);
    if (!serverCert || !strangerCert || !otherCert) {
        error = OpenSslError("cannot make test certificates");
        return false;
    }
    trustedContext = MakeContext(serverCert.get(), serverKey.get());
    untrustedContext = MakeContext(strangerCert.get(), serverKey.get());
    wrongHostContext = MakeContext(otherCert.get(), serverKey.get());
    if (!trustedContext || !untrustedContext || !wrongHostContext) {
        error = OpenSslError("cannot set up TLS");
        return false;
    }
    authorityPem = PemOf(authority.get());
    if (authorityPem.empty()) {
        error = OpenSslError("cannot write the test authority");
        return false;
    }
    return true;
}

// Both texts are parsed and checked before any member changes, so a failure leaves the object as
// it was.
bool TestAuthority::Adopt(const std::string& keyPem, const std::string& certificatePem, std::string& error) {
    auto read = [](const std::string& pem) {
        // The BIO reads the string's bytes in place, so the string has to outlive it.
        return BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    };
    BIO* keyText = read(keyPem);
    BIO* certText = read(certificatePem);
    Key key(keyText != nullptr ? PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr) : nullptr);
    Cert cert(certText != nullptr ? PEM_read_bio_X509(certText, nullptr, nullptr, nullptr) : nullptr);
    BIO_free(keyText);
    BIO_free(certText);
    // X509_check_ca gives 0 for a certificate that may not sign others and various nonzero values
    // for the kinds of authority, hence the comparison with 0 and not with 1.
    if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1 ||
        X509_check_ca(cert.get()) == 0) {
        error = OpenSslError("not an authority with its key");
        return false;
    }
    authorityKey = std::move(key);
    authority = std::move(cert);
    return true;
}

} // namespace nordlint::host
