// The further attempt for a file without an application, on a desktop whose
// session bus runs a desktop portal: a private dbus-daemon and a stand-in
// portal that notes down what it is asked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "desktop.h"
#include "fixtures/fake_machine.h"
#include "platform/linux/gio_shell.h"

namespace orlix {
namespace {

using test::Desktop;
using test::ReadWholeFile;
using test::WriteFile;

bool HasProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path == nullptr ? "" : path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
      return true;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

// A session bus of the test's own; stopped with the object.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& folder) {
    const std::string config = folder + "/bus.conf";
    WriteFile(config, "<busconfig><type>session</type><listen>unix:path=" + folder +
                          "/bus</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0)
      return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipe[1], 3);
      // Its complaints (fd limits and the like) go to a log beside it.
      const int log = ::open((folder + "/bus.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0)
        ::dup2(log, 2);
      const std::string configOption = "--config-file=" + config;
      ::execlp("dbus-daemon", "dbus-daemon", configOption.c_str(), "--nofork", "--print-address=3",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    // The daemon writes its address once it listens.
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n')
      address_.push_back(c);
    ::close(pipe[0]);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  [[nodiscard]] const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

constexpr const char* kOpenUriXml =
    "<node><interface name='org.freedesktop.portal.OpenURI'>"
    "<method name='OpenFile'><arg type='s' name='parent_window' direction='in'/>"
    "<arg type='h' name='fd' direction='in'/><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='o' name='handle' direction='out'/></method>"
    "</interface></node>";

// The portal's OpenURI on its own thread and main context, so the shell's
// synchronous call from the test's thread gets its answer. Each OpenFile
// appends "<parent window>|<file the descriptor names>|<ask>" to the record.
class StandInPortal {
 public:
  StandInPortal(const std::string& busAddress, std::string record)
      : record_(std::move(record)), thread_([this, busAddress] { Serve(busAddress); }) {
    ready_.get_future().wait();
  }
  ~StandInPortal() {
    if (loop_ != nullptr)
      g_main_loop_quit(loop_);
    thread_.join();
  }
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;

 private:
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const gchar* parent = nullptr;
    gint32 handle = -1;
    g_autoptr(GVariant) options = nullptr;
    g_variant_get(parameters, "(&sh@a{sv})", &parent, &handle, &options);
    gboolean ask = FALSE;
    static_cast<void>(g_variant_lookup(options, "ask", "b", &ask));
    GUnixFDList* fds =
        g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
    const int fd = fds == nullptr ? -1 : g_unix_fd_list_get(fds, handle, nullptr);
    std::string target(4096, '\0');
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target.data(), target.size());
    target.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    if (fd >= 0)
      ::close(fd);
    std::ofstream(static_cast<StandInPortal*>(self)->record_, std::ios::app)
        << parent << "|" << target << "|" << (ask ? "ask" : "no-ask") << "\n";
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_1/t"));
  }

  void Serve(const std::string& busAddress) {
    g_autoptr(GMainContext) context = g_main_context_new();
    g_main_context_push_thread_default(context);
    g_autoptr(GMainLoop) loop = g_main_loop_new(context, FALSE);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kOpenUriXml, &error);
    static const GDBusInterfaceVTable vtable = {&OnCall, nullptr, nullptr, {}};
    bool serving =
        bus != nullptr && node != nullptr &&
        g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop",
                                          node->interfaces[0], &vtable, this, nullptr, &error) != 0;
    if (serving) {
      g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
      serving = owned != nullptr;
    }
    if (serving)
      loop_ = loop;
    ready_.set_value();
    if (serving)
      g_main_loop_run(loop);
    g_main_context_pop_thread_default(context);
  }

  std::string record_;
  GMainLoop* loop_ = nullptr;
  std::promise<void> ready_;
  std::thread thread_;
};

class GioPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HasProgram("dbus-daemon")) << "./run installs dbus-daemon";
    WriteFile(manual_, "%PDF-1.4\n%%EOF\n");
  }

  // The outcomes of a request without and one with a user interface, as
  // an exit code (Outcomes), on a private bus with or without the portal.
  int OpenTwice(bool withPortal) {
    return desktop_.InChild([&] {
      const PrivateBus bus(desktop_.path(""));
      if (bus.address().empty())
        return 100;
      ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
      std::optional<StandInPortal> portal;
      if (withPortal)
        portal.emplace(bus.address(), record_);
      const std::unique_ptr<Shell> shell = MakeGioShell();
      const ShellOutcome forbidden = shell->Open(manual_, ShellUi::Forbidden);
      const ShellOutcome allowed = shell->Open(manual_, ShellUi::Allowed);
      return Outcomes(forbidden, allowed);
    });
  }

  // Offset, so that a child that died (a sanitizer exits with 1) matches nothing.
  static constexpr int Outcomes(ShellOutcome forbidden, ShellOutcome allowed) {
    return 10 + static_cast<int>(forbidden) * 3 + static_cast<int>(allowed);
  }

  const Desktop desktop_{{.pdfRecorder = false}};
  const std::string manual_ = desktop_.path("Manual Folder/User Guide.pdf");
  const std::string record_ = desktop_.path("portal-record");
};

TEST_F(GioPortal, FurtherAttemptLetsThePortalAskTheUser) {
  EXPECT_EQ(OpenTwice(/*withPortal=*/true),
            Outcomes(ShellOutcome::NoAssociation, ShellOutcome::Opened));
  // Asked once, for the further attempt only, with the file itself.
  EXPECT_EQ(ReadWholeFile(record_), "|" + manual_ + "|ask\n");
  EXPECT_TRUE(desktop_.Launches().empty());
}

TEST_F(GioPortal, BusWithoutPortalLeavesTheFurtherAttemptPlain) {
  EXPECT_EQ(OpenTwice(/*withPortal=*/false),
            Outcomes(ShellOutcome::NoAssociation, ShellOutcome::NoAssociation));
}

}  // namespace
}  // namespace orlix
