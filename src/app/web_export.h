#pragma once
// troupe --web: a game folder as a web page, a folder any static file server
// can serve.
#include <string>
#include <string_view>

// Writes to `output_dir` (made if needed): index.html, the engine's web build
// (troupe.js and troupe.wasm, from the folder `web_build`, else from where
// `make install` or `make web` put them for this executable), the game's
// archive as `--pack` writes it, and the game folder's replay file when it has
// one. Returns the exit code; problems go to standard error.
int ExportWebGame(const std::string& game_dir, const std::string& output_dir,
                  const std::string& web_build);

// The page as the export writes it: the template kept in the engine, told
// where the engine keeps saves in a browser and whether the game comes with a
// replay file.
std::string WebPage(bool with_replay);

// The template itself (generated into the build from src/app/web_page.html).
std::string_view WebPageTemplate();
