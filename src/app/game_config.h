#pragma once
// The two configuration files of a game, read once at start-up into plain
// values; no JSON document outlives the reading.
#include <string>

#include <SDL2/SDL_pixels.h>

// resources/game.config.
struct GameConfig {
  std::string title;          // "game_title"; empty when absent
  std::string game_id;        // "game_id", else the title made safe: names the save folder
  std::string initial_scene;  // "initial_scene"; required
  // Start-up reports a missing or mistyped "initial_scene" only when it comes
  // to load the scene, after the component types and templates have loaded
  // (and reported their own problems): the message to leave with then, or empty.
  std::string initial_scene_problem;
};

// resources/rendering.config; every key optional, and so is the file.
struct RenderingConfig {
  int width = 640;   // "x_resolution", pixels
  int height = 360;  // "y_resolution", pixels
  // "clear_color_r", "_g", "_b": the low 8 bits of each integer; alpha is always 255.
  SDL_Color clear_color{255, 255, 255, 255};
  // "text_smoothing": anti-aliased text, blended by its alpha; off, text is
  // drawn solid, as it always was.
  bool text_smoothing = false;
};

struct StartupConfig {
  GameConfig game;
  RenderingConfig rendering;
};

// Reads game.config (which must exist), then rendering.config when it exists.
// A file that does not parse, is not an object, or holds a value of the wrong
// type ends the process with its message, in the order: game.config's parse,
// rendering.config, then "game_title".
StartupConfig ReadStartupConfig();
