// The whole game run on the headless backend by a script, from a directory of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/game_main.h"
#include "game/game_state.h"
#include "kumo/platform/headless/script.h"
#include "kumo/render/display.h"

namespace game {

namespace fs = std::filesystem;

// Runs the game from a directory of its own that sees the media, in software mode or in
// hardware mode, with a script; its shots land in that directory.
class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    char name[] = "/tmp/kumo_game_run_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    fs::create_directory_symlink(fs::path(KUMO_SOURCE_DIR) / "media", dir_ / "media");
    fs::current_path(dir_);
    Game() = GameState{};
  }
  void TearDown() override {
    fs::current_path(saved_);
    // A failed run leaves its frames and its log to be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // The game's exit value. `prepare` may change the game's state before it starts.
  int RunIn(bool software, const std::string& script, void (*prepare)(GameState&) = nullptr) {
    std::string error;
    EXPECT_TRUE(kumo::platform::headless::UseScript(script, &error)) << error;
    if (software) kumo::SetUseSoftwareRender(0);
    Game() = GameState{};
    if (prepare != nullptr) prepare(Game());
    return GameMain("");
  }

  fs::path dir_, saved_;
};

}  // namespace game
