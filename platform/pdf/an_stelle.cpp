// A job's whole new file in the place of a file in a shared folder (qpdf.h).
#include <filesystem>
#include <system_error>

#include "platform/os/claim.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/pdf/qpdf.h"

namespace qx::pdf {

bool anStelleVon(const std::string& ziel,
                 const std::function<bool(const std::string& pfad, std::string& error)>& schreiben,
                 std::string& error) {
  const std::string neu = ziel + ".qxneu";
  std::error_code ec;
  os::deleteNative(neu, ec);
  if (!os::claimNewFileNative(neu, ec)) {
    error = neu + ": " + ec.message();
    return false;
  }
  os::File datei =
      os::File::openNative(neu, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!datei.isOpen() || !schreiben("/proc/self/fd/" + std::to_string(datei.fd()), error)) {
    if (!datei.isOpen()) error = neu + ": " + ec.message();
    datei.close();  // (a file held open is not deleted)
    std::error_code ignored;
    os::deleteNative(neu, ignored);
    return false;
  }
  datei.close();
  std::filesystem::rename(neu, ziel, ec);
  os::forgetClaimedFile(neu);
  if (ec) {
    error = ec.message();
    os::deleteNative(neu, ec);
    return false;
  }
  return true;
}

}  // namespace qx::pdf
