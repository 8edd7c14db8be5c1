// The certificate check of cFTP's TLS connections, on the OpenSSL library libcurl uses here.
#include "platform/CurlFtp.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace kalvio {

namespace {

int sessionIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

QString nameText(const X509_NAME* name)
{
    if (!name)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    const QString text = QString::fromUtf8(data, static_cast<qsizetype>(length));
    BIO_free(bio);
    return text;
}

QString fingerprintOf(const X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!X509_digest(certificate, EVP_sha256(), digest, &length))
        return {};
    QStringList pairs;
    for (unsigned int i = 0; i < length; ++i)
        pairs.append(QStringLiteral("%1").arg(digest[i], 2, 16, QLatin1Char('0')).toUpper());
    return pairs.join(QLatin1Char(':'));
}

int verifyCallback(int chainOk, X509_STORE_CTX* store)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* session = ssl ? static_cast<cFTP*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), sessionIndex())) : nullptr;
    if (!session)
        return chainOk;
    return session->checkPeerCertificate(chainOk != 0, store) ? 1 : 0;
}

} // namespace

CURLcode cFTP::onSslContext(CURL*, void* sslContext, void* self)
{
    // libcurl has set up the context with peer verification on; this adds the step that notes
    // the certificate for the author's question and accepts a certificate the author trusted.
    auto* context = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_ex_data(context, sessionIndex(), self);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &verifyCallback);
    return CURLE_OK;
}

bool cFTP::checkPeerCertificate(bool chainOk, void* storeContext)
{
    auto* store = static_cast<X509_STORE_CTX*>(storeContext);
    const X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (!leaf)
        return chainOk;
    const QString fingerprint = fingerprintOf(leaf);
    if (!m_pin.isEmpty()) {
        if (fingerprint.toLatin1() != m_pin)
            return false; // that certificate and no other
        // Clear what the chain check found, or libcurl would still read it as the handshake's result.
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return true;
    }
    if (m_peer.fingerprint != fingerprint) {
        m_peer.fingerprint = fingerprint;
        m_peer.subject = nameText(X509_get_subject_name(leaf));
        m_peer.issuer = nameText(X509_get_issuer_name(leaf));
    }
    if (!chainOk && m_peer.reason.isEmpty())
        m_peer.reason = QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(store)));
    return chainOk;
}

} // namespace kalvio
