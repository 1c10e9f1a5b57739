// Reads a shell link as Explorer does, through IShellLinkW, and writes its
// target, arguments, working folder and icon as UTF-8 lines to a file:
//   link_target <file.lnk> <output.txt>
// Exit 1 when the link can't be read, 2 when the output can't be written.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1)
    return {};
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

struct ComScope {
  ComScope() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComScope() { ::CoUninitialize(); }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
};

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr)
      p->Release();
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3)
    return 1;
  const ComScope com;
  Released<IShellLinkW> link;
  Released<IPersistFile> file;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.p))) ||
      FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) ||
      FAILED(file.p->Load(argv[1], STGM_READ))) {
    return 1;
  }
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[INFOTIPSIZE] = {};
  wchar_t folder[MAX_PATH] = {};
  wchar_t icon[MAX_PATH] = {};
  int iconIndex = 0;
  // The raw path: the one stored, not one the shell guesses.
  if (FAILED(link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
      FAILED(link.p->GetArguments(arguments, INFOTIPSIZE)) ||
      FAILED(link.p->GetWorkingDirectory(folder, MAX_PATH)) ||
      FAILED(link.p->GetIconLocation(icon, MAX_PATH, &iconIndex))) {
    return 1;
  }
  FILE* out = ::_wfopen(argv[2], L"wb");
  if (out == nullptr)
    return 2;
  const std::string text = Utf8(target) + "\n" + Utf8(arguments) + "\n" + Utf8(folder) + "\n" +
                           Utf8(icon) + "," + std::to_string(iconIndex) + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written ? 0 : 2;
}
