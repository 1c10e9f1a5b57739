/*
 * Builds a fontconfig pattern for a family, lets the configuration's rules extend it, and reduces
 * the sorted fonts to distinct family names. The lookup below walks those names in order against
 * Qt's list and stops at the first one that settles the answer. An empty result means no answer,
 * also when fontconfig returns null.
 */
#include "platform/qt/qt_font_fallbacks.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace orlix {

namespace {

struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetFree {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

QStringList FontconfigFallbacks(const QString& family) {
  QStringList families;
  const std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  if (!pattern)
    return families;
  const QByteArray name = family.toUtf8();
  const auto* asked = reinterpret_cast<const FcChar8*>(name.constData());
  FcPatternAddString(pattern.get(), FC_FAMILY, asked);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  // The language before the configuration's rules, some of which test it.
  if (const std::unique_ptr<FcPattern, PatternFree> defaults(FcPatternCreate()); defaults) {
    FcDefaultSubstitute(defaults.get());
    FcChar8* language = nullptr;
    if (FcPatternGetString(defaults.get(), FC_LANG, 0, &language) == FcResultMatch)
      FcPatternAddString(pattern.get(), FC_LANG, language);
  }
  // Rules run first: the default substitution fills in only properties that are still unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultMatch;
  // Sorted untrimmed, as Qt sorts: a match would name a localised family
  // first where the font's first name is the one Qt lists.
  const std::unique_ptr<FcFontSet, FontSetFree> sorted(
      FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted)
    return families;
  // Many fonts share a family, one per style; only its first, best-ranked place is kept, and the
  // family asked for is left out.
  const QString folded = family.toCaseFolded();
  for (int i = 0; i < sorted->nfont; ++i) {
    // Points into the font's pattern, so it is not freed here; fromUtf8 copies it.
    FcChar8* value = nullptr;
    if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &value) != FcResultMatch)
      continue;
    const QString found = QString::fromUtf8(reinterpret_cast<const char*>(value));
    if (found.toCaseFolded() != folded && !families.contains(found, Qt::CaseInsensitive))
      families.push_back(found);
  }
  return families;
}

QString FirstListedFallback(const QString& family, const QStringList& listed) {
  for (const QString& fallback : FontconfigFallbacks(family)) {
    if (listed.contains(fallback, Qt::CaseInsensitive))
      return fallback;
    // Ends the search rather than skipping ahead: with fallbacks A, B and listed "A [x]", "B", the
    // answer is empty, not B.
    const QString byFoundry = fallback + QStringLiteral(" [");
    for (const QString& name : listed) {
      if (name.startsWith(byFoundry, Qt::CaseInsensitive))
        return {};
    }
  }
  return {};
}

}  // namespace orlix
