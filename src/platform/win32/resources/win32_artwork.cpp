// Turns rendered PNGs into the forms a resource script embeds: a 24-bit BMP
// file (a BITMAP resource) and an icon file of several sizes (an ICON
// resource). Runs on the build machine and needs only zlib. Reads the PNGs
// the artwork renderer writes (8 bits per channel, RGB or RGBA, not
// interlaced); any other PNG fails the build rather than embedding a wrong
// picture.
//
// Usage: win32_artwork bmp <in.png> <out.bmp>
//        win32_artwork ico <out.ico> <in.png>...
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Pixel (x, y) starts at byte (y * width + x) * 4 of rgba. DecodePng gives files without alpha an
// A of 255.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // R, G, B, A per pixel, rows top to bottom.
  std::vector<std::uint8_t> rgba;
};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::optional<std::vector<std::uint8_t>> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Returns whichever neighbour lies nearest to left + up - upLeft. With 10, 20 and 15 the estimate
// is 15, so upLeft wins. Ties go to left, then up; the PNG encoder used the same order, and
// another one would decode to wrong colours.
int Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = estimate > left ? estimate - left : left - estimate;
  const int toUp = estimate > up ? estimate - up : up - estimate;
  const int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
  if (toLeft <= toUp && toLeft <= toUpLeft)
    return left;
  return toUp <= toUpLeft ? up : upLeft;
}

std::optional<Image> DecodePng(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0)
    return std::nullopt;
  Image image;
  std::uint32_t channels = 0;
  std::vector<std::uint8_t> compressed;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = BigEndian32(&file[at]);
    // With this check the chunk's data and checksum lie within the file, so the reads through
    // `data` below stay in bounds.
    if (length > file.size() - at - 12)
      return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      // Eight bits per channel, the standard compression and filter methods, and no interlacing.
      if (length != 13 || data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      image.width = BigEndian32(data);
      image.height = BigEndian32(data + 4);
      // Colour type 2 is RGB and 6 is RGBA. Others give 0 channels, which the check after the loop
      // rejects together with a missing IHDR.
      channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, so they are joined before anything is
      // inflated.
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // The limit keeps the inflated size at (4096 * 4 + 1) * 4096 = 67112960 bytes at most, well
  // within 32 bits.
  if (channels == 0 || image.width == 0 || image.height == 0 || image.width > 4096 ||
      image.height > 4096)
    return std::nullopt;

  const std::size_t rowBytes = std::size_t{image.width} * channels;
  // Each row is preceded by one byte naming its filter: 256 RGBA pixels take 1025 bytes.
  std::vector<std::uint8_t> raw((rowBytes + 1) * image.height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) !=
          Z_OK ||
      rawSize != raw.size())
    return std::nullopt;

  // The filters treat the row above the first one as zeros.
  std::vector<std::uint8_t> previous(rowBytes, 0);
  std::vector<std::uint8_t> row(rowBytes);
  image.rgba.reserve(std::size_t{image.width} * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* line = &raw[y * (rowBytes + 1)];
    const std::uint8_t filter = line[0];
    for (std::size_t x = 0; x < rowBytes; ++x) {
      // The neighbour is the same channel one pixel back, read from `row` and so already decoded.
      // Left of the first pixel it counts as 0.
      const int left = x >= channels ? row[x - channels] : 0;
      const int up = previous[x];
      const int upLeft = x >= channels ? previous[x - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          // The sum is formed as an int and does not wrap at 256: 200 and 100 give 150.
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = Paeth(left, up, upLeft);
          break;
        default:
          return std::nullopt;
      }
      // The addition is meant to wrap: 250 + 10 = 260 is stored as 4.
      row[x] = static_cast<std::uint8_t>(line[1 + x] + predicted);
    }
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = &row[x * channels];
      image.rgba.insert(image.rgba.end(), pixel, pixel + 3);
      image.rgba.push_back(channels == 4 ? pixel[3] : 0xFF);
    }
    // The finished row becomes the one above. What is left in `row` does no harm, as each byte is
    // written before it is read.
    previous.swap(row);
  }
  return image;
}

// Low byte first, as BMP and ICO files want: 0x1234 becomes 34 12. Bits above the 16th are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rounds up to a multiple of four: 15 becomes 16, and 16 stays.
std::uint32_t Padded(std::uint32_t bytes) {
  return (bytes + 3) & ~3u;
}

