// Saves: names and folders, Lua values as JSON, and the writer that never
// leaves a torn save (faults, a full disk, a read-only folder, SIGKILL).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "scripting/lua_json.h"
#include "storage/save_file.h"
#include "storage/save_folder.h"

namespace fs = std::filesystem;

namespace {
// Whole file in binary; a missing file yields "".
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "troupe-saves-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, which is why the pattern is a
    // writable copy.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

// A small tmpfs mounted on a temporary folder, when this machine lets us mount.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const char* size) {
    // Mounting usually needs privileges; when it fails, mounted_ stays false and the tests using
    // it skip. The size option caps how many bytes the filesystem holds.
    mounted_ = ::mount("tmpfs", folder_.str().c_str(), "tmpfs", 0,
                       (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    // The body runs before folder_ is destroyed, so the tmpfs is detached first and remove_all
    // then only deletes the empty mount point; MNT_DETACH lets this succeed even with files still
    // open.
    if (mounted_) ::umount2(folder_.str().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool RemountReadOnly() {
    // Remounting read-only keeps the existing files readable but refuses new ones.
    return ::mount("tmpfs", folder_.str().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  std::string str() const { return folder_.str(); }

 private:
  TempFolder folder_;
  bool mounted_ = false;
};
}  // namespace

// ---------------------------------------------------------------------------
// Names and folders

TEST(SaveNames, OnlyShortNamesOfTheNameAlphabet) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Accepted: 1 to 64 characters such as letters, digits, '_' and '-'. Refused: empty, 65
  // characters, dots anywhere including a leading one, '/', a space, non-ASCII bytes and an
  // embedded NUL (the three-byte string is built with an explicit length).
  for (const Case& c : std::vector<Case>{
           {"slot1", true}, {"High_Score-2", true}, {std::string(64, 'a'), true},
           {"", false}, {std::string(65, 'a'), false}, {"..", false}, {"a/b", false},
           {"a.b", false}, {"a b", false}, {"é", false}, {std::string("a\0b", 3), false},
           {".hidden", false}}) {
    EXPECT_EQ(IsValidSaveName(c.name), c.valid) << c.name;
  }
}

TEST(SaveNames, GameIdFromTitleIsMadeSafe) {
  // Each refused character becomes '_', so "../etc" gives three underscores then "etc"; an empty
  // title becomes "untitled" and a long one is cut to 64 characters.
  EXPECT_EQ(GameIdFromTitle("Crate Drop!"), "Crate_Drop_");
  EXPECT_EQ(GameIdFromTitle("../etc"), "___etc");
  EXPECT_EQ(GameIdFromTitle(""), "untitled");
  EXPECT_EQ(GameIdFromTitle(std::string(100, 'x')), std::string(64, 'x'));
  // Multi-byte input is checked only for giving a valid name, not for its exact spelling.
  EXPECT_TRUE(IsValidSaveName(GameIdFromTitle("\xc3\xa9t\xc3\xa9")));
}

TEST(SaveFolders, ChosenByOverrideHarnessBrowserXdgThenHome) {
  struct Case {
    SaveFolderInputs inputs;
    std::string folder;
    const char* why;
  };
  // Precedence shown by the cases: an explicit folder, then the harness's relative "saves", then
  // the browser's "/persistent/<id>", then an absolute XDG_DATA_HOME plus "troupe/<id>", then HOME
  // plus ".local/share/troupe/<id>".
  const std::vector<Case> cases = {
      {{"/tmp/mine", true, "/x", "/home/p", "g"}, "/tmp/mine", "TROUPE_SAVE_DIR wins over all"},
      {{"", true, "/x", "/home/p", "g"}, "saves", "harness runs stay in the current folder"},
      {{"", false, "/data", "/home/p", "g"}, "/data/troupe/g", "XDG_DATA_HOME"},
      {{"", false, "", "/home/p", "g"}, "/home/p/.local/share/troupe/g", "HOME without XDG"},
      {{"", false, "rel", "/home/p", "g"}, "/home/p/.local/share/troupe/g",
       "a relative XDG_DATA_HOME is ignored"},
      {{"", false, "/data", "/home/p", "g", true}, "/persistent/g",
       "a browser keeps saves in its persistent storage"},
      {{"/tmp/mine", false, "", "/home/p", "g", true}, "/tmp/mine", "TROUPE_SAVE_DIR in a browser"},
      {{"", true, "", "/home/p", "g", true}, "saves", "harness runs in a browser"},
  };
  for (const Case& c : cases) {
    // Preset to a non-empty value so each case also checks that success clears it.
    std::string problem = "unset";
    EXPECT_EQ(ChooseSaveFolder(c.inputs, problem), c.folder) << c.why;
    EXPECT_EQ(problem, "") << c.why;
  }
  std::string problem;
  // With no override, harness, XDG_DATA_HOME or HOME there is no folder; the problem text then
  // names TROUPE_SAVE_DIR.
  EXPECT_EQ(ChooseSaveFolder({"", false, "", "", "g"}, problem), "");
  EXPECT_NE(problem.find("TROUPE_SAVE_DIR"), std::string::npos) << problem;
}

// ---------------------------------------------------------------------------
// Lua values as JSON

class LuaJson : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own state with the standard libraries, which the cases use through
    // io.stdout, math.type and string.rep.
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  void TearDown() override { lua_close(L); }

  // Evaluates `expression` and encodes its value.
  std::string Encode(const std::string& expression, size_t max_bytes = kMaxSaveBytes) {
    // The expression is run as "return ...", so its value is on top of the stack for the encoder
    // at index -1; the stack is then emptied.
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << expression;
    std::string text = EncodeLuaValueAsJson(L, -1, max_bytes);
    lua_settop(L, 0);
    return text;
  }
  // The error text of encoding `expression`.
  std::string Refusal(const std::string& expression) {
    try {
      // The encoder refuses by throwing std::runtime_error; the throw skips Encode's own
      // lua_settop, so the stack is emptied here instead.
      Encode(expression);
    } catch (const std::runtime_error& error) {
      lua_settop(L, 0);
      return error.what();
    }
    return "(encoded)";
  }
  // Decodes `json` and runs `check` (a Lua function body taking the value as v).
  bool Check(const std::string& json, const std::string& check) {
    // The chunk is loaded first, so the decoded value pushed next lands above it as its single
    // argument for lua_pcall.
    EXPECT_EQ(luaL_loadstring(L, ("local v = ...; return " + check).c_str()), LUA_OK) << check;
    if (!PushJsonAsLuaValue(L, json)) return false;
    EXPECT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK) << lua_tostring(L, -1);
    const bool ok = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    return ok;
  }

  lua_State* L = nullptr;
};

TEST_F(LuaJson, ValuesAreWrittenByTheDocumentedRules) {
  struct Case {
    const char* lua;
    const char* json;
  };
  // Integers stay exact past 2^53 and a float stays a float even when whole. Keys 1..n become an
  // array whatever order they were set in. Any gap or other key gives an object with string keys
  // in byte order ("-1" < "2" < "a" < "b"). Only a table's own contents count, not its metatable.
  for (const Case& c : std::vector<Case>{
           {"nil", "null"},
           {"true", "true"},
           {"42", "42"},
           {"-9007199254740993", "-9007199254740993"},  // past a double's integers
           {"2.5", "2.5"},
           {"3.0", "3.0"},  // a float stays a float
           {"'a\"b\\0c'", "\"a\\\"b\\u0000c\""},
           {"{}", "{}"},
           {"{10, 20}", "[10,20]"},
           {"{[2] = 'b', [1] = 'a'}", "[\"a\",\"b\"]"},
           {"{[1] = 'a', [3] = 'c'}", "{\"1\":\"a\",\"3\":\"c\"}"},
           {"{b = 1, a = 2, [2] = 3, [-1] = 4}", "{\"-1\":4,\"2\":3,\"a\":2,\"b\":1}"},
           {"{1, x = 2}", "{\"1\":1,\"x\":2}"},
           {"setmetatable({}, {__index = {a = 1}})", "{}"},
       }) {
    EXPECT_EQ(Encode(c.lua), c.json) << c.lua;
  }
}

TEST_F(LuaJson, WhatCannotBeSavedIsRefusedSayingWhere) {
  struct Case {
    const char* lua;
    const char* error;
  };
  // Each error ends with the path to the value in Lua syntax. A string key that looks like an
  // integer is refused, since reading turns such keys into integers. Depth is capped at 100, so
  // the 101st nested table fails at a path of 100 [1] steps.
  for (const Case& c : std::vector<Case>{
           {"print", "cannot save a function at value"},
           {"{a = {io.stdout}}", "cannot save a userdata at value.a[1]"},
           {"{[true] = 1}", "cannot save a boolean key at value"},
           {"{[1.5] = 1}", "cannot save the number key 1.5 at value"},
           {"{x = {['7'] = 1}}", "cannot save the string key \"7\" (it would load as the integer 7) at value.x"},
           {"{0/0}", "cannot save nan at value[1]"},
           {"{n = -1/0}", "cannot save -inf at value.n"},
           {"'\\xff'", "cannot save a string that is not UTF-8 text at value"},
           {"(function() local t = {} t.me = {t} return t end)()",
            "cannot save a table that holds itself at value.me[1]"},
           {"(function() local t = {} for i = 1, 101 do t = {t} end return t end)()",
            "cannot save tables nested more than 100 deep at value[1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1][1]"},
       }) {
    EXPECT_EQ(Refusal(c.lua), c.error) << c.lua;
  }
  // A table reached twice without a cycle is two copies, not a refusal.
  EXPECT_EQ(Encode("(function() local s = {1} return {s, s} end)()"), "[[1],[1]]");
}

TEST_F(LuaJson, TheSizeBoundHoldsBeforeTheTextGrowsPastIt) {
  // The bound applies to the output text: 8 letters plus two quotes is exactly 10 bytes and
  // passes. Eleven letters make 13 bytes, three four-letter strings make 20, and four NULs escape
  // to 24 plus 2 quotes; the message rounds the 10-byte bound down to whole MB, giving 0.
  EXPECT_EQ(Encode("string.rep('a', 8)", 10), "\"aaaaaaaa\"");
  for (const char* lua : {"string.rep('a', 11)", "{'aaaa', 'aaaa', 'aaaa'}",
                          "string.rep('\\0', 4)"}) {  // 4 bytes, 24 escaped
    try {
      Encode(lua, 10);
      ADD_FAILURE() << lua;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "cannot save a value larger than 0 MB as JSON") << lua;
    }
    lua_settop(L, 0);
  }
}

