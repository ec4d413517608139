// codePassword and the comparison of digests, over OpenSSL's libcrypto. The library is loaded when
// the first password is checked, not linked: its algorithm tables and their relocations cost every
// start of the menu program a fifth of a bare ncurses program's start-up, for a digest that most
// starts never compute. And in a file of its own, so that a program that handles records but never
// a password (the launcher) has nothing of it.
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

#include "data/records.h"

namespace data {

namespace {

// The digest's salt and cost. Changing either makes every stored password unreadable.
constexpr const char kSalt[] = "PLIXA MENU SYSTEM 2.2 / password field";
constexpr int kIterations = 160000;  // about 50 ms a digest on the build machine
constexpr int kFirstPrintable = 33;  // "!"
constexpr int kPrintableCount = 94;  // "!" .. "~"

// The libcrypto functions the digest uses, from the library the build was made against.
struct Crypto {
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&OPENSSL_cleanse) cleanse = nullptr;
  decltype(&CRYPTO_memcmp) memcmp = nullptr;
};

template <typename Fn>
void bind(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(::dlsym(library, name));
  if (fn == nullptr) throw std::runtime_error(std::string("Password digest: ") + PLIXA_LIBCRYPTO + " has no " + name);
}

const Crypto& crypto() {
  // Loaded once and kept; a failure is reported and tried again at the next password.
  static const Crypto loaded = [] {
    void* library = ::dlopen(PLIXA_LIBCRYPTO, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = ::dlerror();
      throw std::runtime_error(std::string("Password digest: cannot load ") + PLIXA_LIBCRYPTO + (why ? ": " : "") +
                               (why ? why : ""));
    }
    Crypto c;
    bind(library, "PKCS5_PBKDF2_HMAC", c.pbkdf2);
    bind(library, "EVP_sha256", c.sha256);
    bind(library, "OPENSSL_cleanse", c.cleanse);
    bind(library, "CRYPTO_memcmp", c.memcmp);
    return c;
  }();
  return loaded;
}

std::string digest(const std::string& text) {
  const Crypto& c = crypto();
  unsigned char raw[40];
  if (c.pbkdf2(text.data(), static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(kSalt),
               sizeof kSalt - 1, kIterations, c.sha256(), sizeof raw, raw) != 1) {
    throw std::runtime_error("Password digest failed");
  }
  // Two bytes per character keeps the bias of the reduction below 0.2%.
  std::string out;
  for (std::size_t i = 0; i < 20; ++i) {
    const unsigned v = static_cast<unsigned>(raw[2 * i]) << 8 | raw[2 * i + 1];
    out.push_back(static_cast<char>(kFirstPrintable + static_cast<int>(v % kPrintableCount)));
  }
  c.cleanse(raw, sizeof raw);
  return out;
}

}  // namespace

std::string codePassword(int mode, const std::string& text) {
  if (mode != 1) return text;
  return digest(trimSpaces(text));
}

bool digestMatches(const std::string& digest, const std::string& storedField) {
  const std::string stored = trimSpaces(storedField);
  return stored.size() == digest.size() && crypto().memcmp(stored.data(), digest.data(), stored.size()) == 0;
}

bool passwordMatches(const std::string& typed, const std::string& storedField) {
  return digestMatches(codePassword(1, typed), storedField);
}

}  // namespace data
