// Raise requests reaching the real host while its window runs: who is
// heard, what is carried out, and that nothing a peer sends can stall or
// fool the window.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/linux/unique_fd.h"
#include "platform/linux/unix_instance_marker.h"
#include "qt/qt_host_fixture.h"

namespace orlix::qt_test {

namespace {

constexpr Size kClient{320, 200};
constexpr const char* kTitle = "Test window";  // the caption RunShown gives
constexpr const char* kInjected = "ORLIX_TEST_INJECTED";

std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "orlix-raise-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::string Request(std::string_view title, std::string_view variable, std::string_view token) {
  std::string bytes;
  for (const std::string_view field : {kRaiseRequestMagic, title, variable, token}) {
    bytes.append(field);
    bytes.push_back('\0');
  }
  return bytes;
}

sockaddr_un AddressOf(const std::string& name, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return address;
}

// Handles events until `done` holds; the limit only keeps a broken host
// from hanging the run.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000)
      return false;
    QCoreApplication::processEvents();
    ::usleep(1000);
  }
  return true;
}

enum class Finish { Send, Linger };

// A peer speaking to the marker with raw bytes. With Finish::Send it ends
// its side after the bytes; the host closing the other side shows that it
// is done with the request.
class Peer {
 public:
  Peer(const std::string& name, std::string_view bytes, Finish finish = Finish::Send)
      : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    socklen_t length = 0;
    const sockaddr_un address = AddressOf(name, length);
    EXPECT_EQ(::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), length), 0);
    if (!bytes.empty()) {
      EXPECT_EQ(::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(bytes.size()));
    }
    if (finish == Finish::Send)
      ::shutdown(fd_.get(), SHUT_WR);
  }

  [[nodiscard]] bool ClosedByHost() const {
    pollfd ready{fd_.get(), POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1)
      return false;
    char byte = 0;
    const ssize_t got = ::recv(fd_.get(), &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

  // Sends and waits until the host has handled or dropped it.
  static bool Deliver(const std::string& name, std::string_view bytes) {
    const Peer peer(name, bytes);
    return SpinUntil([&peer] { return peer.ClosedByHost(); });
  }

 private:
  UniqueFd fd_;
};

class QtRaise : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearEnvironment();
    ASSERT_EQ(marker_.Claim(), MarkerClaim::Claimed);
    Host().AnswerRaiseRequests(*marker_.RaiseRequests());
  }
  void TearDown() override { ClearEnvironment(); }

  static void ClearEnvironment() {
    for (std::string_view variable : {kActivationTokenVariable, kStartupIdVariable})
      ::unsetenv(std::string(variable).c_str());
    ::unsetenv(kInjected);
  }
  static std::string Env(std::string_view variable) {
    const char* value = ::getenv(std::string(variable).c_str());
    return value == nullptr ? "(unset)" : value;
  }
  static bool Minimise(QWidget& widget) {
    widget.showMinimized();
    return SpinUntil([&widget] { return widget.isMinimized(); });
  }

  // One marker for the whole program: the host goes on answering on its
  // channel after a case ends, so the channel outlives every case.
  static UnixInstanceMarker& Marker() {
    static UnixInstanceMarker marker(Name());
    return marker;
  }
  static const std::string& Name() {
    static const std::string name = UniqueName();
    return name;
  }

  const std::string& name_ = Name();
  UnixInstanceMarker& marker_ = Marker();
  TestClient client_;
};

TEST_F(QtRaise, TheWindowsTitleRestoresAndActivatesItAndHandsOverTheToken) {
  RunShown(client_, kClient, [this](DialogWindow& window, QWidget& widget) {
    // Another window of ours takes the focus first.
    QWidget other(&widget, Qt::Tool);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(SpinUntil([&other] { return other.isActiveWindow(); }));
    ASSERT_TRUE(Minimise(widget));
    ASSERT_TRUE(Peer::Deliver(name_, Request(kTitle, kActivationTokenVariable, "wl-token-1")));
    EXPECT_FALSE(widget.isMinimized());
    EXPECT_FALSE(window.IsMinimised());
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(Env(kActivationTokenVariable), "wl-token-1");
    EXPECT_TRUE(SpinUntil([&widget] { return widget.isActiveWindow(); }));

    // The same through the real sending side, as a second start sends it.
    ClearEnvironment();
    ASSERT_TRUE(Minimise(widget));
    ::setenv(std::string(kStartupIdVariable).c_str(), "x11-id_TIME7", 1);
    UnixInstanceMarker(name_).AskToRaise(kTitle);
    // Gone from here, so only the host can bring it back.
    ::unsetenv(std::string(kStartupIdVariable).c_str());
    EXPECT_TRUE(SpinUntil([] { return ::getenv("DESKTOP_STARTUP_ID") != nullptr; }));
    EXPECT_EQ(Env(kStartupIdVariable), "x11-id_TIME7");
    EXPECT_FALSE(widget.isMinimized());
  });
}

