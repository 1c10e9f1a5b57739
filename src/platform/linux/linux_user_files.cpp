#include "platform/linux/linux_user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "common/text.h"
#include "platform/linux/unique_fd.h"

namespace orlix {

namespace {

// Longer codeset names are no real locale's; they go the UTF-8 way.
constexpr std::size_t kMaxCodesetLength = 32;

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using UniqueConverter = std::unique_ptr<UConverter, ConverterCloser>;

// lstat and open treat "name/" as the folder a link points to; the trailing
// separators go so that a planted link is seen as a link.
std::string WithoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return std::string(path);
}

bool IsPrivateFolderOfUser(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool IsCodesetCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

// The codeset part of language[_TERRITORY][.codeset][@modifier]; empty when
// there is none or it could carry converter options (ICU reads ",...").
std::string CodesetOf(std::string_view name) {
  if (const std::size_t at = name.find('@'); at != std::string_view::npos)
    name = name.substr(0, at);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos)
    return {};
  const std::string_view codeset = name.substr(dot + 1);
  if (codeset.size() > kMaxCodesetLength)
    return {};
  for (const char c : codeset) {
    if (!IsCodesetCharacter(c))
      return {};
  }
  return std::string(codeset);
}

std::string DecodeAsUtf8(std::string_view bytes) {
  // The round trip turns every malformed byte into one U+FFFD.
  return Utf16ToUtf8(Utf8ToUtf16(bytes));
}

class LinuxUserFiles final : public UserFiles {
 public:
  explicit LinuxUserFiles(const UserFilesOptions& options)
      : tempFolder_(ChooseTempFolder(options)), codeset_(NarrowCodeset(options.locale)) {}

  [[nodiscard]] std::string TempFolder() const override { return tempFolder_; }

  [[nodiscard]] bool EnsurePrivateFolder(std::string_view path) const override {
    if (path.empty())
      return false;
    const std::string folder = WithoutTrailingSeparators(path);
    struct stat info {};
    bool created = false;
    if (::lstat(folder.c_str(), &info) != 0) {
      if (errno != ENOENT)
        return false;
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
      created = true;
    }
    // Checked on the opened folder, so nothing can be swapped in between.
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
      return false;
    if (created && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
      // The umask may have left the mode short of 0700.
      if (::fchmod(fd.get(), 0700) != 0 || ::fstat(fd.get(), &info) != 0)
        return false;
    }
    return IsPrivateFolderOfUser(info);
  }

  [[nodiscard]] bool ReplacePrivateFile(std::string_view path,
                                        std::string_view content) const override {
    if (path.empty())
      return false;
    const std::string file(path);
    // unlink removes a link itself, never its target; what it can't remove
    // makes the exclusive creation below fail.
    static_cast<void>(::unlink(file.c_str()));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
      return false;
    // Straight through to close, whose result counts too: a delayed write
    // error shows there.
    const bool written = WriteAll(fd, content);
    const bool closed = ::close(fd) == 0;
    return written && closed;
  }

  [[nodiscard]] std::string NarrowToUtf8(std::string_view bytes) const override {
    const UniqueConverter converter = OpenConverter(codeset_);
    if (!converter || bytes.empty())
      return DecodeAsUtf8(bytes);
    std::u16string text;
    std::array<UChar, 4096> buffer{};
    const char* source = bytes.data();
    const char* const sourceLimit = bytes.data() + bytes.size();
    UErrorCode status = U_ZERO_ERROR;
    do {
      status = U_ZERO_ERROR;
      UChar* target = buffer.data();
      ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceLimit,
                     nullptr, true, &status);
      text.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status))
      return DecodeAsUtf8(bytes);
    return Utf16ToUtf8(text);
  }

 private:
  static std::string ChooseTempFolder(const UserFilesOptions& options) {
    if (!options.xdgRuntimeDir.empty()) {
      struct stat info {};
      if (::stat(options.xdgRuntimeDir.c_str(), &info) == 0 && IsPrivateFolderOfUser(info))
        return WithoutTrailingSeparators(options.xdgRuntimeDir);
    }
    if (!options.tmpDir.empty())
      return WithoutTrailingSeparators(options.tmpDir);
    return "/tmp";
  }

  // The variables in the order the C library consults them for LC_CTYPE.
  static std::string NarrowCodeset(const LocaleVariables& locale) {
    for (const std::string* variable : {&locale.lcAll, &locale.lcCtype, &locale.lang}) {
      if (!variable->empty())
        return CodesetOf(*variable);
    }
    return {};
  }

  // No converter means the UTF-8 treatment: no codeset ("C" and "POSIX"
  // have none), UTF-8 itself, or a codeset ICU does not know.
  static UniqueConverter OpenConverter(const std::string& codeset) {
    if (codeset.empty())
      return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UniqueConverter converter(ucnv_open(codeset.c_str(), &status));
    if (U_FAILURE(status) || !converter)
      return nullptr;
    status = U_ZERO_ERROR;
    const char* canonical = ucnv_getName(converter.get(), &status);
    if (U_FAILURE(status) || canonical == nullptr || std::string_view(canonical) == "UTF-8")
      return nullptr;
    return converter;
  }

  std::string tempFolder_;
  std::string codeset_;
};

}  // namespace

std::unique_ptr<UserFiles> MakeLinuxUserFiles(const UserFilesOptions& options) {
  return std::make_unique<LinuxUserFiles>(options);
}

}  // namespace orlix