TEST_F(LuaJson, ReadingKeepsIntegersAndIntegerKeys) {
  // A number without fraction or exponent that fits int64 reads as an integer; anything else,
  // including 0e48 and -0 (whose 1/v is negative), reads as a float. Object keys spelled as
  // canonical integers become integer keys, while "01" stays a string.
  EXPECT_TRUE(Check("null", "v == nil"));
  EXPECT_TRUE(Check("7", "math.type(v) == 'integer' and v == 7"));
  EXPECT_TRUE(Check("7.0", "math.type(v) == 'float' and v == 7"));
  EXPECT_TRUE(Check("18446744073709551615", "math.type(v) == 'float'"));
  EXPECT_TRUE(Check("0e48", "math.type(v) == 'float' and v == 0"));
  EXPECT_TRUE(Check("-0", "math.type(v) == 'float' and 1 / v < 0"));
  EXPECT_TRUE(Check("[1,[2,3]]", "#v == 2 and v[2][2] == 3"));
  EXPECT_TRUE(Check("{\"1\":\"a\",\"-3\":\"b\",\"01\":\"c\",\"x\":1}",
                    "v[1] == 'a' and v[-3] == 'b' and v['01'] == 'c' and v.x == 1"));
  EXPECT_TRUE(Check("\"a\\u0000b\"", "v == 'a\\0b'"));
}

