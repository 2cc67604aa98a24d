#include "app/engine.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "api/api.h"
#include "audio/audio.h"
#include "base/harness_mode.h"
#include "base/json_file.h"
#include "base/numbers.h"
#include "base/process_exit.h"
#include "helper/copy_clip.h"
#include "base/profiler.h"
#include "helper/helper.h"
#include "helper/replay_file.h"
#include "input/input.h"
#include "particles/particle_system.h"
#include "physics/physics_world.h"
#include "render/camera.h"
#include "render/image_draw.h"
#include "render/image_pixels.h"
#include "render/text_draw.h"
#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scene/templates.h"
#include "scripting/event_bus.h"
#include "scripting/scripting.h"

namespace {
constexpr const char* kGameConfigPath = "resources/game.config";
constexpr const char* kRenderingConfigPath = "resources/rendering.config";
constexpr const char* kControllerMappingsPath = "resources/gamecontrollerdb.txt";

void ReadOptionalInt(const rapidjson::Document& doc, const char* key, int& value) {
  if (doc.IsObject() && doc.HasMember(key)) value = JsonInt(doc[key], key, kRenderingConfigPath);
}
}  // namespace

void Engine::Run() {
  if (Initialize()) ExitProcess();
  while (running) {
    // Events, the actor passes and the input roll-over.
    Update();
    // Subscriptions made during the passes take effect before physics can publish.
    ApplyPendingSubscriptions();
    // Fixed 1/60 s step; collision callbacks run inside it.
    Profiled(FrameStep::kPhysics, StepPhysicsWorld);
    SDL_SetRenderDrawColor(SdlRenderer(), renderer->clear_color.r, renderer->clear_color.g,
                           renderer->clear_color.b, 255);
    SDL_RenderClear(SdlRenderer());
    // Scene images, UI images, text, pixels: each later pass draws on top.
    Profiled(FrameStep::kSceneImages, DrawSceneImages);
    Profiled(FrameStep::kUIImages, DrawUIImages);
    Profiled(FrameStep::kText, DrawText);
    Profiled(FrameStep::kPixels, DrawPixels);
    // Shows or captures the frame; the frame number advances here.
    Profiled(FrameStep::kPresent, [] { Helper::SDL_RenderPresent(SdlRenderer()); });
    // A scene change waits until the frame that asked for it has been presented.
    LoadPendingScene();
    // The profiler's frame ends after everything the frame did (TROUPE_PROFILE).
    EndProfiledFrame();
  }
}