// A BITMAPINFOHEADER of 24 bits per pixel; icons state twice the height
// (the colour rows, then the mask's).
void PutInfoHeader(std::vector<std::uint8_t>& out, const Image& image, std::uint32_t height,
                   std::uint32_t imageBytes) {
  Put32(out, 40);
  Put32(out, image.width);
  // A positive height tells readers that the rows run bottom-up, which is how PutColourRows writes
  // them.
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

// Bottom-up B, G, R rows, each padded to four bytes.
void PutColourRows(std::vector<std::uint8_t>& out, const Image& image) {
  const std::uint32_t padding = Padded(image.width * 3) - image.width * 3;
  // The test comes before the decrement, so y runs from height - 1 down to 0 without the unsigned
  // counter wrapping inside the loop.
  for (std::uint32_t y = image.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = &image.rgba[(std::size_t{y} * image.width + x) * 4];
      // Pixels less than half opaque become black. In an icon the colour is combined by XOR where
      // the mask hides a pixel, so anything but black would tint the background. IconImage uses
      // the same threshold, and the two must change together.
      const bool shown = pixel[3] >= 0x80;
      out.push_back(shown ? pixel[2] : 0);
      out.push_back(shown ? pixel[1] : 0);
      out.push_back(shown ? pixel[0] : 0);
    }
    out.insert(out.end(), padding, 0);
  }
}

std::vector<std::uint8_t> Bmp(const Image& image) {
  // For 5 by 2 pixels a row is 15 bytes padded to 16, the image 32 and the file 14 + 40 + 32 = 86,
  // with the pixels at 54.
  const std::uint32_t imageBytes = Padded(image.width * 3) * image.height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 14 + 40 + imageBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  PutInfoHeader(out, image, image.height, imageBytes);
  PutColourRows(out, image);
  return out;
}

// One icon image: 24-bit colour and a mask that hides the pixels less than
// half opaque.
std::vector<std::uint8_t> IconImage(const Image& image) {
  // One bit per pixel, rounded up to whole bytes and then to four: 48 pixels need 6 bytes and take
  // 8.
  const std::uint32_t maskRow = Padded((image.width + 7) / 8);
  const std::uint32_t imageBytes = Padded(image.width * 3) * image.height + maskRow * image.height;
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, image, image.height * 2, imageBytes);
  PutColourRows(out, image);
  for (std::uint32_t y = image.height; y-- > 0;) {
    std::vector<std::uint8_t> mask(maskRow, 0);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      // A set bit hides the pixel, and the leftmost pixel is the highest bit: x = 10 sets 0x20 in
      // mask[1].
      if (image.rgba[(std::size_t{y} * image.width + x) * 4 + 3] < 0x80)
        mask[x / 8] = static_cast<std::uint8_t>(mask[x / 8] | (0x80u >> (x % 8)));
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

std::vector<std::uint8_t> Ico(const std::vector<Image>& images) {
  // The bodies are built first because the directory in front of them states their sizes and
  // offsets.
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const Image& image : images)
    bodies.push_back(IconImage(image));
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // The directory is 6 bytes plus 16 for each image, so with two images the first body starts at
  // 38. The bodies must follow in the order of their entries for the offsets to hold.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // 256 pixels are written as 0.
    out.push_back(static_cast<std::uint8_t>(images[i].width));
    out.push_back(static_cast<std::uint8_t>(images[i].height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const std::vector<std::uint8_t>& body : bodies)
    out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::optional<Image> Load(const char* path) {
  const std::optional<std::vector<std::uint8_t>> file = ReadFile(path);
  std::optional<Image> image = file ? DecodePng(*file) : std::nullopt;
  if (!image)
    std::fprintf(stderr, "win32_artwork: cannot read %s\n", path);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "bmp" && argc == 4) {
    const std::optional<Image> image = Load(argv[2]);
    // The output file is opened only once the input has decoded, so an unreadable PNG leaves an
    // existing file as it was.
    return image && WriteFile(argv[3], Bmp(*image)) ? 0 : 1;
  }
  if (mode == "ico" && argc >= 4) {
    std::vector<Image> images;
    for (int i = 3; i < argc; ++i) {
      std::optional<Image> image = Load(argv[i]);
      // A directory entry has one byte for each side, so 256 is the largest that Ico can state.
      if (!image || image->width > 256 || image->height > 256)
        return 1;
      images.push_back(std::move(*image));
    }
    return WriteFile(argv[2], Ico(images)) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: win32_artwork bmp <in.png> <out.bmp>\n"
               "       win32_artwork ico <out.ico> <in.png>...\n");
  // Wrong usage ends with 2, a failed conversion with 1.
  return 2;
}
