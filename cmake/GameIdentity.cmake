# SPDX-License-Identifier: MIT
# Writes OUTPUT, the C++ source of GameIdentity() (script/game_identity.h): the
# first 16 hexadecimal digits of a SHA-256 over the SHA-256 of each of FILES
# (what decides the game's timing and pixels), in their order.
#   cmake -DOUTPUT=file "-DFILES=a;b;..." -P GameIdentity.cmake
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 identity "${digests}")
string(SUBSTRING "${identity}" 0 16 identity)
set(source "// Made by the build (cmake/GameIdentity.cmake) from the listing, the check-point rule and the
// palette; not to be edited.
#include \"script/game_identity.h\"

namespace glidebox::replay {

std::string_view GameIdentity() { return \"${identity}\"; }

}  // namespace glidebox::replay
")
file(WRITE "${OUTPUT}" "${source}")
