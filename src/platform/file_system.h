#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orlix {

enum class Links { Follow, DontFollow };

// Who may use a folder that the launcher creates.
enum class FolderAccess {
  // Everyone may look inside; only its owner may change it.
  EveryoneReads,
  // Everyone may also add files there, and each file stays its owner's.
  EveryoneAdds,
};

// A folder's entries as they were when it was listed, read once to spare a
// lookup of each of many names in it.
class FolderListing {
 public:
  virtual ~FolderListing() = default;

  // False only when a lookup of a path that runs through the folder and then
  // this name finds nothing there; true when unsure.
  [[nodiscard]] virtual bool MayHold(std::string_view name) const = 0;
};

// Files and folders as the launcher sees them. Every path that is read here
// is looked up with the platform's own name rules (on Linux, a component that
// does not exist as written matches its folder's entries ignoring ASCII case).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A find-first lookup: true when the path names an entry of any kind; `*`
  // and `?` in the last component are patterns; a trailing separator never
  // matches.
  [[nodiscard]] virtual bool FindFirst(std::string_view path) const = 0;

  [[nodiscard]] virtual bool IsFolder(std::string_view path) const = 0;

  // The folder's entries, for many lookups below it; nothing when it can't
  // be listed (a lookup by name may still find something there).
  [[nodiscard]] virtual std::unique_ptr<FolderListing> ListFolder(std::string_view path) const = 0;

  // Creates one folder level with that access whatever the process's
  // defaults; where folders inherit their access from above (Windows), with
  // the default permissions. False when the folder could not be made so.
  [[nodiscard]] virtual bool CreateFolder(std::string_view path, FolderAccess access) const = 0;

  // At most `maxBytes` of a regular file's content, from its start; nothing
  // when the path is no readable regular file.
  [[nodiscard]] virtual std::optional<std::string> ReadFile(std::string_view path,
                                                            std::size_t maxBytes,
                                                            Links links) const = 0;

  // Creates a new file that every local user may rewrite, holding `content`;
  // false when anything is already there or the file can't be made. A file
  // made here that could not be filled (a full disk) is removed again, so a
  // failure never leaves an empty file behind.
  [[nodiscard]] virtual bool CreateSharedFile(std::string_view path,
                                              std::string_view content) const = 0;

  // Replaces the whole content of an existing regular file that has no
  // other name, never through a symbolic link; the file keeps its owner and
  // permissions. The new content and a line feed go over the old before the
  // file is cut to the content's length, so a failed or interrupted write
  // never leaves it empty, and its first line is then the new content, never
  // the new content run into the old one's tail.
  [[nodiscard]] virtual bool RewriteFile(std::string_view path, std::string_view content) const = 0;
};

}  // namespace orlix
