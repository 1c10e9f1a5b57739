#pragma once

#include <string>
#include <string_view>

// A one-page PDF 1.4 file written by hand: an A4 page with a title line and a
// smaller second line in Helvetica, a cross-reference table with exact
// offsets and an information dictionary. Text is printable ASCII; anything
// else becomes "?". The same text always gives the same bytes.
namespace orlix::demo {

[[nodiscard]] std::string MinimalPdf(std::string_view title, std::string_view subtitle);

}  // namespace orlix::demo
