// The desktop shell through GIO.
//
// Implements: web addresses ("http://", "https://") through the default
// handler of their scheme; everything else strictly as a local file path,
// opened with the default application of its content type; when no
// application is associated, the attempt that allows a user interface asks a
// running desktop portal (OpenURI.OpenFile with "ask") to let the user choose.
// Each launch carries a startup token in its launch context, so the desktop
// hands the focus on to the viewer: a fresh one from the window system when
// it gives one, else the launcher's own start token, handed on once.
// Lacks: startup notification of its own.
#include "platform/linux/gio_shell.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "common/text.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/unique_fd.h"

namespace orlix {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kOpenUriInterface = "org.freedesktop.portal.OpenURI";
// The portal answers at once and shows its chooser on its own; a portal that
// does not answer within this time is given up.
constexpr int kPortalTimeoutMs = 3000;

bool IsWebAddress(std::string_view target) {
  const auto startsWith = [target](std::string_view prefix) {
    return target.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(target.substr(0, prefix.size()), prefix);
  };
  return startsWith("http://") || startsWith("https://");
}

constexpr std::array<const char*, 2> kTokenVariables = {"XDG_ACTIVATION_TOKEN",
                                                        "DESKTOP_STARTUP_ID"};

// The token this process was started with, if any.
std::optional<LaunchToken> StartToken() {
  for (const char* variable : kTokenVariables) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0')
      return LaunchToken{variable, value};
  }
  return std::nullopt;
}

// Startup tokens for launches; a token is good for one start only.
class LaunchTokens {
 public:
  explicit LaunchTokens(LaunchTokenSource* source) : source_(source), start_(StartToken()) {}

  // A context whose environment holds `Next()`'s token and no other, so a
  // spent one is never inherited.
  [[nodiscard]] GAppLaunchContext* NewContext() {
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const char* variable : kTokenVariables)
      g_app_launch_context_unsetenv(context, variable);
    if (const std::optional<LaunchToken> token = Next())
      g_app_launch_context_setenv(context, token->variable.c_str(), token->value.c_str());
    return context;
  }

 private:
  std::optional<LaunchToken> Next() {
    if (source_ != nullptr) {
      if (std::optional<LaunchToken> token = source_->NextLaunchToken(); token && Usable(*token))
        return token;
    }
    return std::exchange(start_, std::nullopt);
  }

  // Only the two variables, and a value GLib passes on whole.
  static bool Usable(const LaunchToken& token) {
    return !token.value.empty() && token.value.find('\0') == std::string::npos &&
           std::find(kTokenVariables.begin(), kTokenVariables.end(), token.variable) !=
               kTokenVariables.end();
  }

  LaunchTokenSource* source_;
  std::optional<LaunchToken> start_;
};

ShellOutcome OpenAddress(const std::string& address, LaunchTokens& tokens) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GAppLaunchContext) context = tokens.NewContext();
  // Returns once the handler is started; the browser runs detached.
  return g_app_info_launch_default_for_uri(address.c_str(), context, &error) ? ShellOutcome::Opened
                                                                             : ShellOutcome::Failed;
}

// The session bus only where one is already known: GIO would otherwise try
// to start one for us.
std::string SessionBusAddress() {
  const char* configured = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (configured != nullptr && configured[0] != '\0')
    return configured;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir == nullptr || runtimeDir[0] == '\0')
    return {};
  const std::string socketPath = std::string(runtimeDir) + "/bus";
  struct stat info {};
  if (::stat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return {};
  g_autofree gchar* escaped = g_dbus_address_escape_value(socketPath.c_str());
  return std::string("unix:path=") + escaped;
}

// Hands the file to a running desktop portal, which asks the user for a
// program. No portal is started for this, and its answer is not awaited.
bool AskPortalToOpen(const std::string& path) {
  const std::string address = SessionBusAddress();
  if (address.empty())
    return false;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_dbus_connection_new_for_address_sync(
      address.c_str(), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, nullptr, &error);
  if (bus == nullptr)
    return false;
  // Said by hand rather than by GIO, which would wait for the bus's answer
  // without a time limit.
  g_autoptr(GVariant) welcome = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello",
      nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, nullptr, &error);
  if (welcome == nullptr)
    return false;

  // Non-blocking, so a file swapped for a FIFO since it was looked at can't
  // hold us up.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  const gint handle = g_unix_fd_list_append(fds, fd.get(), &error);
  if (handle < 0)
    return false;

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "ask", g_variant_new_boolean(TRUE));
  g_autoptr(GVariant) reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, kPortalName, kPortalPath, kOpenUriInterface, "OpenFile",
      g_variant_new("(sha{sv})", "", handle, &options), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs, fds, nullptr, nullptr, &error);
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  return reply != nullptr;
}

ShellOutcome OpenFile(std::string_view rawPath, ShellUi ui, LaunchTokens& tokens) {
  if (rawPath.empty())
    return ShellOutcome::Failed;
  // Linux names are case-sensitive, the installation's are not.
  const std::string path = ResolvePathIgnoringCase(rawPath);
  // Never read as a URI or a command-line argument: the text is a path.
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GFileInfo) info = g_file_query_info(
      file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
      G_FILE_QUERY_INFO_NONE, nullptr, &error);
  // A folder is no manual: a catalogue without a file name names its own folder.
  if (info == nullptr || g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR)
    return ShellOutcome::Failed;
  const char* contentType = g_file_info_get_content_type(info);
  if (contentType == nullptr)
    return ShellOutcome::Failed;

  g_autoptr(GAppInfo) application = g_app_info_get_default_for_type(contentType, FALSE);
  if (application == nullptr) {
    if (ui == ShellUi::Allowed && AskPortalToOpen(path))
      return ShellOutcome::Opened;
    return ShellOutcome::NoAssociation;
  }
  GList files{};
  files.data = file;
  g_autoptr(GAppLaunchContext) context = tokens.NewContext();
  // Returns once the application is started; it is never waited for.
  return g_app_info_launch(application, &files, context, &error) ? ShellOutcome::Opened
                                                                 : ShellOutcome::Failed;
}

class GioShell final : public Shell {
 public:
  explicit GioShell(LaunchTokenSource* tokens) : tokens_(tokens) {}

  [[nodiscard]] ShellOutcome Open(std::string_view fileOrAddress, ShellUi ui) const override {
    // GIO takes C strings; a NUL would silently name something shorter.
    if (fileOrAddress.find('\0') != std::string_view::npos)
      return ShellOutcome::Failed;
    if (IsWebAddress(fileOrAddress))
      return OpenAddress(std::string(fileOrAddress), tokens_);
    return OpenFile(fileOrAddress, ui, tokens_);
  }

 private:
  mutable LaunchTokens tokens_;
};

}  // namespace

std::unique_ptr<Shell> MakeGioShell(LaunchTokenSource* tokens) {
  return std::make_unique<GioShell>(tokens);
}

}  // namespace orlix
