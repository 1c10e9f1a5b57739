/*
 * Loads a picture in two stages: Defer finds the resource and copies its bytes, and Decode turns
 * them into pixels, at once for a direct load or on first access for a shared one. Pictures
 * sharing a resource hold the same undecoded record, so the first that needs pixels decodes for
 * the others. Mirroring stays with the single picture and never reaches that record.
 */
#include "window/image_plus.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orlix {

namespace {

// The one error the loader raises, and only to itself.
struct PictureLoadError {
  // The picture's failure text is a view of this one, so it has to be a string literal or
  // something else that outlives the picture.
  std::string_view text;
};

void MirrorRows(PictureData& data);

}  // namespace

// Shared by the pictures that have not taken their pixels yet. `picture` stays unmirrored, and
// `resources` is a plain pointer that must still be valid when decoding happens.
struct CImagePlus::Undecoded {
  const Resources* resources = nullptr;
  ResourceType type = ResourceType::Png;
  std::uint16_t id = 0;
  std::vector<std::uint8_t> block;
  bool decoded = false;
  PictureData picture;
};

void CImagePlus::LoadPngResource(const Resources& resources, std::uint16_t id) {
  Load(resources, ResourceType::Png, id);
}

void CImagePlus::LoadBitmapResource(const Resources& resources, std::uint16_t id) {
  Load(resources, ResourceType::Bitmap, id);
}

void CImagePlus::ShareOf(const CImagePlus& other) {
  data_ = other.data_;
  undecoded_ = other.undecoded_;
  mirrorWhenDecoded_ = other.mirrorWhenDecoded_;
  loadFailure_ = other.loadFailure_;
}

void SharedPictureLoader::LoadPngResource(CImagePlus& picture, std::uint16_t id) {
  // The map's own entry is never decoded, so it keeps holding the record and can serve pictures
  // asked for later. A failed search is kept too and is not repeated for the same id.
  auto found = loaded_.find(id);
  if (found == loaded_.end()) {
    found = loaded_.try_emplace(id).first;
    found->second.Defer(resources_, ResourceType::Png, id);
  }
  picture.ShareOf(found->second);
}

void CImagePlus::Load(const Resources& resources, ResourceType type, std::uint16_t id) {
  Defer(resources, type, id);
  Decode();
}

void CImagePlus::Defer(const Resources& resources, ResourceType type, std::uint16_t id) {
  // The old contents go first, so a failure below leaves an empty picture and its reason.
  data_ = {};
  undecoded_.reset();
  mirrorWhenDecoded_ = false;
  loadFailure_ = {};
  try {
    const std::optional<std::span<const std::uint8_t>> resource = resources.Find(type, id);
    if (!resource)
      throw PictureLoadError{"Resource Load Error"};
    if (resource->size() == 0)
      throw PictureLoadError{"ResourceSize Error."};
    if (resource->data() == nullptr)
      throw PictureLoadError{"ResourceData Load Error"};
    // The decoder gets a copy of its own, as a stream over a private block.
    std::vector<std::uint8_t> block;
    try {
      block.resize(resource->size());
    } catch (const std::bad_alloc&) {
      throw PictureLoadError{"ResourceBuffer Error01"};
    }
    if (block.data() == nullptr)
      throw PictureLoadError{"ResourceBuffer Error02"};
    std::copy(resource->begin(), resource->end(), block.begin());
    undecoded_ = std::make_shared<Undecoded>();
    undecoded_->resources = &resources;
    undecoded_->type = type;
    undecoded_->id = id;
    undecoded_->block = std::move(block);
  } catch (const PictureLoadError& error) {
    loadFailure_ = error.text;
  }
}

namespace {

// Sharper pixels only: a variant that does not match is left out, and the
// picture draws from its own pixels.
void AddDoubleSize(const Resources& resources, ResourceType type, std::uint16_t id,
                   PictureData& picture) {
  const std::optional<std::span<const std::uint8_t>> bytes = resources.FindDoubleSize(type, id);
  if (!bytes || bytes->empty())
    return;
  std::optional<PictureData> dense = resources.Decode(*bytes);
  // The variant must be exactly twice as large both ways: a 40 by 30 picture accepts only 80 by
  // 60, at the same bits per pixel.
  if (!dense || dense->width != 2 * picture.width || dense->height != 2 * picture.height ||
      dense->bitsPerPixel != picture.bitsPerPixel)
    return;
  dense->doubleSize.clear();
  picture.doubleSize.push_back(std::move(*dense));
}

}  // namespace

void CImagePlus::Decode() const {
  if (undecoded_ == nullptr)
    return;
  Undecoded& source = *undecoded_;
  if (!source.decoded) {
    // Set before the attempt, so bytes that do not decode are not tried again by the next picture
    // sharing them.
    source.decoded = true;
    // Bytes that do not decode leave the picture empty without an error.
    if (std::optional<PictureData> decoded = source.resources->Decode(source.block))
      source.picture = std::move(*decoded);
    if (!source.picture.empty())
      AddDoubleSize(*source.resources, source.type, source.id, source.picture);
    source.block = {};
  }
  // Assigned without a move, because other pictures may still take their pixels from the record.
  // It is released with its last holder.
  data_ = source.picture;
  undecoded_.reset();
  if (mirrorWhenDecoded_) {
    mirrorWhenDecoded_ = false;
    MirrorRows(data_);
    for (PictureData& dense : data_.doubleSize)
      MirrorRows(dense);
  }
}

void CImagePlus::Mirror() {
  if (undecoded_ != nullptr) {
    // Toggled, not set: two calls before decoding cancel out, as two mirrorings of real pixels
    // would.
    mirrorWhenDecoded_ = !mirrorWhenDecoded_;
    return;
  }
  MirrorRows(data_);
  for (PictureData& dense : data_.doubleSize)
    MirrorRows(dense);
}

namespace {

void MirrorRows(PictureData& data) {
  if (data.empty())
    return;
  const std::size_t pixelBytes = static_cast<std::size_t>(data.bitsPerPixel / 8);
  const std::size_t width = static_cast<std::size_t>(data.width);
  const std::size_t stride = static_cast<std::size_t>(data.stride);
  // Pixels have to be whole bytes and fit the 4-byte swap buffer, and the rows have to lie within
  // `bits`. Data that breaks this is left as it is.
  if (pixelBytes == 0 || pixelBytes > 4 || stride < width * pixelBytes ||
      data.bits.size() < stride * static_cast<std::size_t>(data.height))
    return;
  for (std::size_t row = 0; row < static_cast<std::size_t>(data.height); ++row) {
    std::uint8_t* line = data.bits.data() + row * stride;
    // Whole pixels are exchanged, so the byte order within each one stays. A row of 5 swaps 0 with
    // 4 and 1 with 3 and leaves 2; padding after the last pixel is not touched.
    for (std::size_t left = 0, right = width - 1; left < right; ++left, --right) {
      std::uint8_t swap[4];
      std::memcpy(swap, line + left * pixelBytes, pixelBytes);
      std::memcpy(line + left * pixelBytes, line + right * pixelBytes, pixelBytes);
      std::memcpy(line + right * pixelBytes, swap, pixelBytes);
    }
  }
}

}  // namespace

void MirrorPicture(CImagePlus& picture) {
  picture.Mirror();
}

}  // namespace orlix
