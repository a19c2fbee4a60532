/*
 * Checks the library's whole start-up and shut-down against the exact log it writes on the
 * headless machine. Each expected log is built by joining fixed blocks in the order the library
 * must write them: system report, window, input, sound, display start, and end. The display and
 * end blocks vary with the screen kind. Further tests cover starting again after ending, a second
 * start-up while running, changing window mode before and after start-up, and a second copy
 * refused while a forked child holds the window class.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kumo/core/system_record.h"
#include "kumo/platform/display_modes.h"
#include "kumo/platform/system_info.h"
#include "kumo/platform/window.h"
#include "kumo/render/display.h"
#include "tests/runtime/library_fixture.h"

namespace {

using kumo::System;
namespace platform = kumo::platform;

using Lines = std::vector<std::string>;

// Keeps each part's lines in the order given, so the order of parts in a test is the order the log
// must show them.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What the headless machine reports, the same on every run.
const Lines kSystemLines = {
    "システムの情報を出力します",
    "\tＫｕｍｏライブラリ Ver2.24b",
    "\tＯＳ  Kumo headless ( Build 1  )",
    "\tＣＰＵ動作速度：大体3.00GHz",
    "\tＭＭＸ命令を使用します",
    "\tＣＰＵベンダ：KumoHeadless",
    "\tＣＰＵ名：Kumo headless processor",
    "ＣＯＭの初期化... 成功しました",
    "メモリ総量:1024.00MB  空きメモリ領域:512.00MB ",
    "タイマーの精度を検査します",
    "精度結果 更新回数 マルチメディアタイマー：0  パフォーマンスカウンター：60",
    " パフォーマンスカウンターを使用します タイマー分解能 : 10000.000000 KHz ",
    " ソフトの二重起動検査... 二重起動はされていませんでした",
    "ウインドウクラスを登録します... 登録に成功しました",
};

// The input block is the same for the window, full-screen and software runs in this file.
const Lines kInputLines = {
    "DirectInput関係初期化処理",
    "\tDirectInput7 の取得中... 成功",
    "\t\t引き続き初期化処理... 初期化成功",
    "\tジョイパッドの初期化... ",
    "\tジョイパッドの初期化は正常に終了しました",
    "\tマウスデバイスの初期化... 初期化成功",
    "\tキーボードデバイスの初期化... 初期化成功",
    "DirectInput 関連の初期化は正常に終了しました",
};

const Lines kSoundLines = {
    "DirectSound の初期化を行います",
    "DirectSound インターフェースの取得を行います....  成功",
    "引き続きインターフェースの初期化処理...  成功",
    "\tDirectSound デバイスを列挙します",
    "\t\tモジュール名:       headless  ドライバ記述:the headless backend's mix in virtual time ",
    "\t最大サンプリングレート:100.00KHz 最小サンプリングレート:0.10KHz "
    "総サウンドメモリ領域:0.00KB 空きサウンドメモリ領域:0.00KB ",
    "\t利用可能サンプリング精度",
    "\t プライマリ １６bit = OK  ８bit = OK  セカンダリ １６bit = OK  ８bit = OK ",
    "\t利用可能チャンネル",
    "\t プライマリ MONO = OK  STEREO = OK  セカンダリ MONO = OK  STEREO = OK ",
    "DirectSound の初期化は正常に終了しました",
};

// Software is always started in a window here, so it also stands for window mode where a check
// depends on the screen kind.
enum class Screens { Window, FullScreen, Software };

// What the display logs as it comes up: in a window on the 1920 x 1080 x 32 desktop, in full
// screen at 640 x 480 x 16, or in software mode in a window.
Lines DisplayStartLines(Screens screens) {
  // Software mode skips the colour-mask report, the blit timing and the frame measurement, and its
  // screens are memory images.
  const bool software = screens == Screens::Software;
  Lines lines = {
      "DirectDraw 関連の初期化を行います",
      "\tDirectDraw オブジェクトの取得を行います....  成功",
      "\t引き続き初期化処理... 初期化に成功しました",
      "\tビデオカードの情報",
      "\t画面モード変更処理を開始します",
      "\t\t画面モードの変更処理を開始します 640 x 480  16 bit ",
      screens == Screens::FullScreen ? "\t\t画面解像度を変更します... 成功しました"
                                     : "\t\tウインドウモードにします",
      "\t\t画面モードの変更は正常に終了しました ",
  };
  // The masks follow the screen's depth: the window takes the desktop's 32 bits, full screen runs
  // at 16.
  if (!software) {
    lines.push_back("\t\tカラー情報");
    lines.push_back(screens == Screens::Window
                        ? "\t\t\tA:00000000  B:00ff0000  G:0000ff00  B:000000ff"
                        : "\t\t\tA:00000000  B:0000f800  G:000007e0  B:0000001f");
  }
  const Lines surfaces = {
      "\t\t出力画面用の DirectDrawSurface を作成します",
      "\t\t\t各スクリーンメモリの配置位置",
      software ? "\t\t\tPrimaryBuffer : SYSTEMMEMORY( MEMIMG ) "
               : "\t\t\tPrimaryBuffer : SYSTEMMEMORY  ",
      software ? "\t\t\tBaskBuffer : SYSTEMMEMORY( MEMIMG ) " : "\t\t\tBaskBuffer : SYSTEMMEMORY  ",
      "\t\tグラフィック管理系の初期化を行います",
      "\t\t\t３Ｄグラフィック描画機能は使用しません",
      "\t\t\tフォントの初期化を行います",
      "\t\t\tフォントの初期化は正常に終了しました",
      "\t\tグラフィック管理系の初期化は正常に終了しました",
  };
  lines.insert(lines.end(), surfaces.begin(), surfaces.end());
  if (!software) {
    lines.push_back("\t\tサーフェス間転送には BltFast を使用します");
    lines.push_back("\t\tBitBlt:-1μs   BltFast:1μs");
    // The scan-line count is the height of the mode shown: the 1080-line desktop for a window, 480
    // for full screen.
    lines.push_back(screens == Screens::Window ? "\t\tスキャンラインの数:1080"
                                               : "\t\tスキャンラインの数:480");
    // 60 Hz frames on a millisecond clock: 17, 17 and 16 ms.
    for (int i = 0; i < 20; ++i) {
      // Room for the longest line, "\t\t\tTri19:17 msec", and its terminator.
      char trial[32];
      // For example, i = 0 and 1 give 17 ms and i = 2 gives 16, so every three frames total 50 ms.
      // That matches the 50 ms point the fixture aligns the virtual clock to, so all twenty trials
      // come out the same on every run.
      std::snprintf(trial, sizeof trial, "\t\t\tTri%02d:%d msec", i, i % 3 == 2 ? 16 : 17);
      lines.push_back(trial);
    }
    lines.push_back("\t\t１フレーム当たりの時間は 17 msecです");
  }
  const Lines end = {
      "\t画面モード変更処理は正常に終了しました",
      "\tオーバーレイサーフェスは使用しません",
      "DirectDraw 関連の初期化は正常に終了しました",
      "文字コードバッファの初期化を行います... 完了しました",
  };
  lines.insert(lines.end(), end.begin(), end.end());
  return lines;
}

// The block ends with an allocation dump of zero bytes and zero blocks, framed by blank lines.
// This is the log's last content.
Lines EndLines(Screens screens) {
  Lines lines = {
      "DirectDraw 関連の終了処理をおこないます",
      "\tフォントの初期化を行います",
      "\tフォントの初期化は正常に終了しました",
      "\tグラフィック管理系の終了処理は正常に終了しました",
  };
  // Only modes with device surfaces have a main surface to destroy.
  if (screens != Screens::Software)
    lines.push_back("\tメインサーフェスを破棄をします... 完了しました");
  const Lines rest = {
      "\tＤｉｒｅｃｔＤｒａｗオブジェクトを解放します",
      "\tＤｉｒｅｃｔＤｒａｗオブジェクトを解放しました",
      "\t画面モードを元に戻す処理は正常に終了しました",
      "DirectDraw 関連の終了処理は正常に終了しました",
      "DirectInput 関連の終了処理... 完了",
      "DirectSound の終了処理は正常に終了しました",
      "ウインドウを閉じようとしています",
      "ウインドウが破棄されようとしています",
      "ソフトを終了する準備が整いました",
      "ＣＯＭを終了... 完了",
      "",
      "Alloc memory dump\tTotal size:0(0.000kb)  Alloc num:0",
      "",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// Visible from the start (ChangeWindowMode before start-up), so the window is not re-styled when
// it is fitted.
const Lines kWindowLines = {"ウインドウモード起動用のウインドウを作成します",
                            "ＩＭＥを無効にしました"};

using StartUpTest = LibraryTest;

TEST_F(StartUpTest, WindowModeLogsEveryStepInOrderAndShutsDown) {
  ChangeWindowMode(1);
  ASSERT_EQ(InitLibrary(), 0);
  EXPECT_EQ(System().settings.windowMode, 1);
  const platform::Area client = platform::ClientArea(System().window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  // Centred on the 1920 x 1080 desktop.
  EXPECT_EQ(System().clientRect.left, 640);
  EXPECT_EQ(System().clientRect.top, 300);
  // A window takes the desktop's depth.
  EXPECT_EQ(kumo::ScreenColorDepth(), 32);
  EXPECT_EQ(EndLibrary(), 0);
  // The whole log, not a subset, is compared, so an extra, missing or reordered line fails the
  // test.
  EXPECT_EQ(LogLines(), Concat({kSystemLines, kWindowLines, kInputLines, kSoundLines,
                                DisplayStartLines(Screens::Window), EndLines(Screens::Window)}));
  // Ending the library clears the window handle.
  EXPECT_EQ(System().window, nullptr);
}

// Without ChangeWindowMode the library starts full screen, hides the cursor and sets the 640 x 480
// x 16 mode.
TEST_F(StartUpTest, FullScreenLogsItsOwnWindowLines) {
  ASSERT_EQ(InitLibrary(), 0);
  EXPECT_EQ(System().settings.windowMode, 0);
  EXPECT_EQ(System().mouseShown, 0);
  EXPECT_EQ(platform::CurrentDisplayMode(), (platform::DisplayMode{640, 480, 16, 60}));
  EXPECT_EQ(EndLibrary(), 0);
  // Ending restores the desktop's own mode.
  EXPECT_EQ(platform::CurrentDisplayMode(), platform::DesktopDisplayMode());
  EXPECT_EQ(LogLines(), Concat({kSystemLines,
                                {"フルスクリーンモード用のウインドウを作成します",
                                 "カーソルを不可視にしました", "ＩＭＥを無効にしました"},
                                kInputLines,
                                kSoundLines,
                                DisplayStartLines(Screens::FullScreen),
                                EndLines(Screens::FullScreen)}));
}

// Requesting software rendering before start-up gives memory screen images and the software
// variants of the display and end blocks.
TEST_F(StartUpTest, SoftwareModeMakesNoSurfacesAndMeasuresNoFrames) {
  ChangeWindowMode(1);
  kumo::SetUseSoftwareRender(0);
  ASSERT_EQ(InitLibrary(), 0);
  EXPECT_EQ(kumo::IsSoftwareRender(), 1);
  EXPECT_NE(kumo::ScreenImage(-2), nullptr);
  EXPECT_EQ(EndLibrary(), 0);
  EXPECT_EQ(LogLines(),
            Concat({kSystemLines, kWindowLines, kInputLines, kSoundLines,
                    DisplayStartLines(Screens::Software), EndLines(Screens::Software)}));
}

// A full end must leave nothing that blocks a new start-up, and the new run's message pump reports
// no error.
TEST_F(StartUpTest, EndLibraryThenInitLibraryStartsAgain) {
  ASSERT_EQ(InitLibrary(), 0);
  ASSERT_EQ(EndLibrary(), 0);
  ASSERT_EQ(InitLibrary(), 0);
  EXPECT_NE(System().window, nullptr);
  EXPECT_EQ(System().initialised, 1);
  EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(StartUpTest, ASecondStartUpWhileRunningChangesNothing) {
  ASSERT_EQ(InitLibrary(), 0);
  platform::Window* window = System().window;
  // The refused call returns -1 and keeps the existing window.
  EXPECT_EQ(InitLibrary(), -1);
  EXPECT_EQ(System().window, window);
  EXPECT_EQ(LogLines()[0], "システムの情報を出力します");  // the log was not started anew
}

TEST_F(StartUpTest, ChangeWindowModeBeforeStartUpOnlySetsTheFlag) {
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(System().settings.windowMode, 1);
  EXPECT_EQ(System().window, nullptr);
}

// Switching a running window to full screen re-styles the same window and changes the mode without
// a new start-up.
TEST_F(StartUpTest, ChangeWindowModeAfterStartUpRestylesTheWindow) {
  ChangeWindowMode(1);
  ASSERT_EQ(InitLibrary(), 0);
  const size_t before = LogLines().size();
  EXPECT_EQ(ChangeWindowMode(0), 0);
  EXPECT_EQ(System().settings.windowMode, 0);
  EXPECT_EQ(System().mouseShown, 0);
  const platform::Area outer = platform::OuterArea(System().window);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.right, 640);
  // The desktop's depth stays with the screen into full screen.
  EXPECT_EQ(platform::CurrentDisplayMode(), (platform::DisplayMode{640, 480, 32, 60}));
  const Lines lines = LogLines();
  // The four lines written first after the switch, taken from the line count saved before it.
  EXPECT_EQ(Lines(lines.begin() + static_cast<long>(before),
                  lines.begin() + static_cast<long>(before) + 4),
            (Lines{"ChangeWindowMode実行 ", "ウインドウモードフラグが倒されました",
                   "ウインドウスタイルをフルスクリーンモード用に変更します... 完了",
                   "画面モード変更処理を開始します"}));
  EXPECT_EQ(lines.back(), "画面モード変更処理は正常に終了しました");
  EXPECT_EQ(ChangeWindowMode(0), 0);  // already so: only logged
}

// Another process holds the window class: start-up is refused and undone, and the process that
// holds it is untouched.
TEST_F(StartUpTest, ASecondCopyIsRefusedAndStartUpUndone) {
  // The pipe makes the parent wait until the child has tried to claim the class, so the start-up
  // below cannot run before the claim.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    // The child sends one byte with the claim's result, then sleeps in pause() holding the class
    // until signalled. _exit skips the exit handlers and buffered output it inherited from the
    // test process.
    const char held = platform::ClaimWindowClass("D123987X") ? 1 : 0;
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 0;
  // The claim counts only if a byte arrived and it reports success. An early end of the child
  // reads as failure.
  const bool claimed = read(ready[0], &held, 1) == 1 && held == 1;
  if (!claimed) {
    // Someone else holds the class: end the child, which would otherwise outlive the test.
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    FAIL() << "the window class is held by another process";
  }

  // Start-up finds the class held, returns -1 and undoes what it had set up: no window, COM
  // released, not left mid-start.
  EXPECT_EQ(InitLibrary(), -1);
  EXPECT_EQ(System().window, nullptr);
  EXPECT_EQ(System().comReady, 0);
  EXPECT_EQ(System().initialising, 0);
  const Lines lines = LogLines();
  // The first twelve system lines come before the double-start check. From index 12 the check's
  // result replaces the usual one and shut-down follows at once.
  EXPECT_EQ(Lines(lines.begin() + 12, lines.end()),
            (Lines{" ソフトの二重起動検査... 二重起動されています、ソフトを終了します",
                   "ＣＯＭを終了... 完了", "",
                   "Alloc memory dump\tTotal size:0(0.000kb)  Alloc num:0", ""}));

  // The first copy goes on; once it has gone, start-up works again.
  int status = 0;
  // WNOHANG returns 0 while the child still runs, showing the refused start-up did not end it.
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
  kill(first, SIGTERM);
  waitpid(first, &status, 0);
  close(ready[0]);
  close(ready[1]);
  // With the child gone the class is free again, so start-up succeeds.
  EXPECT_EQ(InitLibrary(), 0);
}

}  // namespace
