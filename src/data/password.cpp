// codePassword and the comparison of digests: in a file of their own, so that a program that
// handles records but never a password (the launcher) links no libcrypto.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "data/records.h"

namespace data {

namespace {

// The digest's salt and cost. Changing either makes every stored password unreadable.
constexpr const char kSalt[] = "PLIXA MENU SYSTEM 2.2 / password field";
constexpr int kIterations = 160000;  // about 50 ms a digest on the build machine
constexpr int kFirstPrintable = 33;  // "!"
constexpr int kPrintableCount = 94;  // "!" .. "~"

std::string digest(const std::string& text) {
  unsigned char raw[40];
  if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(kSalt), sizeof kSalt - 1, kIterations,
                        EVP_sha256(), sizeof raw, raw) != 1) {
    throw std::runtime_error("Password digest failed");
  }
  // Two bytes per character keeps the bias of the reduction below 0.2%.
  std::string out;
  for (std::size_t i = 0; i < 20; ++i) {
    const unsigned v = static_cast<unsigned>(raw[2 * i]) << 8 | raw[2 * i + 1];
    out.push_back(static_cast<char>(kFirstPrintable + static_cast<int>(v % kPrintableCount)));
  }
  OPENSSL_cleanse(raw, sizeof raw);
  return out;
}

}  // namespace

std::string codePassword(int mode, const std::string& text) {
  if (mode != 1) return text;
  return digest(trimSpaces(text));
}

bool digestMatches(const std::string& digest, const std::string& storedField) {
  const std::string stored = trimSpaces(storedField);
  return stored.size() == digest.size() && CRYPTO_memcmp(stored.data(), digest.data(), stored.size()) == 0;
}

bool passwordMatches(const std::string& typed, const std::string& storedField) {
  return digestMatches(codePassword(1, typed), storedField);
}

}  // namespace data
