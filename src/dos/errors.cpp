// The DOS layer's errors and the text a DOS user sees for each.
#include <cerrno>
#include <cstring>

#include "dos/dos.h"
#include "dos/hostfs.h"

namespace dos {

namespace {

constexpr struct {
  ErrorCode code;
  const char* text;
} kErrorTexts[] = {
    {ErrorCode::InvalidDrive, "Invalid drive specification"},
    {ErrorCode::DriveNotReady, "Drive not ready"},
    {ErrorCode::PathNotFound, "Path not found"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::AccessDenied, "Access denied"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::BadRecordLength, "Bad record length"},
    {ErrorCode::BadRecordNumber, "Bad record number"},
    {ErrorCode::HostFailure, "Host file system failure"},
};

}  // namespace

const char* errorText(ErrorCode code) {
  for (const auto& e : kErrorTexts)
    if (e.code == code) return e.text;
  return kErrorTexts[std::size(kErrorTexts) - 1].text;
}

std::string writeErrorText(int hostError) {
  if (detail::isDiskFullError(hostError)) return detail::kDiskFullText;
  switch (hostError) {
    case EACCES:
    case EPERM:
    case EROFS:
      return errorText(ErrorCode::AccessDenied);
    default:
      return std::strerror(hostError);
  }
}

DosError::DosError(ErrorCode code) : DosError(code, errorText(code)) {}

DosError::DosError(ErrorCode code, const std::string& text) : std::runtime_error(text), code_(code) {}

DosError DosError::fromHost(int error) { return DosError(ErrorCode::HostFailure, std::strerror(error)); }

std::string DosError::report() const { return path_.empty() ? std::string(what()) : what() + (" (" + path_ + ")"); }

}  // namespace dos
