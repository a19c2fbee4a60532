// Where the default face's file lies, for peers that open it themselves.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace kumo::bench {

// The file fontconfig gives for IPA Gothic.
inline std::string DefaultFaceFile() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* face = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  std::string path;
  if (face != nullptr && FcPatternGetString(face, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (face != nullptr) FcPatternDestroy(face);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace kumo::bench
