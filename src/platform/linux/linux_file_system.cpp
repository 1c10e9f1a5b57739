#include "platform/linux/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/text.h"

namespace orlix {

namespace {

bool EntryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The folder part with its separator ("" for a bare name) and the last component.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos)
    return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The entry of `folder` equal to `name` ignoring ASCII case, first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir)
    return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate(entry->d_name);
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  return best;
}

// A component matches an entry that equals it ignoring ASCII case. A large
// store asks about each of its entries, so a name is hashed and compared as
// it stands, never copied.
class LinuxFolderListing final : public FolderListing {
 public:
  explicit LinuxFolderListing(std::vector<std::string> entries)
      : entries_(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())) {
  }

  [[nodiscard]] bool MayHold(std::string_view name) const override {
    // Such a component is no entry of the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
      return true;
    return entries_.find(name) != entries_.end();
  }

 private:
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      // FNV-1a over the letters folded to lower case.
      std::uint64_t hash = 14695981039346656037u;
      for (const char c : name) {
        hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        hash *= 1099511628211u;
      }
      return static_cast<std::size_t>(hash);
    }
  };
  struct EqualIgnoringCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
      return EqualsIgnoringAsciiCase(a, b);
    }
  };
  std::unordered_set<std::string, FoldedHash, EqualIgnoringCase> entries_;
};

void WriteAll(int fd, std::string_view content, bool& ok) {
  while (ok && !content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      ok = false;
      return;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string ResolvePathIgnoringCase(std::string_view path) {
  // A path that exists as written resolves to itself (every prefix of it
  // exists too): one lookup instead of one per component.
  std::string resolved(path);
  if (EntryExists(resolved))
    return resolved;
  resolved.clear();
  resolved.reserve(path.size());
  bool missing = false;  // below a component that matched nothing, nothing can match
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos)
      end = path.size();
    const std::string_view component = path.substr(start, end - start);
    const std::string folder = resolved;
    if (component.empty() || component == "." || component == ".." || missing) {
      resolved.append(component);
    } else {
      resolved.append(component);
      if (!EntryExists(resolved)) {
        if (std::optional<std::string> match = FindIgnoringCase(folder, component)) {
          resolved = folder + *match;
        } else {
          missing = true;
        }
      }
    }
    if (end == path.size())
      break;
    resolved.push_back('/');
    start = end + 1;
  }
  return resolved;
}

namespace {

// The pattern as the Windows finder rewrites it before matching: `?` may
// match nothing before a period or at the end, a period before a wildcard
// may match the end, and `*` before a period never takes the last period.
enum class Wildcard : std::uint8_t { kLiteral, kStar, kStarBeforePeriod, kQuestion, kPeriod };

struct PatternPart {
  Wildcard kind;
  char literal;
};

std::vector<PatternPart> FinderPattern(std::string_view pattern) {
  std::vector<PatternPart> parts;
  if (pattern == "*.*")
    pattern = "*";
  parts.reserve(pattern.size());
  for (const char c : pattern) {
    if (c == '.' && !parts.empty() && parts.back().kind == Wildcard::kStar)
      parts.back().kind = Wildcard::kStarBeforePeriod;
    if ((c == '?' || c == '*') && !parts.empty() && parts.back().kind == Wildcard::kLiteral &&
        parts.back().literal == '.') {
      parts.back().kind = Wildcard::kPeriod;
    }
    if (c == '*' && !parts.empty() && parts.back().kind == Wildcard::kStar)
      continue;  // a run of stars matches what one does
    if (c == '?')
      parts.push_back({Wildcard::kQuestion, c});
    else if (c == '*')
      parts.push_back({Wildcard::kStar, c});
    else
      parts.push_back({Wildcard::kLiteral, c});
  }
  return parts;
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // The set of pattern positions reached so far, moved along the name one
  // character at a time: no backtracking, so any pattern costs at most
  // name length times pattern length.
  const std::vector<PatternPart> parts = FinderPattern(pattern);
  const std::size_t lastPeriod = name.rfind('.');
  std::vector<char> reached(parts.size() + 1, 0);
  std::vector<char> next(parts.size() + 1, 0);
  reached[0] = 1;
  for (std::size_t n = 0;; ++n) {
    const bool atEnd = n == name.size();
    const char c = atEnd ? '\0' : name[n];
    // Parts that can match nothing here pass their position on.
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (reached[p] == 0)
        continue;
      const Wildcard kind = parts[p].kind;
      if (kind == Wildcard::kStar || kind == Wildcard::kStarBeforePeriod ||
          (kind == Wildcard::kQuestion && (atEnd || c == '.')) ||
          (kind == Wildcard::kPeriod && atEnd)) {
        reached[p + 1] = 1;
      }
    }
    if (atEnd)
      return reached[parts.size()] != 0;
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    const auto Reach = [&](std::size_t position) {
      next[position] = 1;
      any = true;
    };
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (reached[p] == 0)
        continue;
      const PatternPart& part = parts[p];
      switch (part.kind) {
        case Wildcard::kLiteral:
          if (ToUpperAscii(part.literal) == ToUpperAscii(c))
            Reach(p + 1);
          break;
        case Wildcard::kStar:
          Reach(p);
          break;
        case Wildcard::kStarBeforePeriod:
          if (c != '.' || n != lastPeriod)
            Reach(p);
          break;
        case Wildcard::kQuestion:
          if (c != '.')
            Reach(p + 1);
          break;
        case Wildcard::kPeriod:
          if (c == '.')
            Reach(p + 1);
          break;
      }
    }
    if (!any)
      return false;
    reached.swap(next);
  }
}