TEST_F(QtRaise, AnythingButAWellFormedRequestForThisWindowChangesNothing) {
  const std::string plain = Request(kTitle, "", "");
  const std::size_t magicEnd = kRaiseRequestMagic.size() + 1;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another title", Request("Fenêtre de test", kActivationTokenVariable, "t")},
      {"title in other letter case", Request("test window", kActivationTokenVariable, "t")},
      {"title with a trailing blank", Request("Test window ", kActivationTokenVariable, "t")},
      {"empty title", Request("", "", "")},
      {"other version", "ORLIX-RAISE/2" + plain.substr(magicEnd - 1)},
      {"no magic", plain.substr(magicEnd)},
      {"last field unterminated", plain.substr(0, plain.size() - 1)},
      {"a fifth field", plain + "more" + '\0'},
      {"variable outside the two", Request(kTitle, kInjected, "1")},
      {"token without a variable", Request(kTitle, "", "t")},
      {"over the limit", Request(kTitle, kActivationTokenVariable, std::string(5000, 't'))},
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)},
      {"nothing at all", ""},
  };
  RunShown(client_, kClient, [&](DialogWindow&, QWidget& widget) {
    ASSERT_TRUE(Minimise(widget));
    for (const auto& row : cases) {
      SCOPED_TRACE(row.what);
      EXPECT_TRUE(Peer::Deliver(name_, row.bytes));
      EXPECT_TRUE(widget.isMinimized());
      EXPECT_EQ(Env(kActivationTokenVariable), "(unset)");
      EXPECT_EQ(Env(kInjected), "(unset)");
    }
    // Still listening after all of that.
    ASSERT_TRUE(Peer::Deliver(name_, Request(kTitle, "", "")));
    EXPECT_FALSE(widget.isMinimized());
  });
}

TEST_F(QtRaise, APeerThatNeverFinishesIsDroppedWithoutHoldingUpOthers) {
  RunShown(client_, kClient, [this](DialogWindow&, QWidget& widget) {
    const Peer stuck(name_, std::string(kRaiseRequestMagic) + '\0' + kTitle, Finish::Linger);
    ASSERT_TRUE(Minimise(widget));
    ASSERT_TRUE(Peer::Deliver(name_, Request(kTitle, "", "")));
    EXPECT_FALSE(widget.isMinimized());

    // Its time runs out; what it sent so far counts for nothing.
    ASSERT_TRUE(Minimise(widget));
    EXPECT_TRUE(SpinUntil([&stuck] { return stuck.ClosedByHost(); }));
    EXPECT_TRUE(widget.isMinimized());
  });
}

TEST_F(QtRaise, AnotherUsersRequestIsNotHeard) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to speak as another user";
  // Made before the fork: the child may only make system calls.
  const std::string request = Request(kTitle, kActivationTokenVariable, "foreign");
  socklen_t length = 0;
  const sockaddr_un address = AddressOf(name_, length);
  RunShown(client_, kClient, [&](DialogWindow&, QWidget& widget) {
    ASSERT_TRUE(Minimise(widget));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::setresuid(kNobody, kNobody, kNobody) != 0 || fd < 0 ||
          ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
          ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0)
        ::_exit(2);
      ::shutdown(fd, SHUT_WR);
      // Until the host has closed its side.
      pollfd ready{fd, POLLIN, 0};
      char byte = 0;
      ::_exit(::poll(&ready, 1, 10000) == 1 && ::recv(fd, &byte, 1, 0) <= 0 ? 0 : 3);
    }
    int status = -1;
    const bool ended = SpinUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended)
      ::kill(child, SIGKILL);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(widget.isMinimized());
    EXPECT_EQ(Env(kActivationTokenVariable), "(unset)");
  });
}

TEST_F(QtRaise, AModalDialogAboveTheWindowComesForwardWithIt) {
  TestClient inner;
  inner.onInit = [](DialogWindow& dialog) { dialog.SetText("Product selection"); };
  RunShown(client_, kClient, [&](DialogWindow&, QWidget& outer) {
    RunShown(inner, Size{200, 120}, [&](DialogWindow&, QWidget& dialog) {
      ASSERT_NE(&dialog, &outer);
      ASSERT_TRUE(Minimise(outer));
      // Only the launcher window's title is answered.
      ASSERT_TRUE(Peer::Deliver(name_, Request("Product selection", "", "")));
      EXPECT_TRUE(outer.isMinimized());

      ASSERT_TRUE(Peer::Deliver(name_, Request(kTitle, "", "")));
      EXPECT_FALSE(outer.isMinimized());
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(SpinUntil([&dialog] { return dialog.isActiveWindow(); }));
    });
  });
}

}  // namespace

}  // namespace orlix::qt_test
