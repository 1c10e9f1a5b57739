#include "minimal_pdf.h"

#include <cstdio>
#include <vector>

namespace orlix::demo {

namespace {

// A PDF literal string: the delimiters and the escape character are escaped,
// and whatever is not printable ASCII is replaced, since Helvetica's standard
// encoding would show other bytes as different letters.
std::string PdfString(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c >= ' ' && c <= '~') {
      out += c;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // One "?" per UTF-8 character, not per byte.
      out += '?';
    }
  }
  out += ')';
  return out;
}

std::string Padded(std::size_t value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*zu", width, value);
  return buffer;
}

}  // namespace

std::string MinimalPdf(std::string_view title, std::string_view subtitle) {
  const std::string content = "BT\n/F1 24 Tf\n72 760 Td\n" + PdfString(title) +
                              " Tj\n/F1 12 Tf\n0 -32 Td\n" + PdfString(subtitle) + " Tj\nET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
      "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
          // This line end belongs to the keyword, not to the stream's length.
          "\nendstream",
      "<< /Title " + PdfString(title) + " /Producer (orlix_make_demo) >>",
  };

  // The second line tells file tools that the body may hold binary data.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n";
  // Every entry is exactly 20 bytes, its line end included.
  pdf += "0000000000 65535 f \n";
  for (const std::size_t offset : offsets)
    pdf += Padded(offset, 10) + " 00000 n \n";
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace orlix::demo