UniqueFd OpenRegularForReading(const std::string& resolvedPath, Links links) {
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (links == Links::DontFollow)
    flags |= O_NOFOLLOW;
  UniqueFd fd(::open(resolvedPath.c_str(), flags));
  if (!fd.valid())
    return fd;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return UniqueFd();
  return fd;
}

bool LinuxFileSystem::FindFirst(std::string_view path) const {
  if (path.empty() || path.back() == '/')
    return false;
  const auto [folderPart, last] = SplitLast(path);
  if (last.find_first_of("*?") == std::string_view::npos) {
    return EntryExists(ResolvePathIgnoringCase(path));
  }
  const std::string folder = ResolvePathIgnoringCase(folderPart);
  UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir)
    return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (MatchesPattern(last, entry->d_name))
      return true;
  }
  return false;
}

bool LinuxFileSystem::IsFolder(std::string_view path) const {
  if (path.empty())
    return false;
  struct stat info {};
  return ::stat(ResolvePathIgnoringCase(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::unique_ptr<FolderListing> LinuxFileSystem::ListFolder(std::string_view path) const {
  const std::string folder = ResolvePathIgnoringCase(path);
  const UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir)
    return nullptr;
  std::vector<std::string> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr)
      break;
    entries.emplace_back(entry->d_name);
  }
  // A listing cut short can't tell that a name is missing.
  if (errno != 0)
    return nullptr;
  return std::make_unique<LinuxFolderListing>(std::move(entries));
}

bool LinuxFileSystem::CreateFolder(std::string_view path, FolderAccess access) const {
  const auto [folderPart, last] = SplitLast(path);
  if (last.empty())
    return false;
  const std::string target = ResolvePathIgnoringCase(folderPart) + std::string(last);
  // As the package makes them: the sticky bit keeps each file in a shared
  // folder its owner's.
  const mode_t mode = access == FolderAccess::EveryoneAdds ? 01777 : 0755;
  if (::mkdir(target.c_str(), mode) != 0)
    return false;
  // The umask may have taken part of the mode away. Only the folder just
  // made gets it back, never one put in its place since.
  const UniqueFd fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  return fd.valid() && ::fstat(fd.get(), &info) == 0 && info.st_uid == ::geteuid() &&
         ::fchmod(fd.get(), mode) == 0;
}

std::optional<std::string> LinuxFileSystem::ReadFile(std::string_view path, std::size_t maxBytes,
                                                     Links links) const {
  if (path.empty())
    return std::nullopt;
  const UniqueFd fd = OpenRegularForReading(ResolvePathIgnoringCase(path), links);
  if (!fd.valid())
    return std::nullopt;
  std::string content;
  char buffer[16384];
  while (content.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buffer, maxBytes - content.size());
    const ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return std::nullopt;
    if (got == 0)
      break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

bool LinuxFileSystem::CreateSharedFile(std::string_view path, std::string_view content) const {
  const auto [folderPart, last] = SplitLast(path);
  if (last.empty())
    return false;
  const std::string target = ResolvePathIgnoringCase(folderPart) + std::string(last);
  const UniqueFd fd(
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.valid())
    return false;
  // The umask would take the others' write permission away again.
  bool ok = ::fchmod(fd.get(), 0666) == 0;
  WriteAll(fd.get(), content, ok);
  if (ok)
    return true;
  // Only the file made here goes, never one put in its place since: in the
  // sticky folder nobody else may rename ours, but its owner may.
  struct stat made {};
  struct stat there {};
  if (::fstat(fd.get(), &made) == 0 && ::lstat(target.c_str(), &there) == 0 &&
      made.st_dev == there.st_dev && made.st_ino == there.st_ino) {
    ::unlink(target.c_str());
  }
  return false;
}

bool LinuxFileSystem::RewriteFile(std::string_view path, std::string_view content) const {
  if (path.empty())
    return false;
  const std::string target = ResolvePathIgnoringCase(path);
  const UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid())
    return false;
  struct stat info {};
  // A second name would make this the rewrite of some other file.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
    return false;
  // The new content and a line end over the old in one write, and only then
  // cut to its length: a reader of the first line finds the new content even
  // when the cut never comes, and an end in between never leaves the file
  // empty.
  const std::string line = std::string(content) + '\n';
  bool ok = true;
  WriteAll(fd.get(), line, ok);
  return ok && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) == 0;
}

}  // namespace orlix
