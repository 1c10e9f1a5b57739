#include "platform/win32/host/win32_resources.h"

#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/win32/host/win32_handles.h"
#include "platform/win32/host/win32_text.h"

namespace orlix {

namespace {

// Larger pictures than any window shows; the bound keeps the pixel buffer's
// size within reach of every integer it passes through.
constexpr UINT kLargestSide = 16384;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The most significant byte comes first, as in PNG chunk lengths: 00 00 00 0D gives 13. The caller
// makes sure that four bytes are there.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}
std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
         (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
}

bool IsPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

// Whether the PNG carries an alpha channel by its own header: an alpha
// colour type (grey or RGB with alpha) or a transparency chunk before the
// image data, which is what an alpha channel means to the Qt host too.
bool PngHasAlpha(std::span<const std::uint8_t> bytes) {
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the 12. The
  // size is tested first because size() - 12 would wrap on shorter input. After the signature, an
  // IHDR of 13 bytes at 8 puts the next chunk at 8 + 12 + 13 = 33.
  for (std::size_t at = sizeof kPngSignature; bytes.size() >= 12 && at <= bytes.size() - 12;) {
    const std::uint32_t length = BigEndian32(&bytes[at]);
    const std::uint8_t* type = &bytes[at + 4];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      const std::uint8_t colourType = bytes[at + 8 + 9];
      if (colourType == 4 || colourType == 6)
        return true;
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      return true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      return false;
    }
    if (length > bytes.size() - at - 12)
      return false;
    at += 12 + std::size_t{length};
  }
  return false;
}

// A packed DIB (what a BITMAP resource holds) as the BMP file WIC reads:
// the file header in front, pointing past the colour table.
std::optional<std::vector<std::uint8_t>> BmpFileOfPackedDib(std::span<const std::uint8_t> bytes) {
  // The lower bound covers the header copied below. The upper one leaves room for the 14-byte file
  // header, so the sizes still fit a DWORD.
  if (bytes.size() < sizeof(BITMAPINFOHEADER) || bytes.size() > 0x7FFFFFF0)
    return std::nullopt;
  // The first field of a DIB is its header's own size. The three sizes accepted here share their
  // first 40 bytes, so copying a BITMAPINFOHEADER is enough for each.
  const std::uint32_t headerSize = LittleEndian32(bytes.data());
  if (headerSize != sizeof(BITMAPINFOHEADER) && headerSize != sizeof(BITMAPV4HEADER) &&
      headerSize != sizeof(BITMAPV5HEADER))
    return std::nullopt;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes.data(), sizeof header);
  std::uint64_t table = 0;
  // Up to 8 bits per pixel, a biClrUsed of 0 means a full table: at 8 bits, 256 entries of 4
  // bytes, so the pixels start at 14 + 40 + 1024 = 1078. The sum is kept in 64 bits because
  // biClrUsed comes from the data and could overflow 32 when multiplied.
  if (header.biBitCount <= 8)
    table = (header.biClrUsed != 0 ? std::uint64_t{header.biClrUsed}
                                   : std::uint64_t{1} << header.biBitCount) *
            sizeof(RGBQUAD);
  else if (header.biClrUsed != 0)
    table = std::uint64_t{header.biClrUsed} * sizeof(RGBQUAD);
  // Only the short header is followed by its three colour masks; the V4 and V5 headers hold them
  // inside.
  if (headerSize == sizeof(BITMAPINFOHEADER) && header.biCompression == BI_BITFIELDS)
    table += 3 * sizeof(DWORD);
  const std::uint64_t offset = sizeof(BITMAPFILEHEADER) + headerSize + table;
  // Rejecting an offset past the end also keeps the cast to DWORD below from losing bits.
  if (offset > sizeof(BITMAPFILEHEADER) + bytes.size())
    return std::nullopt;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(sizeof file + bytes.size());
  file.bfOffBits = static_cast<DWORD>(offset);
  std::vector<std::uint8_t> out(sizeof file + bytes.size());
  std::memcpy(out.data(), &file, sizeof file);
  std::memcpy(out.data() + sizeof file, bytes.data(), bytes.size());
  return out;
}

// COM for the calling thread while it lives, where nobody started it yet.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    // S_FALSE, for a thread already initialised the same way, counts as success and needs its own
    // CoUninitialize. A thread in the other apartment model gives a failure, which must not be
    // balanced.
    if (SUCCEEDED(result_))
      CoUninitialize();
  }

 private:
  HRESULT result_;
};

ComPtr<IWICImagingFactory> MakeImagingFactory() {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, factory.ReceiveVoid())))
    return {};
  return factory;
}

