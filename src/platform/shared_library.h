#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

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
  // from the system's library search; never from the working folder, nor on
  // Windows from the PATH. Null when it can't be loaded.
  [[nodiscard]] virtual std::unique_ptr<SharedLibrary> Load(std::string_view fileName) const = 0;
};

#if defined(_WIN32) && defined(__i386__)
// The Windows platform's call of `function` with `count` argument words
// (`words[0]` is the first argument): it keeps its own stack pointer across
// the call and restores it afterwards, so a callee that removes its
// arguments (__stdcall) and one that leaves them (__cdecl) both return to a
// sound stack. Only for CallLibraryFunction.
std::int32_t CallWithArgumentWords(SharedLibrary::AnyFunction function, const std::uint32_t* words,
                                   std::uint32_t count);
#endif

// Calls an entry point of a library whose calling convention is not known.
// A 32-bit Windows library may export __stdcall or __cdecl functions under
// the same plain names, and the caller can't tell which; there the call goes
// through CallWithArgumentWords, so every argument must be a 32-bit number
// or a pointer. Everywhere else there is one convention, and it is the plain
// call through the declared type.
template <typename... Args>
[[nodiscard]] std::int32_t CallLibraryFunction(std::int32_t (*function)(Args...),
                                               std::type_identity_t<Args>... args) {
#if defined(_WIN32) && defined(__i386__)
  static_assert(((sizeof(Args) == sizeof(std::uint32_t) &&
                  (std::is_integral_v<Args> || std::is_pointer_v<Args>)) &&
                 ...),
                "each argument is one 32-bit word");
  const std::uint32_t words[sizeof...(Args) + 1] = {std::bit_cast<std::uint32_t>(args)..., 0};
  return CallWithArgumentWords(reinterpret_cast<SharedLibrary::AnyFunction>(function), words,
                               sizeof...(Args));
#else
  return function(args...);
#endif
}

}  // namespace orlix
