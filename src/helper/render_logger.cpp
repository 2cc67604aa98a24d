/*
 * Writes one log line per scene-space draw call when the RENDERLOGGER environment variable is set,
 * so render problems can be studied afterwards. Whether logging is on is decided lazily at the
 * first LogSceneCopy call and kept for the rest of the run. When on, the log file is opened and
 * truncated once and given a header. Each later call appends the frame number from helper_state,
 * the actor's id and name, and the arguments of the copy along with the renderer's scale.
 */
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "base/game_folder.h"
#include "helper/helper.h"
#include "helper/helper_state.h"

namespace Helper {
namespace {
enum class RenderLoggerState { Undecided = 0, Off = 1, On = 2 };

// Only DecideRenderLogger assigns this, and only while Undecided, so setting the variable after
// the first draw has no effect.
RenderLoggerState render_logger_state = RenderLoggerState::Undecided;
std::ofstream render_log;

// Decided once, at the first scene-space draw of the run.
void DecideRenderLogger() {
  // Only whether the variable is set is checked, never its value.
  if (std::getenv("RENDERLOGGER") == nullptr) {
    render_logger_state = RenderLoggerState::Off;
    return;
  }
  render_logger_state = RenderLoggerState::On;
  // Truncating makes each run start from an empty log rather than appending to the last one.
  render_log.open(GameFolder::kRenderLog, std::ios::out | std::ios::trunc);
  if (!render_log.is_open()) {
    std::cerr << "Error : Failed to open " << GameFolder::kRenderLog << " for writing."
              << std::endl;
  }
  // On a failed open these writes are lost; drawing goes on regardless.
  render_log << "== RENDER LOGGER ==" << std::endl;
  render_log << "Study the following SDL_RenderCopyEx() calls to debug render-related issues."
             << std::endl;
  render_log << "Enable render logger mode on your computer by setting the RENDERLOGGER "
                "environmental variable."
             << std::endl;
  render_log << "frame:actor_id:actor_name" << std::endl;
  render_log << std::endl;
}
}  // namespace

void LogSceneCopy(int actor_id, const std::string& actor_name, SDL_Renderer* renderer,
                  const SDL_FRect& destination, float angle, const SDL_FPoint& center,
                  SDL_RendererFlip flip) {
  if (render_logger_state == RenderLoggerState::Undecided) DecideRenderLogger();
  if (render_logger_state != RenderLoggerState::On) return;

  // The final on-screen size is the destination rect times this scale, so both are logged
  // together.
  float scale_x = 1.0f, scale_y = 1.0f;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  render_log << helper_state.frame_number << ':' << actor_id << ':' << actor_name;
  render_log << " dstrect " << destination.x << ' ' << destination.y << ' ' << destination.w << ' '
             << destination.h;
  render_log << " angle " << angle;
  render_log << " center " << center.x << ' ' << center.y;
  // std::endl flushes each line, so the log is complete up to the last draw even if the run ends
  // abruptly.
  render_log << " flip " << static_cast<int>(flip) << " renderscale " << scale_x << ' '
             << scale_y << std::endl;
}
}  // namespace Helper
