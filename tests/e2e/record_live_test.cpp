// A live run under a real X server (Xvfb), driven by synthetic key presses
// (xdotool), records its input; the headless replay of that recording must log
// exactly what the live run logged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "game_run.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// A child process we started; ended (SIGTERM, then reaped) when it goes out of scope.
struct Process {
  pid_t pid = -1;
  int status = 0;
  bool reaped = false;
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
    }
  }
  // Waits for the process to end; false at the deadline.
  bool Wait(Clock::time_point deadline) {
    while (!reaped) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        reaped = true;
        break;
      }
      if (Clock::now() > deadline) return false;
      // Nothing to block on for a child's end but its signal; poll briefly.
      poll(nullptr, 0, 5);
    }
    return true;
  }
};

// Reads a pipe line by line with a deadline.
struct LineReader {
  int fd = -1;
  std::string text;     // everything read so far
  size_t scanned = 0;   // text before this is in complete lines already looked at
  ~LineReader() {
    if (fd >= 0) close(fd);
  }
  // Reads until a complete line matches `pattern`; false at EOF or the deadline.
  bool WaitForLine(const std::regex& pattern, Clock::time_point deadline) {
    while (true) {
      size_t end;
      while ((end = text.find('\n', scanned)) != std::string::npos) {
        const std::string line = text.substr(scanned, end - scanned);
        scanned = end + 1;
        if (std::regex_match(line, pattern)) return true;
      }
      if (ReadSome(deadline) != Read::kSome) return false;
    }
  }
  // Reads to EOF; false at the deadline.
  bool ReadAll(Clock::time_point deadline) {
    while (true) {
      const Read got = ReadSome(deadline);
      if (got != Read::kSome) return got == Read::kEnd;
    }
  }

 private:
  enum class Read { kSome, kEnd, kDeadline };  // kEnd: EOF or a read error
  Read ReadSome(Clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return Read::kDeadline;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) return Read::kEnd;
    text.append(buffer, static_cast<size_t>(n));
    return Read::kSome;
  }
};

// Starts Xvfb on the first free display; returns the display number, or -1.
int StartXvfb(const std::string& xvfb, Process& server) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  server.pid = fork();
  if (server.pid == 0) {
    close(fds[0]);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string fd = std::to_string(fds[1]);
    // A held key repeats after 1 ms, every 5 ms: many times within a few frames.
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
          "-nolisten", "tcp", "-ardelay", "1", "-arinterval", "5", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes the display number once it accepts connections.
  LineReader reader;
  reader.fd = fds[0];
  if (server.pid < 0 || !reader.WaitForLine(std::regex("[0-9]+"), Clock::now() + kWait)) return -1;
  return std::stoi(reader.text);
}

// Runs a program to its end with the given display; true when it exits 0.
bool RunX(const std::vector<std::string>& args, const std::string& display) {
  Process process;
  process.pid = fork();
  if (process.pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (!process.Wait(Clock::now() + kWait)) return false;
  return WIFEXITED(process.status) && WEXITSTATUS(process.status) == 0;
}
}  // namespace

TEST(Record, LiveRunUnderXReplaysToTheSameLog) {
  const std::string xvfb = FindProgram("Xvfb");
  const std::string xdotool = FindProgram("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  Process server;
  const int display_number = StartXvfb(xvfb, server);
  if (display_number < 0) GTEST_SKIP() << "Xvfb did not start";
  const std::string display = ":" + std::to_string(display_number);

  // The live run: a real window, normal mode, recording its input.
  GameRun game = PrepareGame("record_keys");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  Process live;
  live.pid = fork();
  if (live.pid == 0) {
    close(out[0]);
    if (chdir(game.dir.c_str()) != 0) _exit(127);
    dup2(out[1], 1);
    const int err_fd = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err_fd, 2);
    for (const char* name : {"AUTOGRADER", "RENDERLOGGER", "TROUPE_SEED", "SDL_RENDER_DRIVER"}) {
      unsetenv(name);
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TROUPE_RECORD", "recording.txt", 1);
    execl(TROUPE_BINARY, "troupe", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  LineReader log;
  log.fd = out[0];
  const auto deadline = Clock::now() + kWait;
  auto expect_line = [&](const char* pattern) {
    return log.WaitForLine(std::regex(pattern), deadline);
  };

  ASSERT_TRUE(expect_line("ready")) << log.text << game.ReadFile(".stderr");
  ASSERT_TRUE(RunX({xdotool, "search", "--sync", "--onlyvisible", "--name", "^record keys$",
                    "windowfocus", "--sync"},
                   display));
  // Each press waits for the game to have seen it, so the presses fall in
  // different frames. b is held for 10 frames and more, while the server
  // repeats it every 5 ms: no repeat is a new press, nor is it recorded. A tap
  // (press and release at once, often within one frame) is never lost: the
  // tap of Escape quits.
  ASSERT_TRUE(RunX({xdotool, "key", "a"}, display));
  ASSERT_TRUE(expect_line("[0-9]+ up a")) << log.text;
  ASSERT_TRUE(RunX({xdotool, "keydown", "b"}, display));
  ASSERT_TRUE(expect_line("[0-9]+ down b")) << log.text;
  ASSERT_TRUE(expect_line("[0-9]+ held b")) << log.text;
  ASSERT_TRUE(RunX({xdotool, "key", "space"}, display));
  ASSERT_TRUE(expect_line("[0-9]+ up space")) << log.text;
  ASSERT_TRUE(RunX({xdotool, "keyup", "b"}, display));
  ASSERT_TRUE(expect_line("[0-9]+ up b")) << log.text;
  ASSERT_TRUE(RunX({xdotool, "key", "Escape"}, display));
  ASSERT_TRUE(log.ReadAll(deadline)) << log.text;
  ASSERT_TRUE(live.Wait(deadline));
  ASSERT_TRUE(WIFEXITED(live.status)) << log.text;
  EXPECT_EQ(WEXITSTATUS(live.status), 0);
  ASSERT_TRUE(std::regex_search(log.text, std::regex("\n[0-9]+ quit\n$"))) << log.text;

  // One press of b was seen, and one was recorded (768 with b's scancode, 5).
  const std::string recording = game.ReadFile("recording.txt");
  const std::regex down_b("[0-9]+ down b\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.text.begin(), log.text.end(), down_b),
                          std::sregex_iterator()),
            1)
      << log.text;
  const std::regex recorded_down_b(";768,5\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(recording.begin(), recording.end(), recorded_down_b),
                          std::sregex_iterator()),
            1)
      << recording;

  // The replay, headless, from the recording.
  GameRun replay = RerunGame(game, {.replay = recording});
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(replay.out, log.text) << "recording:\n" << recording;
}
