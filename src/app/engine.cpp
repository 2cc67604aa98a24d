#include "app/engine.h"
#include "app/browser_loop.h"
#include "app/debug_overlay.h"
#include "app/hot_reload.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "api/api.h"
#include "app/game_config.h"
#include "audio/audio.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/process_exit.h"
#include "base/profiler.h"
#include "helper/helper.h"
#include "helper/replay_file.h"
#include "input/input.h"
#include "particles/particle_system.h"
#include "physics/physics_world.h"
#include "render/camera.h"
#include "render/draw_passes.h"
#include "render/image_cache.h"
#include "render/text_draw.h"
#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scene/templates.h"
#include "scripting/event_bus.h"
#include "scripting/scripting.h"
#include "storage/save_folder.h"

namespace {
// The folder holds a game: resources/ and its game.config.
void RequireGameFolder() {
  if (!GameFileExists(GameFolder::kResources)) {
    ExitWithMessage(std::string("error: ") + GameFolder::kResources + " missing");
  }
  if (!GameFileExists(GameFolder::kGameConfig)) {
    ExitWithMessage(std::string("error: ") + GameFolder::kGameConfig + " missing");
  }
}

// The window and the renderer every pass draws with. Neither failing is fatal
// here: the first presentation then stops the run.
std::shared_ptr<Renderer> OpenWindow(const std::string& title, const RenderingConfig& config) {
  auto opened = std::make_shared<Renderer>();
  ResetCamera();
  const bool harness = HarnessMode();
  const int position = harness ? 0 : SDL_WINDOWPOS_CENTERED;
  opened->window =
      SDL_CreateWindow(title.c_str(), position, position, config.width, config.height, 0);
  if (opened->window == nullptr) {
    std::cerr << "Failed to create window : " << SDL_GetError() << std::endl;
  }
  Uint32 renderer_flags = SDL_RENDERER_ACCELERATED;
  if (!harness) renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* created = SDL_CreateRenderer(opened->window, -1, renderer_flags);
  if (created == nullptr) {
    std::cerr << "Failed to create renderer : " << SDL_GetError() << std::endl;
  }
  SetSdlRenderer(created);
  SDL_SetRenderDrawBlendMode(created, SDL_BLENDMODE_BLEND);
  opened->clear_color = config.clear_color;
  return opened;
}

// Every service a scene needs, component types included.
void StartServices() {
  // The font library starts before any component file runs: text drawn while
  // the types load opens its font as text drawn later does.
  TTF_Init();
  InitializeScripting(&RegisterScriptingApi);
  IMG_Init(IMG_INIT_PNG);
  LoadTemplates();
  Audio::Init();
  Input::Init();
  // In harness mode the only controllers are those the replay attaches.
  if (!HarnessMode()) Input::StartControllerDevices(GameFolder::kControllerMappings);
}

void LoadInitialScene(const GameConfig& config) {
  if (!config.initial_scene_problem.empty()) ExitWithMessage(config.initial_scene_problem);
  LoadScene(config.initial_scene);
}
}  // namespace

bool Engine::RunFrame() {
  // Files changed under resources/ since the last frame, before any script runs.
  ApplyResourceChanges();
  // Events, the actor passes and the input roll-over.
  Update();
  // Subscriptions made during the passes take effect before physics can publish.
  ApplyPendingSubscriptions();
  // Fixed 1/60 s step; collision callbacks run inside it.
  Profiled(FrameStep::kPhysics, StepPhysicsWorld);
  SDL_SetRenderDrawColor(SdlRenderer(), renderer->clear_color.r, renderer->clear_color.g,
                         renderer->clear_color.b, 255);
  SDL_RenderClear(SdlRenderer());
  // The overlay counts the requests before the passes empty their queues.
  CountFrameDrawRequests();
  // Scene images, UI images, text, pixels: each later pass draws on top.
  Profiled(FrameStep::kSceneImages, DrawSceneImages);
  Profiled(FrameStep::kUIImages, DrawUIImages);
  Profiled(FrameStep::kText, DrawText);
  Profiled(FrameStep::kPixels, DrawPixels);
  // With the debug overlay on (--debug, TROUPE_DEBUG=1, the backquote key), over
  // everything the game drew; without it the frame is the game's alone.
  DrawFrameDebugOverlay();
  // Shows or captures the frame; the frame number advances here.
  Profiled(FrameStep::kPresent, [] { Helper::SDL_RenderPresent(SdlRenderer()); });
  // Images and fonts past their budgets go now, when no draw request holds one.
  TrimImageCache();
  TrimFontCache();
  // A scene change waits until the frame that asked for it has been presented.
  LoadPendingScene();
  // The profiler's frame ends after everything the frame did (TROUPE_PROFILE).
  EndProfiledFrame();
  EndDebugOverlayFrame();
  return running;
}

void Engine::Initialize() {
  // Whatever ends the run from here on lets go of the actors first.
  SetExitRelease(&ReleaseActorRegistry);
  InstallActorHooks();
  SDL_Init(SDL_INIT_VIDEO);
  RequireGameFolder();
  const StartupConfig config = ReadStartupConfig();
  ConfigureSaveFolder(HarnessMode(), config.game.game_id);
  renderer = OpenWindow(config.game.title, config.rendering);
  SetTextSmoothing(config.rendering.text_smoothing);
  StartServices();
  LoadInitialScene(config.game);
  // Last, so that the first profiled frame starts with the first frame.
  InitProfiler();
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
    // The game sees the backquote key too; the overlay only listens.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        Helper::EventScancode(event) == SDL_SCANCODE_GRAVE) {
      ToggleDebugOverlay();
    }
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

namespace {
// A script failure outside any script (while a scene or template is built):
// report it and leave in order rather than abort.
[[noreturn]] void ExitAfterUncaught(const std::exception& error) {
  ExitWithMessage(std::string("error: ") + error.what() + "\n");
}
}  // namespace

#ifndef __EMSCRIPTEN__
void RunGameAndExit() {
  try {
    Engine engine;
    engine.Initialize();
    while (engine.RunFrame()) {
    }
  } catch (const std::exception& error) {
    ExitAfterUncaught(error);
  }  // window and renderer go with the engine; the actors go in ExitProcess
  ExitProcess();
}
#else
namespace {
// Outlives the call that starts it: the browser runs the frames afterwards.
Engine* browser_engine = nullptr;

void RunBrowserFrame() {
  try {
    if (browser_engine->RunFrame()) return;
  } catch (const std::exception& error) {
    ExitAfterUncaught(error);
  }
  delete browser_engine;  // as natively, window and renderer before the actors
  ExitProcess();
}
}  // namespace

void RunGameAndExit() {
  try {
    browser_engine = new Engine;
    browser_engine->Initialize();
  } catch (const std::exception& error) {
    ExitAfterUncaught(error);
  }
  RunFramesInBrowser(&RunBrowserFrame);
}
#endif
