/*
 * Entry point that parses the command line and environment, then sends each action to its tool.
 * Help, version, misuse, pack, fuse, web and lint all end the process right in the switch. Check
 * and Run first open the game source, and Check then exits with the golden check's code. Run
 * resolves the recording and save paths against the starting folder, enters the game folder, sets
 * up recording, harness mode, the random seed, hot reload and the debug overlay, then hands over
 * to RunGameAndExit.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/debug_overlay.h"
#include "app/engine.h"
#include "app/game_lint.h"
#include "app/game_pack.h"
#include "app/game_source.h"
#include "app/golden_check.h"
#include "app/hot_reload.h"
#include "app/web_export.h"
#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/process_exit.h"
#include "helper/helper.h"
#include "scripting/script_errors.h"
#include "scripting/scripting.h"
#include "storage/save_folder.h"

namespace {
// This is for a malformed command line itself, so the usage text follows the problem.
[[noreturn]] void Refuse(const std::string& problem) {
  std::cerr << "troupe: " << problem << "\n\n" << UsageText();
  ExitProcess(kExitMisuse);
}

// A problem with what the command line names (a folder, a file): one line, no usage.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "troupe: " << message << std::endl;
  ExitProcess(kExitMisuse);
}
}  // namespace

int main(int argc, char** argv) {
  CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  ReadEnvironment(command);
  // Every action except Check and Run ends the process here, with the exit code its tool returns.
  switch (command.action) {
    case CommandLine::Action::Help:
      std::cout << UsageText();
      ExitProcess();
    case CommandLine::Action::Version:
      std::cout << VersionText();
      ExitProcess();
    case CommandLine::Action::Misuse:
      Refuse(command.problem);
    case CommandLine::Action::Pack:
      ExitProcess(PackGame(command.game_dir, command.output));
    case CommandLine::Action::Fuse:
      ExitProcess(FuseGame(command.game_dir, command.output));
    case CommandLine::Action::Web:
      ExitProcess(ExportWebGame(command.game_dir, command.output, command.web_build));
    case CommandLine::Action::Lint:
      ExitProcess(LintGame(command.game_dir));
    case CommandLine::Action::Check:
    case CommandLine::Action::Run:
      break;
  }
  // The source is opened before the Check branch, so the check and a normal run use it alike.
  OpenGameSource(command);
  if (command.action == CommandLine::Action::Check) ExitProcess(RunGoldenCheck(command));

  // The recording is named from where troupe was started, before entering the game folder.
  std::filesystem::path record_path;
  if (!command.record_path.empty()) {
    std::error_code ec;
    // This must happen before the chdir below; started in /tmp, "out.rec" becomes /tmp/out.rec,
    // not a file in the game folder.
    record_path = std::filesystem::absolute(command.record_path, ec);
    if (ec) Fail("cannot write the recording " + command.record_path + ": " + ec.message());
  }
  // So is the save folder.
  if (!command.save_dir.empty()) {
    std::error_code ec;
    const std::filesystem::path save_dir = std::filesystem::absolute(command.save_dir, ec);
    if (ec) Fail("cannot use the save folder " + command.save_dir + ": " + ec.message());
    SetSaveDirOverride(save_dir.string());
  }
  // With no game folder given, the run stays in the current folder.
  if (!command.game_dir.empty() && chdir(command.game_dir.c_str()) != 0) {
    Fail("cannot enter the game folder " + command.game_dir + ": " + std::strerror(errno));
  }
  std::string error;
  // This gets the absolute path to write, plus the name as given on the command line.
  if (!record_path.empty() &&
      !Helper::StartRecording(record_path.string(), command.record_path, error)) {
    Fail("cannot write the recording " + command.record_path + ": " + error);
  }
  SetHarnessMode(command.harness);
  SetQuietRepeats(command.quiet_repeats);
  std::error_code ec;
  // It runs after the chdir, so the relative replay file name is looked up in the game folder; a
  // stat error counts as no replay.
  const bool replaying = std::filesystem::exists(GameFolder::kReplayFile, ec);
  // When no seed is chosen, SetRandomSeed is not called.
  if (auto seed = ChooseRandomSeed(command, command.harness, replaying)) SetRandomSeed(*seed);
  if (WantsHotReload(command)) StartHotReload();
  if (command.debug) StartDebugOverlay();
  RunGameAndExit();
}
