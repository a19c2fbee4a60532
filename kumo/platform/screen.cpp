// The display's memory and the picture each present hands to the backend.
#include "kumo/platform/screen.h"

#include <algorithm>
#include <new>

#include "kumo/platform/backend.h"
#include "kumo/platform/pixel_codec.h"
#include "kumo/platform/window_record.h"

namespace kumo::platform {

namespace {

Screen& Storage() {
  static Screen* screen = new Screen;  // kept to the end: a present may come late at exit
  return *screen;
}

void FillGreyRamp(uint32_t palette[256]) {
  // Index i becomes 0x00iiiiii, so 0x80 is 0x808080; 8-bit modes have this palette until one is
  // set.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;
}

// Memory for `mode`, cleared; false when there is not enough.
bool Allocate(Screen* screen, const DisplayMode& mode) {
  const int pitch = RowPitch(mode.width, mode.bitsPerPixel);
  try {
    // Multiplied in size_t so a large mode cannot overflow int; a failed allocation throws
    // bad_alloc, which is turned into false.
    screen->pixels.assign(static_cast<size_t>(pitch) * static_cast<size_t>(mode.height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Set only after the memory exists, so a failure keeps the old mode, format and pitch.
  screen->mode = mode;
  screen->format = DisplayPixelFormat(mode.bitsPerPixel);
  screen->pitch = pitch;
  return true;
}

}  // namespace

const DisplayService& Displays() {
  // Chosen on the first call and kept for the rest of the run.
  static const DisplayService& service = Choose(kSdlDisplay, kHeadlessDisplay);
  return service;
}

std::mutex& DisplayGuard() {
  // Never destroyed, like the screen, so a late present at exit can still lock it.
  static std::mutex* guard = new std::mutex;
  return *guard;
}

bool ScreenReady() {
  Screen& screen = Storage();
  // A nonzero width means memory was already allocated; later calls return without asking the
  // backend.
  if (screen.mode.width > 0) return true;
  if (!Displays().available()) return false;
  const DisplayMode desktop = Displays().desktop();
  // A desktop with no size counts as no display.
  if (desktop.width <= 0 || desktop.height <= 0) return false;
  FillGreyRamp(screen.palette);
  return Allocate(&screen, desktop);
}

Screen& TheScreen() { return Storage(); }

int RowPitch(int width, int bitsPerPixel) {
  // Rows start on 8-byte boundaries.
  return (width * ((bitsPerPixel + 7) / 8) + 7) & ~7;
}

bool FindDisplayMode(const DisplayMode& request, DisplayMode* found) {
  if (!ScreenReady()) return false;
  for (const DisplayMode& mode : Displays().modes()) {
    // A request with refresh rate 0 matches the first listed mode of that size and depth.
    if (mode.width == request.width && mode.height == request.height &&
        mode.bitsPerPixel == request.bitsPerPixel &&
        (request.refreshRate == 0 || mode.refreshRate == request.refreshRate)) {
      *found = mode;
      return true;
    }
  }
  return false;
}

Window* ShowingWindow() {
  Screen& screen = TheScreen();
  if (screen.window != nullptr && !WindowExists(screen.window)) screen.window = nullptr;
  return screen.window;
}

bool ChangeScreenMode(Window* window, const DisplayMode* mode) {
  if (!ScreenReady()) return false;
  Screen& screen = TheScreen();
  const DisplayMode target = mode != nullptr ? *mode : Displays().desktop();
  // Asking for the current mode changes nothing: the screen is not cleared and surfaces stay
  // valid.
  if (target == screen.mode) return true;
  // A null window keeps the window already named.
  if (window != nullptr) screen.window = window;
  // The backend gets the request as given, null for the desktop, not the resolved target.
  if (!Displays().apply(ShowingWindow(), mode)) return false;
  if (!Allocate(&screen, target)) return false;
  // Every surface made before this bump now counts as lost.
  screen.generation += 1;
  // The depth goes in the first parameter, width and height packed in the second.
  PostWindowSystemMessage(ShowingWindow(), WM_DISPLAYCHANGE,
                          static_cast<uintptr_t>(target.bitsPerPixel),
                          MakeLParam(target.width, target.height));
  return true;
}

Area ShownArea(Window* window) {
  const Screen& screen = TheScreen();
  // While a display object holds the screen whole, the window's position and size do not matter.
  if (screen.exclusiveOwner != nullptr) return {0, 0, screen.mode.width, screen.mode.height};
  const Area client = ClientArea(window);
  int x = 0, y = 0;
  ClientOrigin(window, &x, &y);
  return {x, y, x + client.right, y + client.bottom};
}

bool CoversShownArea(const Area& area) {
  const Area shown = ShownArea(ShowingWindow());
  return area.left <= shown.left && area.top <= shown.top && area.right >= shown.right &&
         area.bottom >= shown.bottom;
}

void ShownPicture::CopyRgb(uint32_t* out, int outPitch) const {
  const Screen& screen = TheScreen();
  const int width = area.right - area.left;
  const PixelCodec codec = MakePixelCodec(screen.format, screen.palette);
  // What lies outside the display is black.
  const int left = std::clamp(area.left, 0, screen.mode.width);
  const int right = std::clamp(area.right, left, screen.mode.width);
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = out + static_cast<size_t>(y - area.top) * outPitch;
    // Rows above or below the screen, or an area with no columns on it, come out all black.
    if (y < 0 || y >= screen.mode.height || left == right) {
      std::fill(row, row + width, 0u);
      continue;
    }
    std::fill(row, row + (left - area.left), 0u);
    const uint8_t* pixels = screen.pixels.data() + static_cast<size_t>(y) * screen.pitch;
    RowToRgb(codec, pixels + left * codec.bytes, row + (left - area.left), right - left);
    std::fill(row + (right - area.left), row + width, 0u);
  }
}

void ShowScreen(bool vsync, bool frame) {
  const Screen& screen = TheScreen();
  Window* window = ShowingWindow();
  // Nothing is shown until a window names itself and the screen has memory.
  if (window == nullptr || screen.mode.width == 0) return;
  const ShownPicture picture{ShownArea(window)};
  // An empty or inverted area never reaches the backend.
  if (picture.Width() <= 0 || picture.Height() <= 0) return;
  Displays().show(window, picture, vsync, frame);
}

}  // namespace kumo::platform
