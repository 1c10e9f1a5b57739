#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/picture.h"
#include "platform/resources.h"

// A picture of the window, decoded from one of the program's embedded
// resources. An empty picture (nothing decoded) has width and height 0 and
// draws nothing; loading never reports a failure to its caller.
namespace orlix {

class CImagePlus {
 public:
  CImagePlus() = default;
  virtual ~CImagePlus() = default;
  CImagePlus(const CImagePlus&) = delete;
  CImagePlus& operator=(const CImagePlus&) = delete;
  CImagePlus(CImagePlus&&) = default;
  CImagePlus& operator=(CImagePlus&&) = default;

  // Fills the picture from the PNG resource of that number; on any failure
  // it stays empty.
  void LoadPngResource(const Resources& resources, std::uint16_t id);
  // The same for a bitmap resource (the product button's faces).
  void LoadBitmapResource(const Resources& resources, std::uint16_t id);

  // Becomes what `other` holds, its failure included; the pixels are
  // shared until either picture changes them.
  void ShareOf(const CImagePlus& other);

  [[nodiscard]] const PictureData& data() const {
    Decode();
    return data_;
  }
  [[nodiscard]] PictureData& data() {
    Decode();
    return data_;
  }
  [[nodiscard]] bool empty() const { return data().empty(); }
  [[nodiscard]] std::int32_t width() const { return data().width; }
  [[nodiscard]] std::int32_t height() const { return data().height; }

  // Replaces the pixels by their horizontal mirror image, now or when they
  // are decoded.
  void Mirror();

  // Why the last load left the picture empty, for tests and debugging;
  // empty after a success or a picture that merely did not decode.
  [[nodiscard]] std::string_view loadFailure() const { return loadFailure_; }

 private:
  friend class SharedPictureLoader;
  // A resource found and copied for the decoder, decoded on first use: the
  // window shows only some of its pictures at once, most of them never.
  struct Undecoded;

  void Load(const Resources& resources, ResourceType type, std::uint16_t id);
  // The same checks and copy as Load, the decoding left for first use.
  void Defer(const Resources& resources, ResourceType type, std::uint16_t id);
  void Decode() const;

  mutable PictureData data_;
  mutable std::shared_ptr<Undecoded> undecoded_;
  mutable bool mirrorWhenDecoded_ = false;
  std::string_view loadFailure_;
};

// Fills pictures from one set of resources, decoding each distinct resource
// once and only when a picture of it is first used: a picture of a resource
// already loaded comes out as if it had been loaded on its own, with the
// pixels shared. The resources must outlive the pictures.
class SharedPictureLoader {
 public:
  explicit SharedPictureLoader(const Resources& resources) : resources_(resources) {}

  void LoadPngResource(CImagePlus& picture, std::uint16_t id);

 private:
  const Resources& resources_;
  std::map<std::uint16_t, CImagePlus> loaded_;
};

// Replaces the picture's pixels by their horizontal mirror image; size and
// pixel format stay.
void MirrorPicture(CImagePlus& picture);

}  // namespace orlix
