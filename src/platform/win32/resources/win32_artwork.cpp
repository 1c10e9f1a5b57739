// Turns rendered PNGs into the forms a resource script embeds: a 24-bit BMP
// file (a BITMAP resource) and an icon file of several images (an ICON
// resource). Runs on the build machine and needs only zlib. Reads the PNGs
// the artwork renderer writes (8 bits per channel, RGB or RGBA, not
// interlaced); any other PNG fails the build rather than embedding a wrong
// picture.
//
// An icon image is asked for as <bits>:<in.png>: 32 bits keep the alpha
// channel (a 256-pixel one is stored as the PNG itself, as Windows Vista
// introduced), 8 and 4 bits take each pixel's nearest colour of a fixed
// palette. Every BMP image has an AND mask that hides the pixels less than
// half opaque, for the readers that draw without alpha.
//
// Usage: win32_artwork bmp <in.png> <out.bmp>
//        win32_artwork ico <out.ico> <bits>:<in.png>...
#include <zlib.h>

#include <array>
#include <cmath>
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

enum class Form { BitmapFile, IconImage };

// A BITMAPINFOHEADER; icons state twice the height (the colour rows, then
// the mask's) and no resolution.
void PutInfoHeader(std::vector<std::uint8_t>& out, const Image& image, Form form,
                   std::uint16_t bits, std::uint32_t imageBytes) {
  const bool icon = form == Form::IconImage;
  Put32(out, 40);
  Put32(out, image.width);
  Put32(out, icon ? image.height * 2 : image.height);
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, icon ? 0 : 2835);
  Put32(out, icon ? 0 : 2835);
  Put32(out, 0);  // every colour of the bit depth
  Put32(out, 0);
}

const std::uint8_t* PixelAt(const Image& image, std::uint32_t x, std::uint32_t y) {
  return &image.rgba[(std::size_t{y} * image.width + x) * 4];
}

bool Shown(const std::uint8_t* pixel) {
  return pixel[3] >= 0x80;
}

// Bottom-up B, G, R rows, each padded to four bytes.
void PutColourRows(std::vector<std::uint8_t>& out, const Image& image) {
  const std::uint32_t padding = Padded(image.width * 3) - image.width * 3;
  for (std::uint32_t y = image.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = PixelAt(image, x, y);
      const bool shown = Shown(pixel);
      out.push_back(shown ? pixel[2] : 0);
      out.push_back(shown ? pixel[1] : 0);
      out.push_back(shown ? pixel[0] : 0);
    }
    out.insert(out.end(), padding, 0);
  }
}

std::vector<std::uint8_t> Bmp(const Image& image) {
  const std::uint32_t imageBytes = Padded(image.width * 3) * image.height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 14 + 40 + imageBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  PutInfoHeader(out, image, Form::BitmapFile, 24, imageBytes);
  PutColourRows(out, image);
  return out;
}

struct Rgb {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

// The standard VGA colours in the order of Windows' 16-colour palette.
constexpr Rgb kVgaColours[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// 256 colours: the VGA ones, a 6 x 6 x 6 cube in steps of 51 and 24 greys
// between the cube's.
std::vector<Rgb> Palette(std::uint16_t bits) {
  std::vector<Rgb> palette(std::begin(kVgaColours), std::end(kVgaColours));
  if (bits == 4)
    return palette;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b)
        palette.push_back({static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                           static_cast<std::uint8_t>(51 * b)});
    }
  }
  for (int grey = 0; grey < 24; ++grey) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * grey);
    palette.push_back({level, level, level});
  }
  return palette;
}

