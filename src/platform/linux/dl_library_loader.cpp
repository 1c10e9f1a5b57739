#include "platform/linux/dl_library_loader.h"

#include <dlfcn.h>

#include <string>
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

}  // namespace

LibraryFile LoadLibraryFile(const std::string& path) {
  LibraryFile file;
  file.fd = OpenRegularForReading(path, Links::Follow);
  if (!file.fd.valid())
    return file;
  file.handle = ::dlopen(DescriptorPath(file.fd).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (file.handle == nullptr) {
    ::dlerror();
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
