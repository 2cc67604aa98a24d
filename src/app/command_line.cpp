/*
 * Turns the engine's argument list into a CommandLine, then layers the environment variables on
 * top of it. ParseCommandLine makes one pass that reads options and at most one game folder. A
 * second pass checks how the options combine, and only after that is the action set.
 * ReadEnvironment must run after parsing, because it depends on the chosen action and on any
 * record path already given. ChooseRandomSeed and WantsHotReload make decisions from the merged
 * result, and UsageText and VersionText return fixed text.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#ifndef TROUPE_VERSION
// Without a version from the build, VersionText prints "troupe unknown".
#define TROUPE_VERSION "unknown"
#endif

namespace {
// Returned by UsageText; its options, variables and exit codes are kept in step by hand with
// ParseCommandLine and ReadEnvironment below.
const std::string kUsage =
    "Usage: troupe [GAME_DIR] [--record FILE] [--no-reload] [--debug]\n"
    "       troupe --check [GAME_DIR] [--update [--frames N,N,...]]\n"
    "       troupe --pack GAME_DIR [-o FILE]\n"
    "       troupe --fuse GAME_DIR -o FILE\n"
    "       troupe --web GAME_DIR -o FOLDER\n"
    "       troupe --lint [GAME_DIR]\n"
    "       troupe --help | --version\n"
    "\n"
    "Runs the game in GAME_DIR, or in the current folder when none is given;\n"
    "troupe FILE.troupe runs a packed game.\n"
    "A game folder holds resources/: game.config (with initial_scene), rendering.config,\n"
    "scenes/, actor_templates/, component_types/, images/, fonts/ and audio/.\n"
    "\n"
    "Options:\n"
    "  --record FILE    write the input this run receives to FILE as a replay file\n"
    "  --no-reload      do not reload the files changed under resources/ while the\n"
    "                   game runs\n"
    "  --debug          show the debug overlay: physics shapes, rays, frame times\n"
    "                   and counts (the backquote key shows or hides it while the\n"
    "                   game runs)\n"
    "  --check          run the game headless with its replay file and compare the\n"
    "                   frames kept in GAME_DIR/golden/ (exit 1 when any differ)\n"
    "  --update         with --check: write the golden frames instead of comparing\n"
    "  --frames LIST    with --check --update: the frames to write, e.g. 10,60,120\n"
    "  --pack           write GAME_DIR's resources/ as one archive, NAME.troupe (NAME:\n"
    "                   the folder's name) or -o FILE\n"
    "  --fuse           write a copy of this engine with GAME_DIR's archive inside to\n"
    "                   -o FILE: started, it runs that game\n"
    "  --web            write GAME_DIR as a web page into -o FOLDER: index.html, the\n"
    "                   engine's web build and the game's archive, for any static\n"
    "                   file server\n"
    "  -o FILE          with --pack or --fuse: the file to write; with --web: a folder\n"
    "  --lint           check GAME_DIR's files without running it: unknown names,\n"
    "                   misspelt fields and callbacks, JSON and Lua errors (exit 1\n"
    "                   when there are problems)\n"
    "  --help           print this help and exit\n"
    "  --version        print the name and version and exit\n"
    "\n"
    "Environment:\n"
    "  AUTOGRADER         harness mode: frames saved to frames/, audio logged, no pacing\n"
    "  RENDERLOGGER       log every scene draw call to render_logger.txt\n"
    "  TROUPE_RECORD=FILE as --record (the option wins)\n"
    "  TROUPE_SEED=N      seed math.random with N (harness runs, recordings and replays\n"
    "                     use 0)\n"
    "  TROUPE_PROFILE=1   print the time of each frame step on standard error at exit\n"
    "  TROUPE_SAVE_DIR=DIR keep the game's saves (Storage) in DIR\n"
    "  TROUPE_QUIET_REPEATS=1 print a repeated script error's line once\n"
    "  TROUPE_RELOAD=1    reload changed files in harness mode too\n"
    "  TROUPE_DEBUG=1     as --debug\n"
    "  TROUPE_DISCARD_FRAMES (any value) harness mode: render frames but save none\n"
    "  TROUPE_WEB_BUILD=DIR with --web: take troupe.js and troupe.wasm from DIR\n"
    "  SDL_VIDEODRIVER, SDL_RENDER_DRIVER, SDL_AUDIODRIVER and other SDL_* hints\n"
    "                     e.g. dummy, software, dummy for a run without a screen\n"
    "\n"
    "Exit codes: 0 the game ended (also after an error message) or the check passed,\n"
    "1 the check found differences, --lint found problems or --web found no web build\n"
    "of the engine, 2 a bad option, argument or variable.\n";

// A whole decimal number between `low` and `high`, with nothing before or after it.
bool ParseWhole(const std::string& text, long long low, long long high, long long& value) {
  // The filter rejects forms strtoll would otherwise accept, such as " 12" (leading space) or
  // "0x10"; signs pass here and are checked by strtoll.
  if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos) return false;
  char* end = nullptr;
  // strtoll sets errno only on failure, so a stale ERANGE from an earlier call would otherwise
  // reject a good number.
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // The end check catches input like "12-3", where strtoll stops after 12. ERANGE catches numbers
  // beyond long long, which strtoll clamps.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  // Both bounds are inclusive, and `value` is left untouched on any failure.
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// "10,60,120": frame numbers from 0 up, in any order; kept ascending, once each.
bool ParseFrameList(const std::string& text, std::vector<int32_t>& frames) {
  // Clearing first makes a second --frames replace the earlier list instead of adding to it.
  frames.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // The item runs from `start` to the next comma or the end, so "10,,60" and a trailing "10,"
    // both produce an empty item and fail.
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos
                                                                            : comma - start);
    long long frame = 0;
    // ParseWhole accepts a sign, but here "+5" and even "-0" are refused; the range is 0 to the
    // int32_t maximum.
    if (item.empty() || item[0] == '+' || item[0] == '-' ||
        !ParseWhole(item, 0, std::numeric_limits<int32_t>::max(), frame)) {
      return false;
    }
    frames.push_back(static_cast<int32_t>(frame));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // For example, "120,10,60,10" becomes 10, 60, 120.
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return true;
}

// All other fields keep their defaults. Help and version return through this at once, so arguments
// after them are never checked.
CommandLine Only(CommandLine::Action action, const std::string& problem = "") {
  CommandLine command;
  command.action = action;
  command.problem = problem;
  return command;
}

CommandLine Misuse(const std::string& problem) { return Only(CommandLine::Action::Misuse, problem); }
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine command;
  bool check = false;
  bool have_frames = false;
  bool have_record = false;
  bool have_game_dir = false;
  bool pack = false;
  bool lint = false;
  bool fuse = false;
  bool web = false;
  bool have_output = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--record=FILE" reads as "--record FILE".
    std::string name = arg;
    std::optional<std::string> value;
    // Only "--" options are split, at the first '=': "--record=a=b" gives the value "a=b". "-o=x"
    // is not split, and it ends up as an unknown option.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
    }
    // A value taken from the next argument is used as it is, even when it starts with '-':
    // "--record -x" records to the file "-x".
    const bool takes_value = name == "--record" || name == "--frames" || name == "-o";
    if (takes_value && !value) {
      if (i + 1 >= args.size()) return Misuse(name + " needs a value");
      value = args[++i];
    } else if (!takes_value && value) {
      return Misuse(name + " takes no value");
    }

    // The order matters: "--help --bogus" prints help, but "--bogus --help" is a misuse because
    // the unknown option is reached first.
    if (name == "--help" || name == "-h") return Only(CommandLine::Action::Help);
    if (name == "--version") return Only(CommandLine::Action::Version);
    if (name == "--check") {
      check = true;
    } else if (name == "--pack") {
      pack = true;
    } else if (name == "--lint") {
      lint = true;
    } else if (name == "--fuse") {
      fuse = true;
    } else if (name == "--web") {
      web = true;
    } else if (name == "-o") {
      if (value->empty()) return Misuse("-o needs a file name");
      command.output = *value;
      have_output = true;
    } else if (name == "--no-reload") {
      command.no_reload = true;
    } else if (name == "--debug") {
      command.debug = true;
    } else if (name == "--update") {
      command.update = true;
    } else if (name == "--frames") {
      if (!ParseFrameList(*value, command.frames)) {
        return Misuse("--frames needs frame numbers from 0 up separated by commas, got '" +
                      *value + "'");
      }
      have_frames = true;
    } else if (name == "--record") {
      if (value->empty()) return Misuse("--record needs a file name");
      command.record_path = *value;
      have_record = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Misuse("unknown option " + arg);
    } else if (have_game_dir) {
      return Misuse("one game folder at most, got '" + command.game_dir + "' and '" + arg + "'");
    } else {
      command.game_dir = arg;
      have_game_dir = true;
    }
  }

  // When several rules are broken, the message comes from the first failing check in this order.
  if (command.update && !check) return Misuse("--update needs --check");
  if (have_frames && !command.update) return Misuse("--frames needs --check --update");
  if (have_record && check) return Misuse("--record cannot be used with --check");
  // This is only the name used in the messages below. Those messages are only reached when one of
  // pack, fuse or web is set.
  const std::string tool = pack ? "--pack" : fuse ? "--fuse" : "--web";
  if (pack && fuse) return Misuse("--pack and --fuse cannot be used together");
  if (web && (pack || fuse)) return Misuse("--web cannot be used with --pack or --fuse");
  if ((pack || fuse || web) && (check || have_record)) {
    return Misuse(tool + " cannot be used with --check or --record");
  }
  if (have_output && !pack && !fuse && !web) return Misuse("-o needs --pack, --fuse or --web");
  if ((pack || fuse || web) && !have_game_dir) return Misuse(tool + " needs a game folder");
  if (fuse && !have_output) return Misuse("--fuse needs -o FILE");
  if (web && !have_output) return Misuse("--web needs -o FOLDER");
  // Together with the checks above, this leaves at most one of check, lint, pack, fuse and web
  // set. The assignments below therefore never overwrite each other; with none set, `action` keeps
  // its default.
  if (lint && (check || pack || fuse || web || have_record)) {
    return Misuse("--lint cannot be used with --check, --pack, --fuse, --web or --record");
  }
  if (check) command.action = CommandLine::Action::Check;
  if (lint) command.action = CommandLine::Action::Lint;
  if (pack) command.action = CommandLine::Action::Pack;
  if (fuse) command.action = CommandLine::Action::Fuse;
  if (web) command.action = CommandLine::Action::Web;
  return command;
}

// Fills the fields that variables may set, for the action ParseCommandLine chose. It can turn the
// command into a misuse after a successful parse.
void ReadEnvironment(CommandLine& command) {
  // A web export reads only its build folder; every other variable is ignored.
  if (command.action == CommandLine::Action::Web) {
    if (const char* web_build = std::getenv("TROUPE_WEB_BUILD")) command.web_build = web_build;
    return;
  }
  // Help and version answer whatever the environment holds.
  if (command.action != CommandLine::Action::Run && command.action != CommandLine::Action::Check) {
    return;
  }
  // Any value, even an empty one, turns harness mode on.
  command.harness = std::getenv("AUTOGRADER") != nullptr;
  // An option-given record path always wins, because the variable is read only when none was
  // given.
  if (command.record_path.empty()) {
    const char* record = std::getenv("TROUPE_RECORD");
    if (record != nullptr) command.record_path = record;
  }
  if (const char* save_dir = std::getenv("TROUPE_SAVE_DIR")) command.save_dir = save_dir;
  const char* reload = std::getenv("TROUPE_RELOAD");
  // Only the exact text "1" counts; "true" or "yes" leave the setting off.
  command.reload_in_harness = reload != nullptr && std::string(reload) == "1";
  const char* debug = std::getenv("TROUPE_DEBUG");
  // The variable can turn the overlay on, but it can never turn off --debug.
  if (debug != nullptr && std::string(debug) == "1") command.debug = true;
  const char* quiet = std::getenv("TROUPE_QUIET_REPEATS");
  command.quiet_repeats = quiet != nullptr && std::string(quiet) == "1";
  const char* seed = std::getenv("TROUPE_SEED");
  if (seed != nullptr) {
    long long value = 0;
    // The whole int64_t range is allowed, so "-5" is a valid seed, unlike in --frames.
    if (!ParseWhole(seed, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    value)) {
      command.action = CommandLine::Action::Misuse;
      command.problem = std::string("TROUPE_SEED must be a whole number, got '") + seed + "'";
      return;
    }
    command.seed = value;
  }
}

// An explicit seed wins. Harness runs, replays and recordings fall back to the fixed default so
// that runs repeat exactly. Otherwise the result is nullopt and no seed is chosen here.
std::optional<int64_t> ChooseRandomSeed(const CommandLine& command, bool harness,
                                        bool replaying) {
  if (command.seed) return command.seed;
  if (harness || replaying || !command.record_path.empty()) return kDefaultRandomSeed;
  return std::nullopt;
}

// --no-reload always disables reloading. In harness mode, reloading stays off unless
// TROUPE_RELOAD=1 was read.
bool WantsHotReload(const CommandLine& command) {
  return !command.no_reload && (!command.harness || command.reload_in_harness);
}

const std::string& UsageText() { return kUsage; }

// For example, with no version from the build this returns "troupe unknown\n".
std::string VersionText() { return std::string("troupe ") + TROUPE_VERSION + "\n"; }
