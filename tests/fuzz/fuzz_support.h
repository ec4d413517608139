#pragma once
// What the fuzz targets share: a scratch folder for drives, and a check that stops the run with
// the property that failed, so libFuzzer saves the input that broke it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// The input's bytes as a string.
inline std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the process (so libFuzzer reports the input) when a property does not hold.
void check(bool holds, const char* property, const std::string& detail = "");

// A folder of its own under $TMPDIR (else /tmp), made once per process and removed at its exit.
const std::string& scratchFolder();

// Empties a folder below the scratch folder (making it when missing) and returns its path.
std::string freshFolder(const std::string& name);

}  // namespace fuzzsupport
