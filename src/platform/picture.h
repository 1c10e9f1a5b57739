#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The pixels of a decoded picture, as the core keeps them and the surfaces
// copy them. Rows run top to bottom, `stride` bytes apart; a 24-bit picture
// holds R, G, B per pixel, a 32-bit one R, G, B, A. Copying never uses the
// alpha values.
namespace orlix {

// Bytes shared between copies until one of them writes: copying a picture is
// cheap, and slots showing one resource keep one set of pixels. The bytes may
// also live in a buffer of the decoder's, which `owner` keeps alive. Any
// writing access (the non-const members) first takes a private copy.
class PixelBytes {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  PixelBytes() = default;
  // Borrows `count` bytes at `bytes`, valid while `owner` lives.
  PixelBytes(std::shared_ptr<const void> owner, const std::uint8_t* bytes, std::size_t count)
      : borrowed_(std::move(owner)), bytes_(bytes), size_(bytes == nullptr ? 0 : count) {}
  // Takes the bytes over.
  explicit PixelBytes(std::vector<std::uint8_t> bytes)
      : own_(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))) {
    Sync();
  }
  PixelBytes(const PixelBytes&) = default;
  PixelBytes& operator=(const PixelBytes&) = default;
  PixelBytes(PixelBytes&& other) noexcept { Take(other); }
  PixelBytes& operator=(PixelBytes&& other) noexcept {
    if (this != &other)
      Take(other);
    return *this;
  }
  ~PixelBytes() = default;

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_; }
  [[nodiscard]] const std::uint8_t& operator[](std::size_t at) const { return bytes_[at]; }
  [[nodiscard]] const_iterator begin() const { return bytes_; }
  [[nodiscard]] const_iterator end() const { return bytes_ + size_; }
  [[nodiscard]] const_iterator cbegin() const { return begin(); }
  [[nodiscard]] const_iterator cend() const { return end(); }
  // Whether both read the very same bytes (nothing to share when empty).
  [[nodiscard]] bool SharedWith(const PixelBytes& other) const {
    return size_ != 0 && bytes_ == other.bytes_;
  }
  operator std::vector<std::uint8_t>() const { return {begin(), end()}; }

  [[nodiscard]] std::uint8_t* data() { return Own().data(); }
  [[nodiscard]] std::uint8_t& operator[](std::size_t at) { return Own()[at]; }
  [[nodiscard]] iterator begin() { return Own().data(); }
  [[nodiscard]] iterator end() { return Own().data() + size_; }
  void resize(std::size_t count, std::uint8_t value = 0) {
    Own().resize(count, value);
    Sync();
  }
  void assign(std::size_t count, std::uint8_t value) {
    Own().assign(count, value);
    Sync();
  }
  void clear() { *this = PixelBytes(); }

  friend bool operator==(const PixelBytes& left, const PixelBytes& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
  }
  friend bool operator==(const PixelBytes& left, const std::vector<std::uint8_t>& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
  }

 private:
  // The private, writable copy of the bytes, made on the first write while
  // they are borrowed or shared.
  std::vector<std::uint8_t>& Own() {
    if (own_ == nullptr || own_.use_count() > 1) {
      own_ = std::make_shared<std::vector<std::uint8_t>>(bytes_, bytes_ + size_);
      borrowed_.reset();
      Sync();
    }
    return *own_;
  }
  void Sync() {
    bytes_ = own_->data();
    size_ = own_->size();
  }
  void Take(PixelBytes& other) {
    borrowed_ = std::move(other.borrowed_);
    own_ = std::move(other.own_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }

  std::shared_ptr<const void> borrowed_;
  std::shared_ptr<std::vector<std::uint8_t>> own_;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};

struct PictureData {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t stride = 0;
  bool hasAlpha = false;
  PixelBytes bits;
  // The same picture at twice the width and height, for screens with two
  // device pixels to a logical one; empty when the program has none.
  std::vector<PictureData> doubleSize;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0 || bits.empty(); }
};

}  // namespace orlix
