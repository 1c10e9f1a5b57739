// The desktop shell through GIO.
//
// Implements: web addresses ("http://", "https://") through the default
// handler of their scheme; everything else strictly as a local file path,
// opened with the default application of its content type; when no
// application is associated, the attempt that allows a user interface asks a
// running desktop portal (OpenURI.OpenFile with "ask") to let the user choose,
// and where none runs offers the installed applications through the host's
// chooser, as Windows' "Open with" does.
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
#include <vector>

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

struct UnrefObject {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfoRef = std::unique_ptr<GAppInfo, UnrefObject>;

// Takes over the list and the references in it.
void AppendOffered(std::vector<AppInfoRef>& offered, GList* list, bool onlyShown) {
  const std::size_t start = offered.size();
  for (GList* item = list; item != nullptr; item = item->next) {
    AppInfoRef application(G_APP_INFO(item->data));
    // One without %f or %u would start without the file, and GIO call it a success.
    if (!g_app_info_supports_files(application.get()) &&
        !g_app_info_supports_uris(application.get()))
      continue;
    if (onlyShown && !g_app_info_should_show(application.get()))
      continue;
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const AppInfoRef& other) {
      return g_app_info_equal(other.get(), application.get());
    });
    if (!known)
      offered.push_back(std::move(application));
  }
  g_list_free(list);
  if (onlyShown) {
    std::stable_sort(offered.begin() + static_cast<std::ptrdiff_t>(start), offered.end(),
                     [](const AppInfoRef& a, const AppInfoRef& b) {
                       return g_utf8_collate(g_app_info_get_display_name(a.get()),
                                             g_app_info_get_display_name(b.get())) < 0;
                     });
  }
}

struct Offer {
  std::vector<AppInfoRef> applications;
  // How many of them, first, are registered for the type.
  std::size_t forTheType = 0;
};

Offer OfferedApplications(const char* contentType) {
  Offer offer;
  AppendOffered(offer.applications, g_app_info_get_recommended_for_type(contentType), false);
  AppendOffered(offer.applications, g_app_info_get_all_for_type(contentType), false);
  offer.forTheType = offer.applications.size();
  AppendOffered(offer.applications, g_app_info_get_all(), true);
  return offer;
}

// The user's choice among the installed applications; a cancel, or nothing
// to choose from, leaves the file without an application.
ShellOutcome OpenWithChosenApplication(GFile* file, const char* contentType,
                                       ApplicationChooser& chooser, LaunchTokens& tokens) {
  const Offer offer = OfferedApplications(contentType);
  g_autofree gchar* baseName = g_file_get_basename(file);
  const std::string fileName = baseName == nullptr ? std::string() : baseName;
  if (offer.applications.empty()) {
    // As Windows' shell does, rather than leave the click without an answer.
    chooser.ReportNoApplication(fileName);
    return ShellOutcome::NoAssociation;
  }
  std::vector<std::string> names;
  for (const AppInfoRef& application : offer.applications) {
    const char* name = g_app_info_get_display_name(application.get());
    names.emplace_back(name == nullptr ? "" : name);
  }
  const std::optional<std::size_t> chosen =
      chooser.ChooseApplication(fileName, names, offer.forTheType);
  if (!chosen || *chosen >= offer.applications.size())
    return ShellOutcome::NoAssociation;
  GList files{};
  files.data = file;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GAppLaunchContext) context = tokens.NewContext();
  return g_app_info_launch(offer.applications[*chosen].get(), &files, context, &error)
             ? ShellOutcome::Opened
             : ShellOutcome::Failed;
}

ShellOutcome OpenFile(std::string_view rawPath, ShellUi ui, ApplicationChooser* chooser,
                      LaunchTokens& tokens) {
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
    if (ui == ShellUi::Allowed && chooser != nullptr)
      return OpenWithChosenApplication(file, contentType, *chooser, tokens);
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
  GioShell(ApplicationChooser* chooser, LaunchTokenSource* tokens)
      : chooser_(chooser), tokens_(tokens) {}

  [[nodiscard]] ShellOutcome Open(std::string_view fileOrAddress, ShellUi ui) const override {
    // GIO takes C strings; a NUL would silently name something shorter.
    if (fileOrAddress.find('\0') != std::string_view::npos)
      return ShellOutcome::Failed;
    if (IsWebAddress(fileOrAddress))
      return OpenAddress(std::string(fileOrAddress), tokens_);
    return OpenFile(fileOrAddress, ui, chooser_, tokens_);
  }

 private:
  ApplicationChooser* chooser_;
  mutable LaunchTokens tokens_;
};

}  // namespace

std::unique_ptr<Shell> MakeGioShell(ApplicationChooser* chooser, LaunchTokenSource* tokens) {
  return std::make_unique<GioShell>(chooser, tokens);
}

ApplicationOffer ApplicationsToOffer(const std::string& contentType) {
  const Offer offer = OfferedApplications(contentType.c_str());
  ApplicationOffer ids;
  ids.forTheType = offer.forTheType;
  for (const AppInfoRef& application : offer.applications) {
    const char* id = g_app_info_get_id(application.get());
    ids.ids.emplace_back(id == nullptr ? "" : id);
  }
  return ids;
}

}  // namespace orlix
