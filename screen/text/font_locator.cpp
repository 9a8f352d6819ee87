/*
 * Picks a font file and face index by putting up to three questions to fontconfig, each looser
 * than the one before. The first and last let fontconfig choose its best match, while the middle
 * one lists the fonts and ranks them itself. The answers are read from fontconfig patterns by
 * small property tests and copied into a FontFaceLocation, so nothing returned depends on
 * fontconfig objects, which are released on the way out.
 */
#include "screen/text/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace glidebox {
namespace {

// FcConfigDestroy gives up one reference, so the shared configuration lives on while others hold
// it.
struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* Str(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// The language set still belongs to the pattern and must not be freed here. Only FcLangEqual
// counts; a font that names no languages fails.
bool CoversJapanese(const FcPattern* font) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, Str("ja")) == FcLangEqual;
}

bool IsScalable(const FcPattern* font) {
  FcBool scalable = FcFalse;
  return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
}

// Monospaced, or dual width (half-width and full-width cells, as CJK faces are).
bool IsFixedPitch(const FcPattern* font) {
  // A font that states no spacing counts as proportional.
  int spacing = FC_PROPORTIONAL;
  return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing != FC_PROPORTIONAL;
}

// The file is required; a missing index stays 0 and a missing family stays empty. The strings
// belong to the pattern, so they are copied before the caller frees it.
std::optional<FontFaceLocation> LocationOf(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return std::nullopt;
  FontFaceLocation location;
  location.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) location.index = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
    location.family = reinterpret_cast<const char*>(family);
  return location;
}

// fontconfig's best match for `pattern` (after the usual substitutions).
PatternPtr BestMatch(FcConfig* config, FcPattern* pattern) {
  // Both substitutions change the caller's pattern and must come before FcFontMatch, which expects
  // them done.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  return PatternPtr(FcFontMatch(config, pattern, &result));
}

std::optional<FontFaceLocation> PreferredFace(FcConfig* config) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  // The family is a wish, not a condition: the tests below do not compare it, so another
  // fixed-pitch Japanese face can be accepted here.
  FcPatternAddString(pattern.get(), FC_FAMILY, Str("IPAMincho"));
  FcPatternAddString(pattern.get(), FC_LANG, Str("ja"));
  FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  PatternPtr match = BestMatch(config, pattern.get());
  // The match is always some face; take it only when it is the kind asked for.
  if (!match || !CoversJapanese(match.get()) || !IsScalable(match.get()) || !IsFixedPitch(match.get()))
    return std::nullopt;
  return LocationOf(match.get());
}

std::optional<FontFaceLocation> AnyJapaneseFace(FcConfig* config) {
  PatternPtr pattern(FcPatternCreate());
  // Listed fonts carry only the properties named here. Without FC_LANG CoversJapanese would refuse
  // each font, and without FC_SPACING each would seem proportional.
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_SPACING, FC_LANG, FC_SCALABLE, nullptr));
  if (!pattern || !objects) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_LANG, Str("ja"));
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config, pattern.get(), objects.get()));
  if (!fonts) return std::nullopt;
  // The list comes in no particular order: fixed pitch first, then by file and
  // index, so that the same fonts always give the same choice.
  std::vector<std::pair<bool, FontFaceLocation>> candidates;
  for (int i = 0; i < fonts->nfont; ++i) {
    if (!CoversJapanese(fonts->fonts[i])) continue;
    // The flag is negated because false sorts before true: a fixed-pitch /b.ttf (false) comes
    // ahead of a proportional /a.ttf (true).
    if (auto location = LocationOf(fonts->fonts[i])) candidates.emplace_back(!IsFixedPitch(fonts->fonts[i]), *location);
  }
  // min_element would return the end of an empty list, which must not be dereferenced.
  if (candidates.empty()) return std::nullopt;
  const auto key = [](const auto& c) { return std::tie(c.first, c.second.file, c.second.index); };
  return std::min_element(candidates.begin(), candidates.end(),
                          [&](const auto& a, const auto& b) { return key(a) < key(b); })
      ->second;
}

// Asks for neither language nor spacing, so the face may lack Japanese characters; it is the last
// resort.
std::optional<FontFaceLocation> AnyFace(FcConfig* config) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  PatternPtr match = BestMatch(config, pattern.get());
  if (!match) return std::nullopt;
  return LocationOf(match.get());
}

}  // namespace

std::optional<FontFaceLocation> LocateTextFont() {
  // fontconfig's process-wide configuration, the one Qt's font database uses
  // too: loaded here when nobody has loaded it yet, and not again after.
  ConfigPtr config(FcConfigReference(nullptr));
  // Without a configuration there is nothing to ask.
  if (!config) return std::nullopt;
  // The order of these calls is the order of preference; a later one runs only when those before
  // it found nothing.
  if (auto face = PreferredFace(config.get())) return face;
  if (auto face = AnyJapaneseFace(config.get())) return face;
  return AnyFace(config.get());
}

}  // namespace glidebox
