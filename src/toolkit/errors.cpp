// The errors whose text names what was not found; the plain texts are in errors.h.
#include "errors.h"

#include "toolkit_internal.h"

namespace tk {

namespace detail {

RuntimeError controlNotFound(const std::string& control, const std::string& form) {
  return RuntimeError(Error::ObjectNotFound, "Control '" + control + "' not found on form '" + form + "'");
}

RuntimeError containerNotFound(const std::string& container, const std::string& form) {
  return RuntimeError(Error::ObjectNotFound, "Container '" + container + "' not found on form '" + form + "'");
}

RuntimeError formNotFound(const std::string& form) {
  return RuntimeError(Error::ObjectNotFound, "Form '" + form + "' not found");
}

RuntimeError arrayElementMissing(const std::string& name, int index) {
  return RuntimeError(Error::ControlArrayElementMissing,
                      "Control array element '" + name + "' (" + std::to_string(index) + ") doesn't exist");
}

}  // namespace detail

}  // namespace tk