std::optional<PictureData> DecodeWithWic(IWICImagingFactory* factory,
                                         std::span<const std::uint8_t> bytes, bool png) {
  if (factory == nullptr || bytes.size() > std::numeric_limits<UINT>::max())
    return std::nullopt;
  ComPtr<IStream> stream;
  *stream.Receive() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  if (!stream)
    return std::nullopt;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Receive())))
    return std::nullopt;
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  WICPixelFormatGUID format{};
  if (FAILED(decoder->GetFrame(0, frame.Receive())) || FAILED(frame->GetSize(&width, &height)) ||
      FAILED(frame->GetPixelFormat(&format)) || width == 0 || height == 0 || width > kLargestSide ||
      height > kLargestSide)
    return std::nullopt;
  const bool alpha = png ? PngHasAlpha(bytes)
                         : IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) ||
                               IsEqualGUID(format, GUID_WICPixelFormat32bppPBGRA);

  // BGR orders every Windows version converts to; straight colours, since
  // copying ignores alpha and must show the colours as they were drawn.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Receive())) ||
      FAILED(converter->Initialize(
          frame.get(), alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR,
          WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
    return std::nullopt;

  PictureData picture;
  picture.width = static_cast<std::int32_t>(width);
  picture.height = static_cast<std::int32_t>(height);
  picture.bitsPerPixel = alpha ? 32 : 24;
  picture.hasAlpha = alpha;
  picture.stride = picture.width * (alpha ? 4 : 3);
  const UINT stride = static_cast<UINT>(picture.stride);
  std::vector<std::uint8_t> pixels;
  try {
    pixels.resize(std::size_t{stride} * height);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (FAILED(
          converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data())))
    return std::nullopt;
  const std::size_t pixelBytes = alpha ? 4 : 3;
  for (std::size_t at = 0; at + 2 < pixels.size(); at += pixelBytes)
    std::swap(pixels[at], pixels[at + 2]);
  picture.bits = PixelBytes(std::move(pixels));
  return picture;
}

const wchar_t* TypeOf(ResourceType type) {
  switch (type) {
    case ResourceType::Png:
      return L"PNG";
    case ResourceType::Bitmap:
      return ResourceNumber(2);  // RT_BITMAP
    case ResourceType::Icon:
      return ResourceNumber(14);  // RT_GROUP_ICON
  }
  // Reached only by a value outside the enumeration; Find then reports the resource as absent.
  return nullptr;
}

// The same pictures at twice the size: the PNGs, and the faces as BMP
// files. Icons carry their sizes inside.
const wchar_t* DoubleSizeTypeOf(ResourceType type) {
  switch (type) {
    case ResourceType::Png:
      return L"PNG2X";
    case ResourceType::Bitmap:
      return L"BITMAP2X";
    case ResourceType::Icon:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

// One imaging factory for every picture a thread decodes, inside the COM
// scope that made it: making one per picture costs more than most
// decodings. Another thread makes its own for each picture.
class Win32Resources::Imaging {
 public:
  Imaging() : thread_(GetCurrentThreadId()), factory_(MakeImagingFactory()) {}
  Imaging(const Imaging&) = delete;
  Imaging& operator=(const Imaging&) = delete;

  std::optional<PictureData> Decode(std::span<const std::uint8_t> bytes, bool png) const {
    if (GetCurrentThreadId() == thread_)
      return DecodeWithWic(factory_.get(), bytes, png);
    const ComScope com;
    const ComPtr<IWICImagingFactory> factory = MakeImagingFactory();
    return DecodeWithWic(factory.get(), bytes, png);
  }

 private:
  DWORD thread_;
  // Declared in this order so that the factory goes before COM does.
  ComScope com_;
  ComPtr<IWICImagingFactory> factory_;
};

Win32Resources::Win32Resources(HMODULE module) : module_(module) {}
Win32Resources::~Win32Resources() = default;

std::optional<std::span<const std::uint8_t>> Win32Resources::FindOf(const wchar_t* kind,
                                                                    std::uint16_t id) const {
  if (kind == nullptr)
    return std::nullopt;
  HRSRC found = FindResourceW(module_, ResourceNumber(id), kind);
  if (found == nullptr)
    return std::nullopt;
  const DWORD size = SizeofResource(module_, found);
  HGLOBAL loaded = LoadResource(module_, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // An empty or unreadable resource is still there: the caller tells the
  // two apart.
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes),
                                       bytes != nullptr ? size : 0);
}

std::optional<std::span<const std::uint8_t>> Win32Resources::Find(ResourceType type,
                                                                  std::uint16_t id) const {
  return FindOf(TypeOf(type), id);
}

std::optional<std::span<const std::uint8_t>> Win32Resources::FindDoubleSize(
    ResourceType type, std::uint16_t id) const {
  return FindOf(DoubleSizeTypeOf(type), id);
}

std::optional<PictureData> Win32Resources::Decode(std::span<const std::uint8_t> bytes) const {
  if (bytes.empty() || bytes.data() == nullptr)
    return std::nullopt;
  const bool png = IsPng(bytes);
  std::optional<std::vector<std::uint8_t>> file;
  if (!png && !(bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')) {
    file = BmpFileOfPackedDib(bytes);
    if (!file)
      return std::nullopt;
  }
  if (imaging_ == nullptr)
    imaging_ = std::make_unique<Imaging>();
  return imaging_->Decode(file ? std::span<const std::uint8_t>(*file) : bytes, png);
}

std::string Win32Resources::LoadString(std::uint16_t id) const {
  // A zero length hands out the string in place, however long.
  const wchar_t* text = nullptr;
  // With a size of 0, LoadStringW stores a pointer to the module's own text through the buffer
  // argument. That text need not end in a NUL, so the returned length is what bounds it.
  const int length = LoadStringW(module_, id, reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr)
    return {};
  return NarrowFromDrawing(std::wstring_view(text, static_cast<std::size_t>(length)));
}

std::unique_ptr<Resources> MakeWin32Resources(HMODULE module) {
  return std::make_unique<Win32Resources>(module != nullptr ? module : GetModuleHandleW(nullptr));
}

}  // namespace orlix
