#include "platform/linux/dl_library_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/linux/linux_file_system.h"

namespace orlix {

namespace {

// The name that opens the file behind the descriptor again.
std::string DescriptorPath(const UniqueFd& fd) {
  return "/proc/self/fd/" + std::to_string(fd.get());
}

class DlSharedLibrary final : public SharedLibrary {
 public:
  explicit DlSharedLibrary(LibraryFile file) : file_(std::move(file)) {}
  ~DlSharedLibrary() override { UnloadLibraryFile(file_); }
  DlSharedLibrary(const DlSharedLibrary&) = delete;
  DlSharedLibrary& operator=(const DlSharedLibrary&) = delete;

  [[nodiscard]] AnyFunction Function(std::string_view name) const override {
    // A NUL inside the name would look up a shorter one.
    if (name.empty() || name.find('\0') != std::string_view::npos)
      return nullptr;
    const std::string symbolName(name);
    void* symbol = ::dlsym(file_.handle, symbolName.c_str());
    ::dlerror();  // failures are silent; leave no message for the next caller
    return reinterpret_cast<AnyFunction>(symbol);
  }

 private:
  LibraryFile file_;
};

class DlLibraryLoader final : public LibraryLoader {
 public:
  explicit DlLibraryLoader(const MachineFolders& folders) : folders_(folders) {}

  [[nodiscard]] std::unique_ptr<SharedLibrary> Load(std::string_view fileName) const override {
    // Only a plain file name: with a "/" dlopen would take it as a path, which
    // could name the working folder. An empty name would give the program
    // itself.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos)
      return nullptr;
    const std::string name(fileName);
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
      if (LibraryFile file = LoadLibraryFile(folder + name); file.handle != nullptr)
        return std::make_unique<DlSharedLibrary>(std::move(file));
    }
    return OpenByName(name);
  }

 private:
  // The folder of the running program with its trailing separator, or empty.
  // Only an absolute one counts: a relative path would be looked up from the
  // working folder.
  [[nodiscard]] std::string ProgramFolder() const {
    const std::string program = folders_.ProgramFile();
    if (program.empty() || program.front() != '/')
      return {};
    return program.substr(0, program.rfind('/') + 1);
  }

  // Through the dynamic linker's own search.
  [[nodiscard]] static std::unique_ptr<SharedLibrary> OpenByName(const std::string& name) {
    LibraryFile file;
    file.handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (file.handle == nullptr) {
      ::dlerror();
      return nullptr;
    }
    return std::make_unique<DlSharedLibrary>(std::move(file));
  }

  const MachineFolders& folders_;
};

// Reads exactly `length` bytes at `offset`.
bool ReadAt(int fd, void* into, std::size_t length, off_t offset) {
  auto* bytes = static_cast<char*>(into);
  while (length > 0) {
    const ssize_t got = ::pread(fd, bytes, length, offset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    bytes += got;
    length -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

// The dynamic loader maps the segments that the program headers name
// without checking that the file holds them, and a truncated library then
// ends the process with SIGBUS at the first touch: why a file of this
// machine's kind is no loadable library, or empty when it may be one.
std::string ElfDamage(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return "cannot be read";
  const auto size = static_cast<std::uint64_t>(info.st_size);
  ElfW(Ehdr) header{};
  if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "not a library";
  }
  // Another kind of ELF file the loader refuses itself, without mapping it.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_phentsize != sizeof(ElfW(Phdr)))
    return {};
  if (header.e_phoff > size ||
      std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)) > size - header.e_phoff) {
    return "damaged: its program headers lie past the end of the file";
  }
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!ReadAt(fd, &segment, sizeof segment,
                static_cast<off_t>(header.e_phoff + i * sizeof(ElfW(Phdr))))) {
      return "cannot be read";
    }
    if (segment.p_type == PT_LOAD &&
        (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
      return "damaged: a segment lies past the end of the file";
    }
  }
  return {};
}

}  // namespace

LibraryFile LoadLibraryFile(const std::string& path) {
  LibraryFile file;
  errno = 0;
  file.fd = OpenRegularForReading(path, Links::Follow);
  if (!file.fd.valid()) {
    // Opened, then refused as no regular file: errno tells nothing.
    file.error = errno != 0 ? std::error_code(errno, std::generic_category()).message()
                            : "not a regular file";
    return file;
  }
  if (std::string damage = ElfDamage(file.fd.get()); !damage.empty()) {
    file.error = std::move(damage);
    file.fd.Reset();
    return file;
  }
  const std::string name = DescriptorPath(file.fd);
  file.handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (file.handle == nullptr) {
    const char* reason = ::dlerror();
    std::string_view text = reason != nullptr ? reason : "cannot be loaded";
    // The loader names the file by its descriptor; the caller knows its path.
    if (text.starts_with(name + ": "))
      text.remove_prefix(name.size() + 2);
    file.error = std::string(text);
    file.fd.Reset();
  }
  return file;
}

void UnloadLibraryFile(LibraryFile& file) {
  if (file.handle == nullptr)
    return;
  ::dlclose(std::exchange(file.handle, nullptr));
  if (!file.fd.valid())
    return;
  if (void* still = ::dlopen(DescriptorPath(file.fd).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    ::dlclose(still);
    static_cast<void>(file.fd.Release());
    return;
  }
  ::dlerror();
  file.fd.Reset();
}

std::unique_ptr<LibraryLoader> MakeDlLibraryLoader(const MachineFolders& folders) {
  return std::make_unique<DlLibraryLoader>(folders);
}

}  // namespace orlix