TEST_F(LuaJson, WhatIsNotASaveIsRefusedWhole) {
  // The depth limit is exact: kMaxJsonValueDepth nested arrays load and one more is refused.
  std::string deep(kMaxJsonValueDepth + 1, '[');
  deep += std::string(kMaxJsonValueDepth + 1, ']');
  std::string just_deep_enough(kMaxJsonValueDepth, '[');
  just_deep_enough += std::string(kMaxJsonValueDepth, ']');
  // Refused whole: empty text, an unclosed object, a trailing comma, a comment, two values, bytes
  // that are not UTF-8, NaN, a leading byte-order mark and a NUL inside the text (that string is
  // built with length 4). Every refusal must leave the stack as it was.
  for (const std::string& text : {std::string(""), std::string("{"), std::string("[1,]"),
                                  std::string("// x\n1"), std::string("1 2"), std::string("\"\xff\""),
                                  std::string("NaN"), std::string("\xEF\xBB\xBF{}"),
                                  std::string("1\0 2", 4), deep}) {
    EXPECT_FALSE(PushJsonAsLuaValue(L, text)) << text;
    EXPECT_EQ(lua_gettop(L), 0) << text;
    lua_settop(L, 0);
  }
  EXPECT_TRUE(PushJsonAsLuaValue(L, just_deep_enough));
}

