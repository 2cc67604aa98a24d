#include "app/web_export.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/game_pack.h"
#include "app/game_source.h"
#include "base/game_folder.h"
#include "storage/save_folder.h"

#ifndef TROUPE_WEB_INSTALL_DIR
#define TROUPE_WEB_INSTALL_DIR "../share/troupe/web"
#endif
#ifndef TROUPE_WEB_BUILD_DIR
#define TROUPE_WEB_BUILD_DIR "build-web"
#endif

namespace fs = std::filesystem;

namespace {
// The engine's web build: what `make web` writes and `make install` installs.
constexpr const char* kEngineFiles[] = {"troupe.js", "troupe.wasm"};
// The names the page fetches beside itself.
constexpr const char* kPageFile = "index.html";
constexpr const char* kArchiveFile = "game.troupe";
// Where the template takes a name from the engine: JavaScript that reads as
// "none" until the export writes the name, as a string, over it. The replay
// file's only when the game comes with one.
constexpr std::string_view kReplayMark = "/*replay*/null";
constexpr std::string_view kSaveFolderMark = "/*saves*/null";

int Refuse(const std::string& message) {
  std::cerr << "troupe: " << message << std::endl;
  return kExitMisuse;
}

// TROUPE_WEB_BUILD, when set, is the only place. Else: installed, the web build
// lies at a fixed place from the binary (PREFIX/bin/troupe,
// PREFIX/share/troupe/web); a build in the checkout finds the checkout's
// build-web/.
std::vector<fs::path> WebBuildPlaces(const std::string& web_build) {
  if (!web_build.empty()) return {fs::path(web_build)};
  std::vector<fs::path> places;
  const std::string self = RunningExecutable();
  if (!self.empty()) {
    places.push_back((fs::path(self).parent_path() / TROUPE_WEB_INSTALL_DIR).lexically_normal());
  }
  places.push_back(fs::path(TROUPE_WEB_BUILD_DIR));
  return places;
}

std::optional<fs::path> FindWebBuild(const std::vector<fs::path>& places) {
  for (const fs::path& place : places) {
    bool whole = true;
    for (const char* file : kEngineFiles) {
      std::error_code ec;
      whole = whole && fs::is_regular_file(place / file, ec);
    }
    if (whole) return place;
  }
  return std::nullopt;
}

std::string Listed(const std::vector<fs::path>& places) {
  std::string text;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) text += i + 1 == places.size() ? " or " : ", ";
    text += places[i].string();
  }
  return text;
}

// The page, the engine and the replay file beside the archive; the problem, or "".
std::string WritePageAndEngine(const fs::path& engine, const fs::path& replay, const fs::path& out) {
  std::error_code ec;
  for (const char* file : kEngineFiles) {
    fs::copy_file(engine / file, out / file, fs::copy_options::overwrite_existing, ec);
    if (ec) return (out / file).string() + ": " + ec.message();
  }
  const bool with_replay = fs::is_regular_file(replay, ec);
  if (with_replay) {
    fs::copy_file(replay, out / GameFolder::kReplayFile, fs::copy_options::overwrite_existing, ec);
    if (ec) return (out / GameFolder::kReplayFile).string() + ": " + ec.message();
  }
  std::ofstream page(out / kPageFile, std::ios::binary | std::ios::trunc);
  const std::string text = WebPage(with_replay);
  if (!page.write(text.data(), static_cast<std::streamsize>(text.size())) || !page.flush()) {
    return (out / kPageFile).string() + ": cannot write";
  }
  return "";
}
}  // namespace

std::string WebPage(bool with_replay) {
  std::string page(WebPageTemplate());
  const auto write_over = [&page](std::string_view mark, const char* name) {
    const size_t at = page.find(mark);
    if (at != std::string::npos) page.replace(at, mark.size(), std::string("\"") + name + "\"");
  };
  write_over(kSaveFolderMark, kBrowserSaveRoot);
  if (with_replay) write_over(kReplayMark, GameFolder::kReplayFile);
  return page;
}

int ExportWebGame(const std::string& game_dir, const std::string& output_dir,
                  const std::string& web_build) {
  const std::vector<fs::path> places = WebBuildPlaces(web_build);
  const std::optional<fs::path> engine = FindWebBuild(places);
  if (!engine) {
    std::cerr << "troupe: cannot find the engine's web build (troupe.js and troupe.wasm) in "
              << Listed(places) << ": build it with make web" << std::endl;
    return kExitToolFailed;
  }
  const fs::path out(output_dir);
  std::error_code ec;
  const bool made = fs::create_directories(out, ec);
  if (ec) return Refuse("cannot write " + output_dir + ": " + ec.message());
  size_t file_count = 0;
  const int exit_code = WriteGameArchive(game_dir, (out / kArchiveFile).string(), file_count);
  if (exit_code != 0) {
    if (made) fs::remove(out, ec);  // a refused game leaves no folder behind
    return exit_code;
  }
  const std::string problem =
      WritePageAndEngine(*engine, fs::path(game_dir) / GameFolder::kReplayFile, out);
  if (!problem.empty()) return Refuse("cannot write " + problem);
  std::cout << "exported " << file_count << " files into " << output_dir << std::endl;
  return 0;
}
