#pragma once
// The toolkit's run-time errors. Each has the number a DOS program knows it by and one text, both
// in the table below; code that tells errors apart compares codes, never texts. Header only, so
// an adapter that throws these needs no more of the toolkit than its interface.
#include <array>
#include <stdexcept>
#include <string>

namespace tk {

enum class Error : int {
  Unknown = 0,
  DeviceUnavailable = 68,            // a drive that is invalid or not ready
  DiskNotReady = 71,
  PathFileAccessError = 75,          // a folder or file that cannot be read
  PathNotFound = 76,
  ControlArrayElementMissing = 340,  // no element of that index, or no control of that number
  InvalidPropertyValue = 380,        // a colour outside 0..15, an index outside the list, ...
  InvalidPropertyArrayIndex = 381,   // a list entry that does not exist
  ObjectNotFound = 730,              // no control, container or form of that name
};

// The table's text of an error: "Invalid property value".
inline const std::string& errorText(Error code) {
  struct Entry {
    Error code;
    std::string text;
  };
  static const std::array<Entry, 8> table = {{
      {Error::DeviceUnavailable, "Device unavailable"},
      {Error::DiskNotReady, "Disk not ready"},
      {Error::PathFileAccessError, "Path/File access error"},
      {Error::PathNotFound, "Path not found"},
      {Error::ControlArrayElementMissing, "Control array element doesn't exist"},
      {Error::InvalidPropertyValue, "Invalid property value"},
      {Error::InvalidPropertyArrayIndex, "Invalid property array index"},
      {Error::ObjectNotFound, "Object not found"},
  }};
  for (const Entry& e : table)
    if (e.code == code) return e.text;
  static const std::string unknown = "Application-defined or object-defined error";
  return unknown;
}

class RuntimeError : public std::runtime_error {
 public:
  // An error with the table's text.
  explicit RuntimeError(Error code) : std::runtime_error(errorText(code)), code_(code) {}
  // An error whose text names what it is about: "Control 'Text9' not found on form 'Editcom'".
  RuntimeError(Error code, const std::string& text) : std::runtime_error(text), code_(code) {}

  std::string text() const { return what(); }  // the message a user is shown
  Error code() const { return code_; }

 private:
  Error code_;
};

}  // namespace tk
