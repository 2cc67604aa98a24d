#pragma once
// The layout of a game folder: every name the engine reads there or writes
// there, relative to the game folder (a run's working directory). Code that
// opens, lists or names one of these files builds the name from here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameFolder {

// The folder that makes a folder a game.
inline constexpr const char* kResources = "resources/";

// Read once at start-up; only game.config must exist.
inline constexpr const char* kGameConfig = "resources/game.config";
inline constexpr const char* kRenderingConfig = "resources/rendering.config";
// Optional: game controller mappings added to SDL's own, outside harness mode.
inline constexpr const char* kControllerMappings = "resources/gamecontrollerdb.txt";

// A kind of resource a game names: the files of one folder, each named by its
// file's stem.
struct ResourceFolder {
  const char* folder;
  const char* extension;  // of the file a name stands for; "": every file of the folder
};
inline constexpr ResourceFolder kComponentTypes{"resources/component_types", ""};
inline constexpr ResourceFolder kActorTemplates{"resources/actor_templates", ""};
inline constexpr ResourceFolder kScenes{"resources/scenes", ".scene"};
inline constexpr ResourceFolder kImages{"resources/images", ".png"};
// An image's sprite sheet description: NAME.json beside NAME.png.
inline constexpr ResourceFolder kSheetDescriptions{kImages.folder, ".json"};
inline constexpr ResourceFolder kFonts{"resources/fonts", ".ttf"};
inline constexpr ResourceFolder kAudio{"resources/audio", ""};
// Maps from the Tiled editor: a name stands for the first of these files that
// exists (Tiled's JSON, JSON under its plain extension, then TMX).
inline constexpr ResourceFolder kMapForms[] = {
    {"resources/maps", ".tmj"}, {"resources/maps", ".json"}, {"resources/maps", ".tmx"}};

// The file `name` stands for: folder + "/" + name + extension.
std::string ResourcePath(const ResourceFolder& kind, std::string_view name);
// The same path written into `path` (reusing its storage, so a lookup every
// frame allocates nothing) with each run of '/' written once, as the game's
// files read it: the names "big", "/big" and "//big" stand for one file, and
// so give one path. Caches are keyed by it.
void NormalResourcePath(const ResourceFolder& kind, std::string_view name, std::string& path);
// The names the folder offers (FileStemsIn), for "did you mean" notes.
std::vector<std::string> ResourceNames(const ResourceFolder& kind);

// Beside resources/, for testing a game: the recorded input a run replays, the
// folder harness mode saves frames into, the render log (RENDERLOGGER) and the
// golden frames of `troupe --check`.
inline constexpr const char* kReplayFile = "sdl_user_input.txt";
inline constexpr const char* kFramesFolder = "frames";
inline constexpr const char* kRenderLog = "render_logger.txt";
inline constexpr const char* kGoldenFolder = "golden";
// Where harness runs keep the game's saves (Storage), so they stay repeatable.
inline constexpr const char* kHarnessSavesFolder = "saves";

// A game folder packed into one file (troupe --pack) is NAME + this.
inline constexpr const char* kArchiveExtension = ".troupe";

// Frame files: "frame_" + the frame number in at least five digits + a suffix,
// ".bmp" as harness mode captures them, ".png" as golden frames are kept.
inline constexpr const char* kCapturedFrameSuffix = ".bmp";
inline constexpr const char* kGoldenFrameSuffix = ".png";
// Writes the file name of `frame` into `out` (at most `size` bytes with the
// terminating zero) without allocating; returns what snprintf returns.
int FormatFrameFileName(char* out, size_t size, int32_t frame, const char* suffix);
std::string FrameFileName(int32_t frame, const char* suffix);
// The frame number of a file name written exactly as FrameFileName writes it
// with `suffix`; nothing for any other name.
std::optional<int32_t> FrameOfFileName(std::string_view name, const char* suffix);

}  // namespace GameFolder
