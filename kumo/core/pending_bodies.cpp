// Bodies of the public operations whose subsystems are not built yet. Each returns its
// operation's failure value and does nothing else; a body moves to its subsystem when that
// subsystem is built. Below them, the fonts as the display sees them until they are built: no
// default font.
#include "kumo/core/bodies.h"
#include "kumo/render/display.h"

namespace kumo {

int PrintTextBody(int, int, const char*, int, int) { return -1; }
int SetDefaultFontSizeBody(int) { return -1; }
int SetDefaultFontWeightBody(int) { return -1; }
int SetDefaultFontStyleBody(int) { return -1; }
int MeasureTextBody(const char*, int, int) { return -1; }

// The fonts as a screen-mode change sees them until they are built: no default font.
bool GetDefaultFontSizeAndWeight(int*, int*) { return false; }
int SetDefaultFontSizeAndWeight(int, int) { return -1; }

}  // namespace kumo
