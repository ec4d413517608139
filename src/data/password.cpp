// codePassword and the comparison of digests, over Nettle's PBKDF2-HMAC-SHA256. Nettle rather than
// libcrypto: the menu program is linked statically (it starts after every program the user runs),
// and Nettle's digest is a few kilobytes of code with no start-up of its own, where libcrypto's
// algorithm tables and their initialisation would be paid at every start for a digest that most
// starts never compute. In a file of its own, so that a program that handles records but never a
// password takes none of it.
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <string.h>

#include <string>

#include "data/records.h"

namespace data {

namespace {

// The digest's salt and cost. Changing either makes every stored password unreadable.
constexpr const char kSalt[] = "PLIXA MENU SYSTEM 2.2 / password field";
constexpr unsigned kIterations = 160000;  // about 50 ms a digest on the build machine
constexpr int kFirstPrintable = 33;       // "!"
constexpr int kPrintableCount = 94;       // "!" .. "~"

std::string digest(const std::string& text) {
  std::uint8_t raw[40];
  pbkdf2_hmac_sha256(text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), kIterations, sizeof kSalt - 1,
                     reinterpret_cast<const std::uint8_t*>(kSalt), sizeof raw, raw);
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
  return digest(trimSpaces(text));
}

bool digestMatches(const std::string& digest, const std::string& storedField) {
  const std::string stored = trimSpaces(storedField);
  // In constant time: how far a wrong guess matched must not show in how long it took.
  return stored.size() == digest.size() &&
         nettle_memeql_sec(stored.data(), digest.data(), stored.size()) != 0;
}

bool passwordMatches(const std::string& typed, const std::string& storedField) {
  return digestMatches(codePassword(1, typed), storedField);
}

}  // namespace data