TEST_F(LuaJson, EveryValueComesBackAsItWas) {
  const char* values[] = {
      "{1, 2.5, 'x', true, {a = {b = {c = math.maxinteger}}}, [7] = math.mininteger}",
      "{['-0'] = 1, ['1.0'] = 2, [''] = 3, ['\\0'] = 4}",
      "{[-5] = 'neg', [0] = 'zero', name = 'héllo'}",
      // Floats whose shortest text a quick parse reads back one bit off.
      "{1.8446744084414568e19, 0.1, 1/3, 5e-324, 1.7976931348623157e308, -2.2250738585072014e-308}",
  };
  for (const char* lua : values) {
    const std::string text = Encode(lua);
    ASSERT_TRUE(PushJsonAsLuaValue(L, text)) << text;
    lua_setglobal(L, "loaded");
    // Compares in both directions of keys and checks math.type, so an integer that came back as a
    // float counts as a difference.
    const std::string compare = R"(
      local function same(a, b)
        if type(a) ~= type(b) or math.type(a) ~= math.type(b) then return false end
        if type(a) ~= 'table' then return a == b end
        for k, v in pairs(a) do if not same(v, b[k]) then return false end end
        for k in pairs(b) do if a[k] == nil then return false end end
        return true
      end
      return same(loaded, )" + std::string(lua) + ")";
    ASSERT_EQ(luaL_dostring(L, compare.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1)) << lua << " -> " << text;
    lua_settop(L, 0);
  }
}

// ---------------------------------------------------------------------------
// The writer

