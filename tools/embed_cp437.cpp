// Build tool: turns a UTF-8 text file of the source tree into a C++ source that holds its bytes as
// the system stores text, code page 437 with CR LF line ends, so the installer writes them as they
// are. The characters are mapped by the one CP437 table, the display's.
//
//   plixa_embed_cp437 IN OUT NAMESPACE SYMBOL
//   -> namespace NAMESPACE { extern const char SYMBOL[]; extern const std::size_t SYMBOLSize; }
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cp437/cp437.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: plixa_embed_cp437 IN OUT NAMESPACE SYMBOL\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "plixa_embed_cp437: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream source;
  source << in.rdbuf();

  std::string text;
  for (char c : cp437::fromUtf8(source.str())) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }

  std::ostringstream out;
  out << "// Generated from " << argv[1] << "; edit that file instead.\n#include <cstddef>\n\nnamespace " << argv[3]
      << " {\n\nextern const char " << argv[4] << "[] = {";
  char hex[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::snprintf(hex, sizeof hex, "'\\x%02x',", static_cast<unsigned char>(text[i]));
    out << (i % 16 == 0 ? "\n  " : "") << hex;
  }
  out << "'\\0'};\nextern const std::size_t " << argv[4] << "Size = " << text.size() << ";\n\n}  // namespace "
      << argv[3] << "\n";

  // Written only when it changed, so the installer is not rebuilt for nothing.
  std::ifstream old(argv[2], std::ios::binary);
  std::ostringstream previous;
  previous << old.rdbuf();
  if (old && previous.str() == out.str()) return 0;
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  return file ? 0 : 1;
}
