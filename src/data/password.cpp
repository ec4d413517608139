// codePassword and the comparison of digests, over Nettle's PBKDF2-HMAC-SHA256. Nettle rather than
// libcrypto: the menu program is linked statically (it starts after every program the user runs),
// and Nettle's digest is a few kilobytes of code with no start-up of its own, where libcrypto's
// algorithm tables and their initialisation would be paid at every start for a digest that most
// starts never compute. In a file of its own, so that a program that handles records but never a
// password takes none of it.
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <string.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "data/records.h"

namespace data {

namespace {

// The digest's cost, and the salt of the digests made before each drive had one of its own
// (they still open their buttons). Changing any makes the stored passwords unreadable.
constexpr const char kFixedSalt[] = "PLIXA MENU SYSTEM 2.2 / password field";
constexpr unsigned kIterations = 160000;  // about 50 ms a digest on the build machine
constexpr int kFirstPrintable = 33;       // "!"
constexpr int kPrintableCount = 94;       // "!" .. "~"
constexpr std::size_t kSaltDigits = 32;   // 128 random bits

std::string g_driveSalt;  // the drive's, once usePasswordSalt has been given it

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string digest(const std::string& text, const std::string& salt) {
  std::uint8_t raw[40];
  pbkdf2_hmac_sha256(text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), kIterations, salt.size(),
                     reinterpret_cast<const std::uint8_t*>(salt.data()), sizeof raw, raw);
  // Two bytes per character keeps the bias of the reduction below 0.2%.
  std::string out;
  for (std::size_t i = 0; i < 20; ++i) {
    const unsigned v = static_cast<unsigned>(raw[2 * i]) << 8 | raw[2 * i + 1];
    out.push_back(static_cast<char>(kFirstPrintable + static_cast<int>(v % kPrintableCount)));
  }
  ::explicit_bzero(raw, sizeof raw);
  return out;
}

}  // namespace

std::string codePassword(int mode, const std::string& text) {
  if (mode != 1) return text;
  return digest(trimSpaces(text), g_driveSalt.empty() ? std::string(kFixedSalt) : g_driveSalt);
}

bool digestMatches(const std::string& digest, const std::string& storedField) {
  const std::string stored = trimSpaces(storedField);
  // In constant time: how far a wrong guess matched must not show in how long it took.
  return stored.size() == digest.size() &&
         nettle_memeql_sec(stored.data(), digest.data(), stored.size()) != 0;
}

bool passwordMatchesEither(const std::string& typed, const std::string& field1, const std::string& field2) {
  const std::string salted = codePassword(1, typed);
  if (digestMatches(salted, field1) || digestMatches(salted, field2)) return true;
  if (g_driveSalt.empty()) return false;
  // A digest from before the drive had a salt; the next time that password is set, it is made
  // again with the drive's.
  const std::string fixed = digest(trimSpaces(typed), kFixedSalt);
  return digestMatches(fixed, field1) || digestMatches(fixed, field2);
}

bool passwordMatches(const std::string& typed, const std::string& storedField) {
  return passwordMatchesEither(typed, storedField, storedField);
}

std::string passwordSaltPath(char drive) { return std::string(1, drive) + ":\\plixa\\menusalt.dat"; }

std::string freshPasswordSalt() {
  std::uint8_t bytes[kSaltDigits / 2];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("no random numbers for the password salt: ") + std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text + "\r\n";
}

std::string readPasswordSalt(const dos::Machine& m, char drive) {
  std::string text;
  try {
    text = dos::readFileBytes(m, passwordSaltPath(drive));
  } catch (const dos::DosError&) {
    return "";
  }
  if (text.size() < kSaltDigits) return "";
  text.resize(kSaltDigits);
  return isPasswordSalt(text) ? text : "";
}

bool isPasswordSalt(const std::string& text) {
  if (text.size() != kSaltDigits) return false;
  for (char c : text)
    if (!isHexDigit(c)) return false;
  return true;
}

void usePasswordSalt(const std::string& salt) { g_driveSalt = salt; }

}  // namespace data
