/*
 * Builds the machine-wide paths by appending fixed suffixes to one prefix, and finds the running
 * program by reading a symbolic link.
 */
#include "platform/linux/linux_machine_folders.h"

#include <unistd.h>

#include <utility>

namespace orlix {

LinuxMachineFolders::LinuxMachineFolders(std::string sysroot, std::string programLink)
    : sysroot_(std::move(sysroot)), programLink_(std::move(programLink)) {
  // The suffixes begin with a slash, so "/" becomes empty and yields "/var/opt", not "//var/opt".
  while (!sysroot_.empty() && sysroot_.back() == '/')
    sysroot_.pop_back();
}

std::string ReadLinkTarget(const std::string& link) {
  for (std::size_t size = 256; size <= 65536; size *= 2) {
    std::string buffer(size, '\0');
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0)
      return {};
    // readlink cuts a long target without an error, so a full buffer may be incomplete: a 256-byte
    // target is read again with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
  }
  return {};
}

std::string LinuxMachineFolders::ProgramFile() const {
  return ReadLinkTarget(programLink_);
}

std::string LinuxMachineFolders::CommonDataFolder() const {
  return sysroot_ + "/var/opt";
}

std::string LinuxMachineFolders::ProgramFilesFolder() const {
  return sysroot_ + "/opt";
}

std::string LinuxMachineFolders::ProductStoreFolder() const {
  return sysroot_ + "/etc/opt/ORLIX/ORLIX Manual Launcher";
}

}  // namespace orlix