namespace {
// File-scope fault settings read by FailAtStep, which returns the chosen errno for one step and 0
// for every other step.
SaveStep failing_step;
int failing_errno = 0;
int FailAtStep(SaveStep step) { return step == failing_step ? failing_errno : 0; }

// Installs the hook for the life of the scope; the destructor removes it, so later writes in the
// same test run without faults.
struct FaultScope {
  FaultScope(SaveStep step, int error) {
    failing_step = step;
    failing_errno = error;
    SetSaveFaultHook(&FailAtStep);
  }
  ~FaultScope() { SetSaveFaultHook(nullptr); }
};

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  // Sorted so comparisons do not depend on the order the directory lists its entries in.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(SaveFiles, WriteReadListDelete) {
  TempFolder temp;
  // Neither folder level exists yet: listing a missing folder gives an empty list and reading
  // gives kMissing.
  const std::string folder = temp.str() + "/deep/er";  // made on the first save
  std::string problem;
  EXPECT_TRUE(ListSaveFiles(folder, problem).empty());
  EXPECT_EQ(ReadSaveFile(folder, "a").result, SaveFileRead::Result::kMissing);
  ASSERT_EQ(WriteSaveFile(folder, "b", "[1]"), "");
  ASSERT_EQ(WriteSaveFile(folder, "a", "{}"), "");
  // Writing a name that exists replaces its contents; a later read of "a" gives "2".
  ASSERT_EQ(WriteSaveFile(folder, "a", "2"), "");
  // What is not a save stays out of the list.
  std::ofstream(folder + "/notes.txt") << "x";
  std::ofstream(folder + "/bad name.json") << "1";
  fs::create_directory(folder + "/dir.json");
  // Only regular files named <valid name>.json count as saves: notes.txt has another extension,
  // "bad name" is no valid name and dir.json is a folder. Names come back sorted, without ".json".
  EXPECT_EQ(ListSaveFiles(folder, problem), (std::vector<std::string>{"a", "b"}));
  const SaveFileRead read = ReadSaveFile(folder, "a");
  EXPECT_EQ(read.result, SaveFileRead::Result::kRead);
  EXPECT_EQ(read.bytes, "2");
  EXPECT_TRUE(DeleteSaveFile(folder, "a", problem));
  // Deleting a save that is already gone returns false but is no problem, so problem stays empty.
  EXPECT_FALSE(DeleteSaveFile(folder, "a", problem));
  EXPECT_EQ(problem, "");
  // Apart from the files placed by hand, only b.json is left; no temporary file remains from the
  // three writes.
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"b.json", "bad name.json", "dir.json", "notes.txt"}));
  // A folder in a save's place reads as kFailed, not kMissing.
  EXPECT_EQ(ReadSaveFile(folder, "dir").result, SaveFileRead::Result::kFailed);
}

TEST(SaveFiles, AFileBeyondTheBoundIsNotReadWhole) {
  TempFolder temp;
  // The bound is inclusive: exactly kMaxSaveBytes reads, and one byte more gives kTooLarge.
  std::ofstream(temp.str() + "/big.json") << std::string(kMaxSaveBytes + 1, ' ');
  std::ofstream(temp.str() + "/edge.json") << std::string(kMaxSaveBytes, ' ');
  EXPECT_EQ(ReadSaveFile(temp.str(), "big").result, SaveFileRead::Result::kTooLarge);
  EXPECT_EQ(ReadSaveFile(temp.str(), "edge").result, SaveFileRead::Result::kRead);
}

TEST(SaveFiles, AFailedStepLeavesTheOldSaveAndNoLeftovers) {
  struct Case {
    SaveStep step;
    int error;
    const char* message;
    const char* kept;  // what Load finds afterwards
  };
  // Each message is a step-specific prefix followed by the strerror text. A failure at any step up
  // to the rename keeps the old value; a failure at the folder flush comes after the rename, so
  // the new value is already read back.
  for (const Case& c : std::vector<Case>{
           {SaveStep::kCreateFolder, EACCES, "cannot create the save folder: Permission denied", "old"},
           {SaveStep::kCreateTemp, EROFS, "cannot create a temporary file: Read-only file system", "old"},
           {SaveStep::kWrite, ENOSPC, "cannot write: No space left on device", "old"},
           {SaveStep::kSync, EIO, "cannot flush to disk: Input/output error", "old"},
           {SaveStep::kRename, EXDEV, "cannot replace the save: Invalid cross-device link", "old"},
           // Past the rename the new value is in place, but not known to be durable.
           {SaveStep::kSyncFolder, EIO,
            "written, but the folder could not be flushed to disk: Input/output error", "new"},
       }) {
    TempFolder temp;
    // The old value is written before the fault is installed, so that write succeeds.
    ASSERT_EQ(WriteSaveFile(temp.str(), "slot", "\"old\""), "");
    {
      FaultScope fault(c.step, c.error);
      EXPECT_EQ(WriteSaveFile(temp.str(), "slot", "\"new\""), c.message);
    }
    EXPECT_EQ(ReadSaveFile(temp.str(), "slot").bytes, std::string("\"") + c.kept + "\"") << c.message;
    // In every case only slot.json remains, so the failing write left no temporary file behind.
    EXPECT_EQ(Entries(temp.path()), std::vector<std::string>{"slot.json"}) << c.message;
  }
}

