#include "platform/linux/dl_library_loader.h"

#include <dlfcn.h>

#include <string>

namespace orlix {

namespace {

class DlSharedLibrary final : public SharedLibrary {
 public:
  explicit DlSharedLibrary(void* handle) : handle_(handle) {}
  ~DlSharedLibrary() override { ::dlclose(handle_); }
  DlSharedLibrary(const DlSharedLibrary&) = delete;
  DlSharedLibrary& operator=(const DlSharedLibrary&) = delete;

  [[nodiscard]] AnyFunction Function(std::string_view name) const override {
    // A NUL inside the name would look up a shorter one.
    if (name.empty() || name.find('\0') != std::string_view::npos)
      return nullptr;
    const std::string symbolName(name);
    void* symbol = ::dlsym(handle_, symbolName.c_str());
    ::dlerror();  // failures are silent; leave no message for the next caller
    return reinterpret_cast<AnyFunction>(symbol);
  }

 private:
  void* handle_;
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
      if (auto library = Open(folder + name))
        return library;
    }
    return Open(name);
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

  [[nodiscard]] static std::unique_ptr<SharedLibrary> Open(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      ::dlerror();
      return nullptr;
    }
    return std::make_unique<DlSharedLibrary>(handle);
  }

  const MachineFolders& folders_;
};

}  // namespace

std::unique_ptr<LibraryLoader> MakeDlLibraryLoader(const MachineFolders& folders) {
  return std::make_unique<DlLibraryLoader>(folders);
}

}  // namespace orlix
