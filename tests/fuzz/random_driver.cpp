// Stands in for libFuzzer where clang is not installed: runs every file of the
// corpus folders named on the command line, then random mutations of them,
// until -max_total_time=<seconds> have passed. Crash-free means it returns 0.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// Each mutated input is cut to this size so repeated insertions cannot grow a seed without bound;
// corpus files are run whole, uncut.
constexpr size_t kMaxInputBytes = 4096;
// Bytes that the parsers under test give meaning to.
constexpr const char kTokens[] = ";,\n\r{}[]\":-.0123456789eE \\tnulltruefalse";

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string input, std::mt19937& random) {
  // Returns a uniform value in [0, n-1], so n must be non-zero; every call below passes a size
  // plus one, a constant, or a size already checked non-empty.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const size_t steps = 1 + pick(8);
  for (size_t step = 0; step < steps; ++step) {
    // The position may equal the size, which is an append for the inserts; the overwrite and erase
    // cases skip that position.
    const size_t at = input.empty() ? 0 : pick(input.size() + 1);
    switch (pick(5)) {
      case 0: if (!input.empty() && at < input.size()) input[at] = static_cast<char>(pick(256)); break;
      // The minus one leaves out the terminating NUL of the token string.
      case 1: input.insert(at, 1, kTokens[pick(sizeof(kTokens) - 1)]); break;
      // Erase clamps the count to what remains, so erasing up to 8 bytes at the last byte removes
      // just that byte.
      case 2: if (at < input.size()) input.erase(at, 1 + pick(8)); break;
      // Copies up to 16 bytes from a random offset back into the input; substr stops at the end,
      // so near the end fewer bytes are copied.
      case 3: if (!input.empty()) input.insert(at, input.substr(pick(input.size()), 1 + pick(16))); break;
      default: input.insert(at, 1, static_cast<char>(pick(256))); break;
    }
  }
  if (input.size() > kMaxInputBytes) input.resize(kMaxInputBytes);
  return input;
}
}  // namespace

int main(int argc, char** argv) {
  long seconds = 10;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strncmp(argument, "-max_total_time=", 16) == 0) {
      // A value that is not a number gives 0 seconds, so only the corpus files are run.
      seconds = std::strtol(argument + 16, nullptr, 10);
    } else if (argument[0] != '-' && std::filesystem::is_directory(argument)) {
      for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
  }
  for (const std::string& input : corpus) Run(input);
  // An empty corpus gets one empty seed, so the index drawn below always has an element; its
  // mutations grow from the inserts.
  if (corpus.empty()) corpus.emplace_back();
  // A fixed seed gives the same sequence of mutations for the same corpus, so a crash it finds
  // happens again on the next run.
  std::mt19937 random(20261215);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = static_cast<long>(corpus.size());
  while (std::chrono::steady_clock::now() < deadline) {
    // The clock is read only once per 256 runs, so the loop can pass the deadline by up to one
    // batch.
    for (int batch = 0; batch < 256; ++batch, ++runs) {
      Run(Mutate(corpus[std::uniform_int_distribution<size_t>(0, corpus.size() - 1)(random)], random));
    }
  }
  std::printf("random driver: %ld runs in %ld s, no crash\n", runs, seconds);
  return 0;
}
