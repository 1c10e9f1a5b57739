/*
 * These tests check a single-instance marker built on a Unix socket in the abstract namespace,
 * where binding the name is the claim. A holder's Claim binds and listens, and its RaiseRequests
 * gives the channel that collects messages. A marker without the claim can still call AskToRaise,
 * which sends a title and a startup token to whoever holds the name. The helpers look beneath the
 * class: BoundSocket finds the listening descriptor, TakeRequest reads raw bytes from it, and
 * Request builds the bytes expected. A claim must come before either helper has anything to find.
 */
#include "platform/linux/unix_instance_marker.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/unique_fd.h"
#include "platform/raise_channel.h"

namespace orlix {
namespace {

// A marker name of this test's own, so parallel tests never meet.
std::string UniqueName() {
  // Abstract names are visible to other processes, so the process number separates parallel runs
  // and the counter separates tests within one run.
  static std::atomic<int> counter{0};
  return "orlix-marker-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// The socket of this process bound in the abstract namespace under a name
// that begins with `name`, still owned by whoever bound it; -1 for none.
int BoundSocket(const std::string& name) {
  const UniqueDir folder(::opendir("/proc/self/fd"));
  if (!folder)
    return -1;
  // A leading NUL byte is what places a socket name in the abstract namespace.
  const std::string wanted = std::string(1, '\0') + name;
  while (const dirent* entry = ::readdir(folder.get())) {
    const int fd = std::atoi(entry->d_name);
    sockaddr_un bound{};
    socklen_t length = sizeof(bound);
    // The dot entries must be skipped first, since atoi turns them into 0, a real descriptor. The
    // length test keeps the comparison below from looking past the bytes the kernel filled in.
    if (entry->d_name[0] == '.' ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        bound.sun_family != AF_UNIX || length < offsetof(sockaddr_un, sun_path) + wanted.size())
      continue;
    // This compares a prefix, so names that start alike could be confused. An accepted connection
    // reports its listener's name too, so the listener should be looked up before anything is
    // accepted.
    if (std::string_view(bound.sun_path, wanted.size()) == wanted)
      return fd;
  }
  return -1;
}

// The request waiting on a listening socket, read to its end. AskToRaise
// has returned by then, so a request it sent is queued already and its
// sender has closed; nothing queued gives nothing, without waiting.
std::optional<std::string> TakeRequest(int listening) {
  // A timeout of 0 only asks whether a connection is queued. Without this check the accept below
  // could block for good.
  pollfd ready{listening, POLLIN, 0};
  if (::poll(&ready, 1, 0) != 1)
    return std::nullopt;
  const UniqueFd peer(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
  if (!peer.valid())
    return std::nullopt;
  std::string bytes;
  char chunk[1024];
  for (;;) {
    const ssize_t got = ::read(peer.get(), chunk, sizeof(chunk));
    // A result of 0 means the sender has closed, which marks the end of the request. A read error
    // also ends the loop and returns what has arrived.
    if (got <= 0)
      return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

std::string Request(std::string_view title, std::string_view variable, std::string_view token) {
  std::string bytes;
  // A request is four fields, each closed by a NUL, so even an empty one costs a byte. Without a
  // token the bytes still end in two empty fields.
  for (const std::string_view field : {kRaiseRequestMagic, title, variable, token}) {
    bytes.append(field);
    bytes.push_back('\0');
  }
  return bytes;
}

// The two token variables, set as a case asks and restored afterwards.
class TokenEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Saved& saved : saved_) {
      if (const char* value = ::getenv(saved.name))
        saved.value = value;
    }
    // Each test starts with both variables unset, whatever the desktop session had put there.
    Set(nullptr, nullptr);
  }
  void TearDown() override {
    for (const Saved& saved : saved_) {
      if (saved.value)
        ::setenv(saved.name, saved.value->c_str(), 1);
      else
        ::unsetenv(saved.name);
    }
  }
  // A null pointer removes the variable, while an empty string leaves it present with no content.
  // The cases below rely on that difference.
  void Set(const char* activation, const char* startup) {
    for (const auto& [name, value] :
         {std::pair{saved_[0].name, activation}, std::pair{saved_[1].name, startup}}) {
      if (value != nullptr)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  // Set addresses these by position: the activation token must stay first and the startup
  // identifier second.
  Saved saved_[2] = {{"XDG_ACTIVATION_TOKEN", {}}, {"DESKTOP_STARTUP_ID", {}}};
};

TEST(UnixInstanceMarker, OneClaimAtATimeAndTheNameIsFreeAgainWhenTheHolderGoes) {
  const std::string name = UniqueName();
  {
    UnixInstanceMarker holder(name);
    ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
    EXPECT_EQ(holder.Claim(), MarkerClaim::Claimed);  // asking again changes nothing
    UnixInstanceMarker other(name);
    // The claim belongs to the marker object and not to the process, so a second marker in the
    // same process is refused too.
    EXPECT_EQ(other.Claim(), MarkerClaim::HeldElsewhere);
    EXPECT_EQ(other.RaiseRequests(), nullptr);
    // Only the exact name is taken.
    UnixInstanceMarker longer(name + "x");
    // Abstract names are compared by exact length, so one extra character makes a different name.
    EXPECT_EQ(longer.Claim(), MarkerClaim::Claimed);
  }
  UnixInstanceMarker next(name);
  // The holder went out of scope with the block above. Closing its socket frees the name, with no
  // file to remove.
  EXPECT_EQ(next.Claim(), MarkerClaim::Claimed);
}

TEST(UnixInstanceMarker, TheClaimHoldsAChannelThatHearsRequests) {
  const std::string name = UniqueName();
  UnixInstanceMarker holder(name);
  EXPECT_EQ(holder.RaiseRequests(), nullptr);  // nothing claimed yet
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  RaiseChannel* channel = holder.RaiseRequests();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(holder.RaiseRequests(), channel);  // the same one, asked again
  const int listening = BoundSocket(name);
  ASSERT_GE(listening, 0);
  // A program started by this process would otherwise inherit the socket and keep the name taken
  // after the process has ended.
  EXPECT_NE(::fcntl(listening, F_GETFD) & FD_CLOEXEC, 0);
  // On this platform the wait handle is a file descriptor, which can be passed to poll.
  const int wait = static_cast<int>(channel->WaitHandle());
  ASSERT_GE(wait, 0);
  EXPECT_NE(::fcntl(wait, F_GETFD) & FD_CLOEXEC, 0);
  UnixInstanceMarker other(name);
  EXPECT_EQ(other.Claim(), MarkerClaim::HeldElsewhere);
  // And it listens: a request reaches it, and wakes whoever waits.
  other.AskToRaise("T");
  pollfd ready{wait, POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 0), 1);
  const std::vector<RaiseRequest> arrived = channel->TakeArrived();
  // The count must be certain before the first element is used.
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].title, "T");
  // Taken in full: nothing is left to wake for.
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
  EXPECT_TRUE(channel->TakeArrived().empty());
}

// A peer that connects and never finishes: its time running out wakes the
// waiter by itself, and taking then drops the peer.
TEST(UnixInstanceMarker, APeerThatNeverFinishesIsDroppedOnceItsTimeRunsOut) {
  const std::string name = UniqueName();
  UnixInstanceMarker holder(name);
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  RaiseChannel& channel = *holder.RaiseRequests();
  const UniqueFd peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The name goes in at offset 1, so the zeroed first byte stays as the abstract marker.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // The length ends exactly after the name. Passing the size of the whole struct would add zero
  // bytes and so address a different name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  ASSERT_EQ(::connect(peer.get(), reinterpret_cast<const sockaddr*>(&address), length), 0);
  // This stops inside the title: its closing NUL and the two token fields are missing, so the
  // request is incomplete.
  const std::string part = std::string(kRaiseRequestMagic) + '\0' + "T";
  ASSERT_EQ(::send(peer.get(), part.data(), part.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(part.size()));
  pollfd ready{static_cast<int>(channel.WaitHandle()), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 0), 1);
  // This call takes in the connection and its bytes but reports nothing. The peer is kept until
  // its deadline.
  EXPECT_TRUE(channel.TakeArrived().empty());
  // Waiting now sleeps until the deadline, not longer.
  ASSERT_EQ(::poll(&ready, 1, 0), 0);
  // Five seconds is only an upper bound; poll returns as soon as the deadline makes the handle
  // ready.
  ASSERT_EQ(::poll(&ready, 1, 5000), 1);
  EXPECT_TRUE(channel.TakeArrived().empty());
  pollfd closed{peer.get(), POLLIN, 0};
  ASSERT_EQ(::poll(&closed, 1, 0), 1);
  char byte = 0;
  // A result of 0 means the other end closed the connection. MSG_DONTWAIT keeps a failure from
  // turning into a hang.
  EXPECT_EQ(::recv(peer.get(), &byte, 1, MSG_DONTWAIT), 0);
  // With the peer gone its deadline must be gone too, or the waiter would keep waking for nothing.
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
}

TEST(UnixInstanceMarker, AKilledHolderLeavesNothingBehind) {
  const std::string name = UniqueName();
  // The pipe tells the parent when the child has made its claim, so no sleep is needed.
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must never return from this block, or it would run the remaining tests a second
  // time.
  if (child == 0) {
    UnixInstanceMarker holder(name);
    const char claimed = holder.Claim() == MarkerClaim::Claimed ? 'y' : 'n';
    if (::write(ready[1], &claimed, 1) != 1)
      ::_exit(1);
    // The child sleeps with the claim held until it is killed. Its destructor never runs, so only
    // the kernel can free the name.
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char claimed = 0;
  // This blocks until the child has tried its claim. The parent closed its own write end first, so
  // a child that dies early gives end of file instead of an endless wait.
  EXPECT_EQ(::read(ready[0], &claimed, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(claimed, 'y');
  {
    UnixInstanceMarker other(name);
    EXPECT_EQ(other.Claim(), MarkerClaim::HeldElsewhere);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child ensures that its descriptors are closed before the name is claimed
  // again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  UnixInstanceMarker next(name);
  EXPECT_EQ(next.Claim(), MarkerClaim::Claimed);
}

TEST(UnixInstanceMarker, NamesThatDoNotFitAnAbstractAddressAreUnavailable) {
  // The address holds 108 bytes, the first of them the leading NUL.
  const std::string prefix = UniqueName();
  // A name of 107 bytes plus the NUL fills the 108 exactly; one of 108 would need 109. The prefix
  // length is subtracted so that the totals come out right.
  const struct {
    std::string name;
    MarkerClaim expected;
  } cases[] = {
      {"", MarkerClaim::Unavailable},
      {prefix + std::string(107 - prefix.size(), 'n'), MarkerClaim::Claimed},
      {prefix + std::string(108 - prefix.size(), 'n'), MarkerClaim::Unavailable},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE("name of " + std::to_string(row.name.size()) + " bytes");
    UnixInstanceMarker marker(row.name);
    EXPECT_EQ(marker.Claim(), row.expected);
    marker.AskToRaise("T");  // silent either way
  }
}

TEST(UnixInstanceMarker, BindsTheNamesBytesExactlyInTheAbstractNamespace) {
  // The backslash is an ordinary byte in such a name and must arrive unchanged.
  const std::string name = UniqueName() + "\\Launcher";
  UnixInstanceMarker holder(name);
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  const int listening = BoundSocket(name);
  sockaddr_un bound{};
  socklen_t length = sizeof(bound);
  ASSERT_EQ(::getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  // No padding after the name: another program asking for it finds it.
  ASSERT_EQ(length, offsetof(sockaddr_un, sun_path) + 1 + name.size());
  // The view is built with an explicit length because the first byte is NUL, where a C string
  // would already end.
  EXPECT_EQ(std::string_view(bound.sun_path, 1 + name.size()), std::string(1, '\0') + name);
}

using UnixInstanceMarkerRequest = TokenEnvironment;

// This suite has its own name because GoogleTest does not allow one suite to mix tests with and
// without a fixture class.
TEST_F(UnixInstanceMarkerRequest, CarriesTheTitleAndThisProcesssStartupToken) {
  // The activation token wins when both variables are set. An empty value counts as unset, so the
  // fourth row falls back to the startup identifier, and with neither set both fields are sent
  // empty.
  const struct {
    const char* activation;
    const char* startup;
    std::string_view variable;
    std::string_view token;
  } cases[] = {
      {"wayland-token", nullptr, "XDG_ACTIVATION_TOKEN", "wayland-token"},
      {nullptr, "x11-id_TIME42", "DESKTOP_STARTUP_ID", "x11-id_TIME42"},
      {"wayland-token", "x11-id", "XDG_ACTIVATION_TOKEN", "wayland-token"},
      {"", "x11-id", "DESKTOP_STARTUP_ID", "x11-id"},
      {nullptr, nullptr, "", ""},
  };
  const std::string title = "ORLIX マニュアル";
  const std::string name = UniqueName();
  UnixInstanceMarker holder(name);
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  const int listening = BoundSocket(name);
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string("variable ") + std::string(row.variable));
    Set(row.activation, row.startup);
    // The holder asks itself, which works because the connection waits in the socket's queue until
    // TakeRequest accepts it in place of the channel.
    holder.AskToRaise(title);
    EXPECT_EQ(TakeRequest(listening), Request(title, row.variable, row.token));
  }
}

TEST_F(UnixInstanceMarkerRequest, OverlongOrBrokenRequestsAreNeverSent) {
  Set("token", nullptr);
  // This is the size of a request with an empty title, including the four closing NULs. The title
  // below fills the rest, so the whole request is exactly as long as the limit.
  const std::size_t fixed = Request("", "XDG_ACTIVATION_TOKEN", "token").size();
  const std::string fits(kRaiseRequestLimit - fixed, 't');
  // One more byte is already too many, and an oversized request is dropped whole, not shortened. A
  // NUL inside the title would read as the end of the field and shift the ones after it.
  const struct {
    std::string title;
    bool sent;
  } cases[] = {
      {fits, true},
      {fits + "t", false},
      {std::string(100000, 't'), false},
      {std::string("ORLIX\0Manuals", 13), false},
  };
  const std::string name = UniqueName();
  UnixInstanceMarker holder(name);
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  const int listening = BoundSocket(name);
  for (const auto& row : cases) {
    SCOPED_TRACE("title of " + std::to_string(row.title.size()) + " bytes");
    holder.AskToRaise(row.title);
    const std::optional<std::string> request = TakeRequest(listening);
    EXPECT_EQ(request.has_value(), row.sent);
    if (request) {
      EXPECT_EQ(request->size(), kRaiseRequestLimit);
    }
  }
}

TEST(UnixInstanceMarker, AskingNobodyOrABusyHolderReturnsSilently) {
  UnixInstanceMarker nobody(UniqueName());
  // Nobody has bound this name, so the connection is refused and the call returns without
  // reporting it.
  nobody.AskToRaise("T");

  // A holder that never accepts: once its queue is full, further asks give
  // up at once instead of waiting for room.
  const std::string name = UniqueName();
  UnixInstanceMarker holder(name);
  ASSERT_EQ(holder.Claim(), MarkerClaim::Claimed);
  // Nothing is accepted during this loop, so connections pile up in the queue. A blocking connect
  // would hang here, since the only holder is this same thread.
  for (int i = 0; i < 64; ++i)
    holder.AskToRaise("T");
  const int listening = BoundSocket(name);
  // Giving up on later asks must not harm those already queued; the oldest can still be read.
  EXPECT_TRUE(TakeRequest(listening).has_value());
}

}  // namespace
}  // namespace orlix