TEST(SaveFiles, LeftoversOfADeadWriterGoOnTheNextSaveOfThatName) {
  TempFolder temp;
  std::ofstream(temp.str() + "/.slot.abcdef.tmp") << "torn";
  std::ofstream(temp.str() + "/.other.abcdef.tmp") << "torn";
  ASSERT_EQ(WriteSaveFile(temp.str(), "slot", "1"), "");
  EXPECT_EQ(Entries(temp.path()), (std::vector<std::string>{".other.abcdef.tmp", "slot.json"}));
}

TEST(SaveFiles, CorruptSavesAreMovedAsideNeverOverEachOther) {
  TempFolder temp;
  std::string problem;
  // Each round writes into slot.json the name it expects that file to be moved to, so reading the
  // moved files shows which round went where. The name grows to .2 and then .3 rather than
  // overwriting an earlier one.
  for (const char* expected : {"slot.corrupt", "slot.corrupt.2", "slot.corrupt.3"}) {
    std::ofstream(temp.str() + "/slot.json") << expected;
    EXPECT_EQ(MoveSaveAside(temp.str(), "slot", problem), expected) << problem;
  }
  EXPECT_EQ(ReadAll(temp.path() / "slot.corrupt"), "slot.corrupt");
  EXPECT_EQ(ReadAll(temp.path() / "slot.corrupt.3"), "slot.corrupt.3");
  EXPECT_EQ(ReadSaveFile(temp.str(), "slot").result, SaveFileRead::Result::kMissing);
}

