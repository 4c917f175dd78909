// Test helper: throw-away certificates made with OpenSSL at test time. A CA
// (its certificate is what a client is told to trust) signs a server
// certificate for localhost and 127.0.0.1; a self-signed certificate for the
// same names stands for a server nobody vouches for. Keys are P-256, which
// are quick to make. Files are PEM; failures end the test through gtest.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace kyv::testing {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

inline void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  ASSERT_NE(ext, nullptr) << value;
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `name`, signed by issuer (itself when issuer is null).
inline std::pair<Cert, Key> MakeCert(const char* name, bool ca, X509* issuer, EVP_PKEY* issuerKey) {
  Key key(EVP_EC_gen("P-256"));
  Cert cert(X509_new());
  EXPECT_TRUE(key && cert);
  if (!key || !cert) return {};
  static long serial = 1;
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  }
  EXPECT_GT(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key.get(), EVP_sha256()), 0);
  return {std::move(cert), std::move(key)};
}

inline void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (cert != nullptr) {
    EXPECT_EQ(PEM_write_X509(f, cert), 1);
  }
  if (key != nullptr) {
    EXPECT_EQ(PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  }
  std::fclose(f);
}

struct TlsFiles {
  std::string caCert;           // what the client trusts
  std::string serverCert;       // signed by that CA
  std::string serverKey;
  std::string selfSignedCert;  // signed by nobody the client trusts
  std::string selfSignedKey;
};

inline TlsFiles MakeTlsFiles(const std::string& dir) {
  TlsFiles files{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key", dir + "/self.pem", dir + "/self.key"};
  auto [ca, caKey] = MakeCert("KYV test CA", true, nullptr, nullptr);
  auto [server, serverKey] = MakeCert("localhost", false, ca.get(), caKey.get());
  auto [self, selfKey] = MakeCert("localhost", false, nullptr, nullptr);
  if (!ca || !server || !self) return files;
  WritePem(files.caCert, ca.get(), nullptr);
  WritePem(files.serverCert, server.get(), nullptr);
  WritePem(files.serverKey, nullptr, serverKey.get());
  WritePem(files.selfSignedCert, self.get(), nullptr);
  WritePem(files.selfSignedKey, nullptr, selfKey.get());
  return files;
}

}  // namespace kyv::testing
