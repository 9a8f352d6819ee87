#pragma once
// Chooses the face of the scaled text through fontconfig.

#include <optional>
#include <string>

namespace glidebox {

struct FontFaceLocation {
  std::string file;  // path of the font file
  int index = 0;     // face index inside the file (collections hold several)
  std::string family;
};

// The face to draw texts with, in this order of preference: the fixed-pitch serif
// Japanese face IPAMincho; any other scalable face that covers Japanese, fixed
// pitch first; any scalable face at all. Nothing when fontconfig knows no font.
// Asks fontconfig's process-wide configuration (loading it when it is not
// loaded yet), which Qt shares.
std::optional<FontFaceLocation> LocateTextFont();

}  // namespace glidebox
