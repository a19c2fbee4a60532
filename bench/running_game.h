// The game started in a benchmark as its own entry starts it: the library on the headless
// backend in a window, in a temporary directory that sees the media, the media loaded and a
// battle begun.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/game_state.h"
#include "game/media.h"
#include "game/title_result.h"
#include "kumo/kumo.h"
#include "kumo/render/display.h"

namespace kumo::bench {

namespace fs = std::filesystem;

// A temporary working directory with a link to the source tree's media, so that the game's
// "media\..." paths resolve and the library's Log.txt lands out of the way.
class MediaDirectory {
 public:
  MediaDirectory() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "kumo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    fs::create_directory_symlink(fs::path(KUMO_SOURCE_DIR) / "media", path_ / "media");
    fs::current_path(path_);
  }
  ~MediaDirectory() {
    if (path_.empty()) return;
    fs::current_path(previous_);
    fs::remove_all(path_);  // removes the link, not the media it points to
  }
  bool Ready() const { return !path_.empty(); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

// The library started as the game starts it, windowed, with the media loaded and a battle
// begun; ended again when it goes.
class RunningGame {
 public:
  explicit RunningGame(bool software) {
    if (!directory_.Ready()) {
      error_ = "no temporary directory";
      return;
    }
    // The window-class claim is kept in the runtime directory; a private one keeps a game or
    // test running elsewhere on the machine from refusing this start.
    setenv("XDG_RUNTIME_DIR", directory_.Path().c_str(), 1);
    if (software) kumo::SetUseSoftwareRender(0);
    ChangeWindowMode(1);
    if (InitLibrary() == -1) {
      error_ = "InitLibrary failed";
      return;
    }
    started_ = true;
    if (kumo::IsSoftwareRender() != (software ? 1 : 0)) {
      // Software mode, once chosen, holds for the rest of the process.
      error_ = "the library did not start in the mode asked for";
      return;
    }
    game::Game() = game::GameState{};
    SetDrawTarget(-2);
    if (game::LoadMedia() == -1) {
      error_ = "LoadMedia failed";
      return;
    }
    game::StartBattle();
  }
  ~RunningGame() {
    if (started_) EndLibrary();
  }
  // Why the game could not be started, or none.
  const char* Error() const { return error_; }

 private:
  MediaDirectory directory_;
  bool started_ = false;
  const char* error_ = nullptr;
};

}  // namespace kumo::bench