bool Engine::Initialize() {
  // Whatever ends the run from here on lets go of the actors first.
  SetExitRelease(&ReleaseActorRegistry);
  InstallActorHooks();
  SDL_Init(SDL_INIT_VIDEO);
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists("resources/", ec)) {
    std::cout << "error: resources/ missing";
    return true;
  }
  if (!fs::exists(kGameConfigPath, ec)) {
    std::cout << "error: resources/game.config missing";
    return true;
  }
  ReadJsonFile(kGameConfigPath, game_config);
  if (!game_config.IsObject()) {
    ExitWithMessage(std::string("error: ") + kGameConfigPath + " must hold an object\n");
  }

  int width = 640;
  int height = 360;
  int clear_r = 255, clear_g = 255, clear_b = 255;
  if (fs::exists(kRenderingConfigPath, ec)) {
    rapidjson::Document rendering_config;
    ReadJsonFile(kRenderingConfigPath, rendering_config);
    if (!rendering_config.IsObject()) {
      ExitWithMessage(std::string("error: ") + kRenderingConfigPath + " must hold an object\n");
    }
    ReadOptionalInt(rendering_config, "x_resolution", width);
    ReadOptionalInt(rendering_config, "y_resolution", height);
    ReadOptionalInt(rendering_config, "clear_color_r", clear_r);
    ReadOptionalInt(rendering_config, "clear_color_g", clear_g);
    ReadOptionalInt(rendering_config, "clear_color_b", clear_b);
  }

  std::string title;
  if (game_config.HasMember("game_title")) {
    title = JsonString(game_config["game_title"], "game_title", kGameConfigPath);
  }

  auto new_renderer = std::make_shared<Renderer>();
  ResetCamera();

  const bool autograder = HarnessModeRequested();
  const int position = autograder ? 0 : SDL_WINDOWPOS_CENTERED;
  new_renderer->window = SDL_CreateWindow(title.c_str(), position, position, width, height, 0);
  // Not fatal here: the renderer then fails too, and the first presentation stops the run.
  if (new_renderer->window == nullptr) {
    std::cerr << "Failed to create window : " << SDL_GetError() << std::endl;
  }

  Uint32 renderer_flags = SDL_RENDERER_ACCELERATED;
  if (!autograder) renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* created = SDL_CreateRenderer(new_renderer->window, -1, renderer_flags);
  if (created == nullptr) {
    std::cerr << "Failed to create renderer : " << SDL_GetError() << std::endl;
  }
  SetSdlRenderer(created);
  SDL_SetRenderDrawBlendMode(created, SDL_BLENDMODE_BLEND);
  new_renderer->clear_color = SDL_Color{Low8(clear_r), Low8(clear_g), Low8(clear_b), 255};
  renderer = new_renderer;

  // The font library starts before any component file runs: text drawn while
  // the types load opens its font as text drawn later does.
  TTF_Init();
  InitializeScripting(&RegisterScriptingApi);
  IMG_Init(IMG_INIT_PNG);
  Helper::SetTexturePixelSource(&ImageTexturePixels);
  LoadTemplates();
  Audio::Init();
  Input::Init();
  // In harness mode the only controllers are those the replay attaches.
  if (!autograder) Input::StartControllerDevices(kControllerMappingsPath);

  if (!game_config.HasMember("initial_scene")) {
    std::cout << "error: initial_scene unspecified";
    return true;
  }
  LoadScene(JsonString(game_config["initial_scene"], "initial_scene", kGameConfigPath));
  // Last, so that the first profiled frame starts with the first frame.
  InitProfiler();
  return false;
}

void Engine::Update() {
  Profiled(FrameStep::kEvents, [this] { PumpEvents(); });
  MergeNewActors();
  // Three separate sweeps: every actor starts before any actor updates.
  RunActorPasses();
  RemoveDestroyedActors();
  Input::LateUpdate();
}

void Engine::PumpEvents() {
  SDL_Event event;
  while (Helper::SDL_PollEvent(&event) != 0) {
    if (!DispatchEvent(event)) running = false;
  }
}

bool DispatchEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return false;
    // A held key's repeats are the system's, not the player's: no new press.
    case SDL_KEYDOWN:
      if (event.key.repeat == 0) Input::OnKeyDown(Helper::EventScancode(event));
      break;
    case SDL_KEYUP: Input::OnKeyUp(Helper::EventScancode(event)); break;
    case SDL_MOUSEMOTION: Input::OnMouseMotion(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: Input::OnMouseButtonDown(event.button.button); break;
    case SDL_MOUSEBUTTONUP: Input::OnMouseButtonUp(event.button.button); break;
    case SDL_MOUSEWHEEL: Input::OnMouseWheel(event.wheel.preciseY); break;
    case SDL_CONTROLLERDEVICEADDED: Input::OnControllerAttached(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: Input::OnControllerRemoved(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::OnControllerButton(event.cbutton.which, event.cbutton.button,
                                event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      Input::OnControllerAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
      break;
    default: break;
  }
  return true;
}

void RunGameAndExit() {
  try {
    Engine engine;
    engine.Run();
  } catch (const std::exception& error) {
    // A script failure outside any script (while a scene or template is built):
    // report it and leave in order rather than abort.
    ExitWithMessage(std::string("error: ") + error.what() + "\n");
  }  // window and renderer go with the engine; the actors go in ExitProcess
  ExitProcess();
}
