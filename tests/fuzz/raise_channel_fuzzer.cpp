// Later starts talking to the running launcher: up to ten peers connect to
// one channel, each sends a byte stream in pieces interleaved with the
// others' and with the channel's reads, and closes. What the channel gives
// on must be exactly what a reading of the wire format written here, apart
// from the channel's own, finds in each closed peer's bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/unix_raise_channel.h"

namespace {

using orlix::RaiseRequest;
using orlix::UniqueFd;

// More than the channel holds at once, so that the ones past its limit show.
constexpr std::size_t kMostPeers = 10;
constexpr std::size_t kHeardPeers = 8;

// The wire format read from the positions of its NULs: exactly four, the
// last the final byte, the magic before the first.
std::optional<RaiseRequest> ExpectedRequest(const std::string& bytes) {
  if (bytes.size() > orlix::kRaiseRequestLimit || bytes.empty() || bytes.back() != '\0' ||
      std::count(bytes.begin(), bytes.end(), '\0') != 4) {
    return std::nullopt;
  }
  std::array<std::size_t, 4> nul{};
  std::size_t found = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0')
      nul[found++] = i;
  }
  if (bytes.compare(0, nul[0], "ORLIX-RAISE/1") != 0 || nul[0] != 13)
    return std::nullopt;
  RaiseRequest request{bytes.substr(nul[0] + 1, nul[1] - nul[0] - 1),
                       bytes.substr(nul[1] + 1, nul[2] - nul[1] - 1),
                       bytes.substr(nul[2] + 1, nul[3] - nul[2] - 1)};
  const bool named = request.tokenVariable == "XDG_ACTIVATION_TOKEN" ||
                     request.tokenVariable == "DESKTOP_STARTUP_ID";
  if (!named && !(request.tokenVariable.empty() && request.token.empty()))
    return std::nullopt;
  return request;
}

bool Same(const RaiseRequest& a, const RaiseRequest& b) {
  return a.title == b.title && a.tokenVariable == b.tokenVariable && a.token == b.token;
}

// A peer's whole stream: raw bytes, or a request put together from parts
// (the fuzzer rarely finds the magic alone), or one padded to the size limit.
std::string MakeStream(FuzzedDataProvider& input) {
  const int form = input.ConsumeIntegralInRange(0, 2);
  if (form == 0)
    return input.ConsumeRandomLengthString(600);
  static constexpr std::array<std::string_view, 4> kVariables = {
      "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID", "", "LD_PRELOAD"};
  std::string title = input.ConsumeRandomLengthString(200);
  const std::string_view variable = kVariables[input.ConsumeIntegralInRange<std::size_t>(0, 3)];
  const std::string token = input.ConsumeRandomLengthString(100);
  std::string stream = std::string(orlix::kRaiseRequestMagic) + '\0';
  const std::string rest = std::string(1, '\0') + std::string(variable) + '\0' + token + '\0';
  if (form == 2) {
    // Within a few bytes of the limit either way.
    const std::size_t target =
        orlix::kRaiseRequestLimit - 2 + input.ConsumeIntegralInRange<std::size_t>(0, 4);
    const std::size_t fixed = stream.size() + rest.size();
    title.resize(target > fixed ? target - fixed : 0, 'x');
  }
  return stream + title + rest;
}

struct Peer {
  UniqueFd fd;
  std::string stream;
  std::size_t sent = 0;
  bool closed = false;
};

// How far the peer got. One past the size limit or the channel's capacity
// is cut off and its sends fail; what it meant to send still counts, so a
// good peer cut off early shows as a request missing.
std::size_t Send(const Peer& peer, std::size_t piece) {
  const ssize_t sent =
      ::send(peer.fd.get(), peer.stream.data() + peer.sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent > 0 ? static_cast<std::size_t>(sent) : piece;
}

UniqueFd Listen(sockaddr_un& address, socklen_t& length) {
  address = {};
  address.sun_family = AF_UNIX;
  // Abstract, and this process's own.
  const int written = std::snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1,
                                    "orlix-fuzz-raise-%d", static_cast<int>(::getpid()));
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                  static_cast<std::size_t>(written));
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid() || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(socket.get(), 16) != 0) {
    __builtin_trap();  // no channel, no test
  }
  return socket;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  sockaddr_un address{};
  socklen_t addressLength = 0;
  orlix::UnixRaiseChannel channel(Listen(address, addressLength));
  if (channel.WaitHandle() < 0)
    __builtin_trap();

  std::vector<Peer> peers(input.ConsumeIntegralInRange<std::size_t>(1, kMostPeers));
  for (Peer& peer : peers) {
    peer.fd = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!peer.fd.valid() ||
        ::connect(peer.fd.get(), reinterpret_cast<sockaddr*>(&address), addressLength) != 0)
      __builtin_trap();
    peer.stream = MakeStream(input);
  }
  const auto started = std::chrono::steady_clock::now();

  std::vector<RaiseRequest> arrived;
  std::vector<RaiseRequest> expected;
  // Peers closed since the channel last read, which it hears in the order
  // it accepted them: the order they connected.
  std::vector<bool> closedSinceRead(peers.size(), false);
  const auto take = [&] {
    for (RaiseRequest& request : channel.TakeArrived())
      arrived.push_back(std::move(request));
    for (std::size_t i = 0; i < peers.size(); ++i) {
      if (!closedSinceRead[i])
        continue;
      closedSinceRead[i] = false;
      if (i >= kHeardPeers)
        continue;
      if (std::optional<RaiseRequest> request =
              ExpectedRequest(peers[i].stream.substr(0, peers[i].sent)))
        expected.push_back(std::move(*request));
    }
  };
  const auto close = [&](std::size_t i) {
    if (peers[i].closed)
      return;
    peers[i].fd.Reset();
    peers[i].closed = true;
    closedSinceRead[i] = true;
  };
  // Accepts them all before anything is sent.
  take();

  while (input.remaining_bytes() > 0) {
    const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, peers.size() - 1);
    Peer& peer = peers[i];
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        take();
        break;
      case 1:
        close(i);  // with only what it has sent so far
        break;
      default: {
        if (peer.closed)
          break;
        const std::size_t piece = std::min(peer.stream.size() - peer.sent,
                                           input.ConsumeIntegralInRange<std::size_t>(1, 2048));
        peer.sent += Send(peer, piece);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < peers.size(); ++i) {
    Peer& peer = peers[i];
    if (!peer.closed) {
      while (peer.sent < peer.stream.size())
        peer.sent += Send(peer, peer.stream.size() - peer.sent);
      close(i);
    }
  }
  take();

  // A peer gets about a second; an input slowed past that under load tells
  // nothing.
  if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(800))
    return 0;
  if (arrived.size() != expected.size() ||
      !std::equal(arrived.begin(), arrived.end(), expected.begin(), Same)) {
    __builtin_trap();
  }
  return 0;
}
