#pragma once

#include <memory>
#include <string_view>

namespace orlix {

// A loaded library of the machine; unloaded when the object goes.
class SharedLibrary {
 public:
  using AnyFunction = void (*)();
  virtual ~SharedLibrary() = default;

  // The entry point of that name, or null.
  [[nodiscard]] virtual AnyFunction Function(std::string_view name) const = 0;

  // The entry point as the caller declares it, or null.
  template <typename Signature>
  [[nodiscard]] Signature* FunctionAs(std::string_view name) const {
    return reinterpret_cast<Signature*>(Function(name));
  }
};

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;

  // The library of that file name, from the program's own folder first, then
  // from the system's library search; never from the working folder. Null
  // when it can't be loaded.
  [[nodiscard]] virtual std::unique_ptr<SharedLibrary> Load(std::string_view fileName) const = 0;
};

}  // namespace orlix