// CIE L*a*b* of an sRGB colour (D65): nearness there is nearness to the eye,
// where in RGB the maker's blue would turn teal in 16 colours.
std::array<double, 3> Lab(Rgb colour) {
  const auto linear = [](std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double r = linear(colour.r);
  const double g = linear(colour.g);
  const double b = linear(colour.b);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

std::uint8_t Nearest(const std::vector<std::array<double, 3>>& palette, Rgb colour) {
  const std::array<double, 3> wanted = Lab(colour);
  std::size_t best = 0;
  double bestDistance = INFINITY;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    double distance = 0;
    for (std::size_t axis = 0; axis < 3; ++axis)
      distance += (palette[i][axis] - wanted[axis]) * (palette[i][axis] - wanted[axis]);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

// Bottom-up rows of palette indices, packed high bits first; hidden pixels
// take black, which the mask then leaves out.
void PutIndexRows(std::vector<std::uint8_t>& out, const Image& image, std::uint16_t bits,
                  const std::vector<Rgb>& palette) {
  std::vector<std::array<double, 3>> labs;
  for (const Rgb& colour : palette)
    labs.push_back(Lab(colour));
  const std::uint32_t rowBytes = Padded((image.width * bits + 7) / 8);
  for (std::uint32_t y = image.height; y-- > 0;) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = PixelAt(image, x, y);
      const std::uint8_t index = Shown(pixel) ? Nearest(labs, {pixel[0], pixel[1], pixel[2]}) : 0;
      const std::uint32_t bit = x * bits;
      row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (index << (8 - bits - bit % 8)));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

// Bottom-up B, G, R, A rows with the alpha as rendered (not premultiplied).
void PutAlphaRows(std::vector<std::uint8_t>& out, const Image& image) {
  for (std::uint32_t y = image.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = PixelAt(image, x, y);
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
    }
  }
}

std::uint32_t MaskRowBytes(const Image& image) {
  return Padded((image.width + 7) / 8);
}

void PutMaskRows(std::vector<std::uint8_t>& out, const Image& image) {
  for (std::uint32_t y = image.height; y-- > 0;) {
    std::vector<std::uint8_t> mask(MaskRowBytes(image), 0);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (!Shown(PixelAt(image, x, y)))
        mask[x / 8] = static_cast<std::uint8_t>(mask[x / 8] | (0x80u >> (x % 8)));
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
}

struct IconRequest {
  std::uint16_t bits = 0;
  Image image;
  std::vector<std::uint8_t> png;  // the file the image came from
};

// One icon image of its request's bit depth: a BMP without file header
// (palette, colour rows, mask), or the PNG itself at 256 pixels and 32 bits.
std::vector<std::uint8_t> IconImage(const IconRequest& request) {
  const Image& image = request.image;
  if (request.bits == 32 && image.width == 256)
    return request.png;
  const std::uint32_t colourBytes = Padded((image.width * request.bits + 7) / 8) * image.height;
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, image, Form::IconImage, request.bits,
                colourBytes + MaskRowBytes(image) * image.height);
  if (request.bits == 32) {
    PutAlphaRows(out, image);
  } else {
    const std::vector<Rgb> palette = Palette(request.bits);
    for (const Rgb& colour : palette)
      out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
    PutIndexRows(out, image, request.bits, palette);
  }
  PutMaskRows(out, image);
  return out;
}

std::vector<std::uint8_t> Ico(const std::vector<IconRequest>& requests) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const IconRequest& request : requests)
    bodies.push_back(IconImage(request));
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(requests.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const IconRequest& request = requests[i];
    // 256 pixels are written as 0, and so are 256 colours.
    out.push_back(static_cast<std::uint8_t>(request.image.width));
    out.push_back(static_cast<std::uint8_t>(request.image.height));
    out.push_back(request.bits < 8 ? static_cast<std::uint8_t>(1u << request.bits) : 0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, request.bits);
    Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const std::vector<std::uint8_t>& body : bodies)
    out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::optional<Image> Load(const char* path, std::vector<std::uint8_t>* file = nullptr) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
  std::optional<Image> image = bytes ? DecodePng(*bytes) : std::nullopt;
  if (!image)
    std::fprintf(stderr, "win32_artwork: cannot read %s\n", path);
  else if (file)
    *file = std::move(*bytes);
  return image;
}

// <bits>:<in.png>, of a depth an icon image may have and a size it may be.
std::optional<IconRequest> LoadIconRequest(const std::string& argument) {
  const std::size_t colon = argument.find(':');
  const std::string bits = argument.substr(0, colon == std::string::npos ? 0 : colon);
  IconRequest request;
  request.bits = bits == "32" ? 32 : bits == "8" ? 8 : bits == "4" ? 4 : 0;
  if (request.bits == 0) {
    std::fprintf(stderr, "win32_artwork: no bit depth of 32, 8 or 4 in %s\n", argument.c_str());
    return std::nullopt;
  }
  std::optional<Image> image = Load(argument.c_str() + colon + 1, &request.png);
  if (!image || image->width > 256 || image->height > 256)
    return std::nullopt;
  request.image = std::move(*image);
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "bmp" && argc == 4) {
    const std::optional<Image> image = Load(argv[2]);
    return image && WriteFile(argv[3], Bmp(*image)) ? 0 : 1;
  }
  if (mode == "ico" && argc >= 4) {
    std::vector<IconRequest> requests;
    for (int i = 3; i < argc; ++i) {
      std::optional<IconRequest> request = LoadIconRequest(argv[i]);
      if (!request)
        return 1;
      requests.push_back(std::move(*request));
    }
    return WriteFile(argv[2], Ico(requests)) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: win32_artwork bmp <in.png> <out.bmp>\n"
               "       win32_artwork ico <out.ico> <bits>:<in.png>...\n");
  return 2;
}
