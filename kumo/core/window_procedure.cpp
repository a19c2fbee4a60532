// The window procedure of the library's window.
#include "kumo/core/input.h"
#include "kumo/core/system_record.h"
#include "kumo/core/text_input.h"
#include "kumo/core/window.h"
#include "kumo/image/graph_handles.h"
#include "kumo/platform/window.h"
#include "kumo/platform/window_bitmaps.h"
#include "kumo/render/display.h"
#include "kumo/render/draw_target.h"
#include "kumo/support/log.h"

namespace kumo {

namespace {

using platform::HighWord;
using platform::LowWord;

constexpr uint32_t kInputNoticeFirst = 0x46F;
constexpr uint32_t kInputNoticeSecond = 0x470;

// Posts WM_CLOSE at most once: closePosted stays 1 in the system record, so later failures in
// Activate or DisplayChanged queue no further close messages, and Activate skips its input hook
// once a close is pending.
void PostCloseOnce(platform::Window* window) {
  SystemRecord& system = System();
  if (system.closePosted == 1) return;
  system.closePosted = 1;
  platform::PostWindowMessage(window, platform::WM_CLOSE, 0, 0);
}

// Activation gained or lost.
void Activate(platform::Window* window, uintptr_t wParam) {
  SystemRecord& system = System();
  // Only the low word of wParam says whether the window is active, and any non-zero value such as
  // 1 or 2 counts; the high word is read below as the minimised state.
  system.active = (wParam & 0xFFFF) != 0 ? 1 : 0;
  // While the window is being made, nothing else is there to follow it.
  if (system.window == nullptr) return;
  // Here windowMode 0 is full screen and 1 is windowed, as every check in this file uses it.
  const bool fullScreen = system.settings.windowMode == 0;
  if (system.active == 1) {
    // Surfaces lost while the window was inactive are restored before input is taken again.
    RestoreLostSurfaces();
    // Full screen after start-up: the keyboard is taken again, unless the window is minimised.
    if (system.initialised == 1 && fullScreen && HighWord(wParam) == 0) InputReacquire();
    InputReacquire();
  } else if (fullScreen && DisplayModeChanged() != 0) {
    // A full screen left in software mode hands the desktop its mode back and steps aside.
    if (IsSoftwareRender() != 0) {
      RestoreDesktopMode();
      platform::MinimizeTopWindow(window);
    }
    // A display object still holding its mode comes back through the restore handler; without
    // one the screens could not be made again, so the program ends.
    if (DisplayModeChanged() != 0 && DisplayObjectExists() &&
        GraphicsSettings().restoreHandler == nullptr) {
      LogWrite("復元関数が登録されていないため終了します\n");
      // Returning here skips the activation hook, which closePosted would skip anyway.
      PostCloseOnce(window);
      return;
    }
  } else {
    InputReacquire();
  }
  // The hook runs on gaining and on losing activation alike, but never once a close has been
  // posted.
  if (system.closePosted == 0) InputActivationHook();
}

// A display change that the screens cannot follow closes the program.
void DisplayChanged(platform::Window* window, uintptr_t wParam, intptr_t lParam) {
  SystemRecord& system = System();
  // Only a windowed program follows display changes, and not while a mode change is in progress;
  // in every other case the message only marks the display as settled.
  if (system.settings.windowMode == 1 && system.modeChanging == 0) {
    const int bits = static_cast<int>(wParam);
    // WM_DISPLAYCHANGE carries the new colour depth in wParam, the width in the low word of lParam
    // and the height in the high word; masking to 16 bits keeps both unsigned.
    const int width = LowWord(lParam) & 0xFFFF;
    const int height = HighWord(lParam) & 0xFFFF;
    const int screenBits = ScreenColorDepth();
    if (bits != screenBits || width != ScreenWidth() || height != ScreenHeight()) {
      // Example: a 640x480 screen at 16 bits follows a desktop change to 1024x768 at 32 bits, but
      // closes on a change to 800x400 (height below 480), on any change to 24 bits, or on a change
      // to 8 bits.
      const bool cannotFollow = bits == 24 || (bits == 8 && screenBits != 8) ||
                                width < ScreenWidth() || height < ScreenHeight();
      if (cannotFollow) {
        LogWrite(
            "復元関数が登録されていないためか画面が２４ビットカラーに変更されたため終了します\n");
        LogWrite("またはスクリーンが小さすぎるためか色ビット数の違いが大きいためか終了します\n");
        PostCloseOnce(window);
        return;
      }
      // Changes that pass are followed by rebuilding the screen surfaces and taking input back.
      RebuildScreenSurfaces();
      InputReacquire();
    }
  }
  // Set on every display change that does not close the program, including ones ignored in full
  // screen.
  system.displaySettled = 1;
}

void KeyDown(uintptr_t virtualKey) {
  // Keys are dropped rather than held when the text input buffer has no room.
  if (TextInputHasRoom() == 0) return;
  // Only these five keys become codes here; printable keys reach the buffer through WM_CHAR and
  // Character.
  switch (virtualKey) {
    case 0x2E:
      TextInputPut(0x10);
      break;  // Delete
    case 0x25:
      TextInputPut(0x1D);
      break;  // Left
    case 0x27:
      TextInputPut(0x1C);
      break;  // Right
    case 0x26:
      TextInputPut(0x1E);
      break;  // Up
    case 0x28:
      TextInputPut(0x1F);
      break;  // Down
    default:
      break;
  }
}

void Character(uintptr_t code) {
  // A line feed is stored as a carriage return, so both give the same code.
  if (code == 0x0A) {
    TextInputPut(0x0D);
  } else if (code >= 0x20 || code == 0x08 || code == 0x09 || code == 0x0D || code == 0x10 ||
             code == 0x1B) {
    // Printable codes pass, and of the control codes only backspace, tab, carriage return, 0x10
    // and escape; every other control code is dropped.
    TextInputPut(static_cast<char>(code));
  }
}

}  // namespace

// Most cases do their work and then fall through to the default procedure; only WM_CLOSE,
// WM_IME_SETCONTEXT, the composition messages and the screen-saver and monitor-power commands
// return early.
intptr_t LibraryWindowProcedure(platform::Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
  SystemRecord& system = System();
  switch (message) {
    case platform::WM_ACTIVATE:
      Activate(window, wParam);
      break;
    case platform::WM_ACTIVATEAPP:
      // Only deactivation of the whole application is forwarded, as an Activate with wParam 0;
      // gaining activation arrives through WM_ACTIVATE.
      if (wParam == 0) Activate(window, 0);
      break;
    case platform::WM_CLOSE:
      LogWrite("ウインドウを閉じようとしています\n");
      // The window is destroyed here and 0 returned, so the default procedure never sees WM_CLOSE.
      platform::DestroyTopWindow(window);
      return 0;
    case platform::WM_DESTROY:
      LogWrite("ウインドウが破棄されようとしています\n");
      LogWrite("ソフトを終了する準備が整いました\n");
      platform::PostQuit(0);
      system.quitRequested = 1;
      break;
    case platform::WM_MOVE:
      if (system.settings.windowMode == 1 && system.modeChanging == 0) {
        // The stored client size is kept and only its origin moves: a 640x480 rect moved to (100,
        // 50) becomes {100, 50, 740, 530}.
        const int width = system.clientRect.right - system.clientRect.left;
        const int height = system.clientRect.bottom - system.clientRect.top;
        const int x = LowWord(lParam);
        const int y = HighWord(lParam);
        system.clientRect = {x, y, x + width, y + height};
        FollowClientArea();
      }
      break;
    case platform::WM_SIZE:
      // A maximised window is left as it is; every other size change is fitted again.
      if (wParam != platform::SIZE_MAXIMIZED) FitWindow();
      break;
    case platform::WM_PAINT:
      if (system.settings.windowMode == 1) {
        system.painting = 1;
        // Before initialisation there is no picture to copy, so the client area is filled with 0.
        if (system.initialised == 0) {
          platform::FillWindowRect(window, platform::ClientArea(window), 0);
        } else if (CurrentDrawTarget().target == kBackBuffer) {
          // A repaint copies the picture only while drawing goes to the back buffer.
          PresentByCopy(0);
        }
        system.painting = 0;
      }
      break;
    case platform::WM_SETCURSOR:
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP:
      // While the mouse is hidden, every mouse message hides the cursor again; the loop lowers the
      // show count until it drops below zero, however many times the cursor was shown.
      if (system.mouseShown == 0) {
        platform::SetCursorShape(false);
        while (platform::ShowCursorCount(false) >= 0) {
        }
      }
      break;
    case platform::WM_DISPLAYCHANGE:
      DisplayChanged(window, wParam, lParam);
      break;
    case platform::WM_KEYDOWN:
      KeyDown(wParam);
      break;
    case platform::WM_CHAR:
      Character(wParam);
      break;
    case platform::WM_IME_SETCONTEXT:
      // The input method shows none of its own windows.
      return platform::DefaultWindowProcedure(window, message, wParam, 0);
    case platform::WM_IME_STARTCOMPOSITION:
    case platform::WM_IME_ENDCOMPOSITION:
    case platform::WM_IME_COMPOSITION:
      return 0;
    case platform::WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == platform::SC_SCREENSAVE ||
          (wParam & 0xFFF0) == platform::SC_MONITORPOWER) {
        // Returning 1 without the default procedure keeps the screen saver and monitor power-down
        // from starting.
        return 1;
      }
      break;
    case platform::WM_MOVING:
      // In full screen the window cannot be moved.
      if (system.settings.windowMode == 0 && lParam != 0) {
        // The window's present outer area is written over the rectangle lParam points to, so the
        // drag leaves the window where it is.
        const platform::Area outer = platform::OuterArea(window);
        *reinterpret_cast<Rect*>(lParam) = {outer.left, outer.top, outer.right, outer.bottom};
      }
      break;
    case kInputNoticeFirst:
    case kInputNoticeSecond:
      // The first notice sets entry 0 and the second entry 1; a wParam of exactly 1 passes 1, and
      // any other value passes 0.
      SetInputNotice(message == kInputNoticeFirst ? 0 : 1, wParam == 1 ? 1 : 0);
      break;
    default:
      break;
  }
  // Every case that breaks, including the unhandled ones, ends here.
  return platform::DefaultWindowProcedure(window, message, wParam, lParam);
}

}  // namespace kumo