// A real full disk: a tmpfs of 64 KB, filled by another file.
TEST(SaveFiles, AFullDiskLeavesTheOldSave) {
  SmallTmpfs disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the fault seam test covers ENOSPC";
  ASSERT_EQ(WriteSaveFile(disk.str(), "slot", "\"old\""), "");
  {
    std::ofstream filler(disk.str() + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    // The stream buffers, so the loop ends only after a real write fails, leaving too little room
    // for the 32 KB value that follows; the filler is closed at the end of the block.
    while (filler.write(block.data(), block.size())) {
    }
  }
  const std::string problem = WriteSaveFile(disk.str(), "slot", "\"" + std::string(32768, 'n') + "\"");
  EXPECT_EQ(problem, "cannot write: No space left on device");
  EXPECT_EQ(ReadSaveFile(disk.str(), "slot").bytes, "\"old\"");
  // The failed write leaves neither a temporary file nor a changed slot.json.
  EXPECT_EQ(Entries(disk.str()), (std::vector<std::string>{"filler", "slot.json"}));
}

TEST(SaveFiles, AReadOnlyFolderLeavesTheOldSave) {
  SmallTmpfs disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the fault seam test covers EROFS";
  ASSERT_EQ(WriteSaveFile(disk.str(), "slot", "\"old\""), "");
  // The folder turns read-only after the old save exists, so the new save fails at the first step
  // that creates a file.
  ASSERT_TRUE(disk.RemountReadOnly());
  EXPECT_EQ(WriteSaveFile(disk.str(), "slot", "\"new\""),
            "cannot create a temporary file: Read-only file system");
  EXPECT_EQ(ReadSaveFile(disk.str(), "slot").bytes, "\"old\"");
}

// ---------------------------------------------------------------------------
// The kill test: a writer saving values one after another is killed with
// SIGKILL at spread-out moments; the save must always hold a whole value, the
// last one it finished or the one it was writing.

namespace {
// Save number n: its digits, then filler that depends on n, long enough that a
// write takes several system calls' worth of page cache.
std::string SaveValue(long n) {
  // For n = 3 this is "[3,\"", then 23000 copies of 'd', then "\"]". Sizes differ with n % 7, so a
  // save cut short or mixed from two writes matches no SaveValue.
  std::string text = "[" + std::to_string(n) + ",\"";
  text.append(20000 + static_cast<size_t>(n % 7) * 1000, static_cast<char>('a' + n % 26));
  return text + "\"]";
}

// The number a save holds, when it is exactly SaveValue(n); -1 otherwise.
long SavedNumber(const std::string& bytes) {
  // strtol reads the digits after '[', and the whole text must then equal SaveValue of that
  // number. A file cut short still starts with a readable number but fails the equality and gives
  // -1.
  if (bytes.size() < 3 || bytes[0] != '[') return -1;
  const long n = std::strtol(bytes.c_str() + 1, nullptr, 10);
  return bytes == SaveValue(n) ? n : -1;
}

// The child: saves 0, 1, 2, ... and after each completed save writes its
// number (a fixed-width record) to `report`.
[[noreturn]] void SaveForever(const std::string& folder, int report, long first) {
  // Never returns. Exit 3 means a save failed and exit 4 a short report write; either makes the
  // parent's WIFSIGNALED check fail. Each report is a raw long, small enough to arrive in the pipe
  // whole.
  for (long n = first;; ++n) {
    if (!WriteSaveFile(folder, "slot", SaveValue(n)).empty()) _exit(3);
    if (::write(report, &n, sizeof(n)) != static_cast<ssize_t>(sizeof(n))) _exit(4);
  }
}
}  // namespace

TEST(SaveFiles, SigkillAtAnyMomentLeavesTheOldOrTheNewValue) {
  TempFolder temp;
  const std::string folder = temp.str();
  constexpr int kKills = 400;
  // A fixed seed makes the kill moments repeat from run to run.
  std::mt19937 random(12345);
  long last_done = -1;  // the last save the parent knows finished
  int mid_write_kills = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child closes the read end and continues numbering from last_done + 1, so numbers keep
    // rising across children.
    if (child == 0) {
      ::close(pipe_fds[0]);
      SaveForever(folder, pipe_fds[1], last_done + 1);
    }
    ::close(pipe_fds[1]);
    // Let the child finish a varying number of saves (0 to 3), then kill it a
    // varying moment later: right away, or after spinning up to the length of
    // a save, so the kill lands in every step of a write.
    const int wait_for = static_cast<int>(random() % 4);
    // Each read blocks until the child reports one more finished save.
    for (int i = 0; i < wait_for; ++i) {
      long n = 0;
      ASSERT_EQ(::read(pipe_fds[0], &n, sizeof(n)), static_cast<ssize_t>(sizeof(n)));
      last_done = n;
    }
    // A busy wait of up to 399 microseconds, finer than a sleep would reliably give.
    const auto spin = std::chrono::microseconds(random() % 400);
    const auto until = std::chrono::steady_clock::now() + spin;
    while (std::chrono::steady_clock::now() < until) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died from the kill, not exited on its own with 3 or 4.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
    // Saves the child finished before the kill but after the parent stopped reading.
    long n = 0;
    while (::read(pipe_fds[0], &n, sizeof(n)) == static_cast<ssize_t>(sizeof(n))) last_done = n;
    ::close(pipe_fds[0]);

    // The save the kills left behind.
    const SaveFileRead read = ReadSaveFile(folder, "slot");
    // Before any save is known to be done, the first writer may die before its first rename,
    // leaving no file at all.
    if (last_done < 0 && read.result == SaveFileRead::Result::kMissing) continue;
    ASSERT_EQ(read.result, SaveFileRead::Result::kRead) << "kill " << kill;
    const long saved = SavedNumber(read.bytes);
    // Old: the last finished save. New: the one being written when killed.
    ASSERT_TRUE(saved == last_done || saved == last_done + 1)
        << "kill " << kill << ": the save holds " << saved << " (" << read.bytes.size()
        << " bytes) after save " << last_done << " finished";
    if (saved == last_done + 1) ++mid_write_kills;
    // The next child then starts after the value on disk, so one number is never written twice.
    last_done = saved;  // the next writer starts after what is on disk
  }
  // How many kills found the value being written already in place.
  std::cout << "[ kills ] " << kKills << " kills, " << mid_write_kills
            << " after a rename the writer had not reported yet\n";
  std::string problem;
  // Temporary names start with a dot, which no save name may, so anything a killed writer left
  // behind never shows up in the list.
  EXPECT_EQ(ListSaveFiles(folder, problem), std::vector<std::string>{"slot"});
}
