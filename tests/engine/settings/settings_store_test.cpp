/*
 * Tests the settings store, a program-wide table of whole numbers by key, against real files. Open
 * reads a file, and from then on a change is written out at once, merged with what another process
 * or a text editor has put there meanwhile. Tests check the file's bytes and the folder's listing
 * as well as the values, and read `_errors` and `_lines` from the base fixture to see what was
 * logged. Other copies of the game are played by forked processes, which share the file with the
 * test but not its memory.
 */
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Raw bytes, with no newline translation, so a kept file can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted because a directory is walked in no particular order. It names folders as well as files
// and does not look inside them.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Names a settings file but does not open it: until a test calls Open, the store works in memory.
class SettingsStoreTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _file = _dir / "settings.json";
  }

  // A clean slate: statics, captured log and an empty folder.
  void Restart() {
    // Called by hand in the middle of a test. The pair leaves the fixture set up again, so the
    // framework's own TearDown at the end still has its match.
    TearDown();
    SetUp();
  }

  fs::path _file;
};

TEST_F(SettingsStoreTest, MemoryOnlyStoreGivesDefaultsAndKeepsValues) {
  EXPECT_TRUE(SettingsStore::File().empty());
  EXPECT_EQ(SettingsStore::GetInt("volume", 7), 7);
  // The default of 7 asked for above belongs to that call and is not stored.
  EXPECT_FALSE(SettingsStore::HasKey("volume"));
  SettingsStore::SetInt("volume", 3);
  EXPECT_TRUE(SettingsStore::HasKey("volume"));
  EXPECT_EQ(SettingsStore::GetInt("volume", 7), 3);
  SettingsStore::DeleteKey("volume");
  EXPECT_EQ(SettingsStore::GetInt("volume", 7), 7);
  EXPECT_TRUE(_errors.empty());
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningInSortedDeterministicForm) {
  // Two levels of folders that do not exist yet: the first write has to create them.
  const fs::path file = _dir / "new" / "deeper" / "settings.json";
  SettingsStore::Open(file);
  EXPECT_EQ(SettingsStore::File(), file);
  EXPECT_FALSE(fs::exists(file)) << "opening alone must not create the file";

  // Set out of alphabetical order, so the text below shows that the store sorts. The two int
  // limits must come through unchanged.
  SettingsStore::SetInt("zeta", INT_MAX);
  SettingsStore::SetInt("alpha", INT_MIN);
  SettingsStore::SetInt("mid", 0);
  SettingsStore::SetInt("gone", 5);
  SettingsStore::DeleteKey("gone");
  // The exact text matters: sorted keys, two spaces of indent and a newline at the end.
  EXPECT_EQ(ReadAll(file), "{\n  \"alpha\": -2147483648,\n  \"mid\": 0,\n  \"zeta\": 2147483647\n}\n");

  // Forgets the values in memory and leaves the file, much as a restart of the game would.
  SettingsStore::Reset();
  EXPECT_FALSE(SettingsStore::HasKey("alpha"));
  SettingsStore::Open(file);
  // The default of 1 differs from the three stored values, so a failed read cannot pass for a good
  // one.
  EXPECT_EQ(SettingsStore::GetInt("alpha", 1), INT_MIN);
  EXPECT_EQ(SettingsStore::GetInt("mid", 1), 0);
  EXPECT_EQ(SettingsStore::GetInt("zeta", 1), INT_MAX);
  EXPECT_FALSE(SettingsStore::HasKey("gone"));

  // Opening another file forgets the first one's values.
  SettingsStore::Open(_dir / "other.json");
  EXPECT_FALSE(SettingsStore::HasKey("alpha"));
  EXPECT_TRUE(_errors.empty());
  // `_lines` is checked as well as `_errors`: a first run should not log anything at all.
  EXPECT_TRUE(_lines.empty()) << "a missing file is the normal first run";
}

TEST_F(SettingsStoreTest, EveryWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
  SettingsStore::Open(_file);
  nlohmann::json expected = nlohmann::json::object();
  std::optional<ino_t> lastInode;
  for (int i = 0; i < 20; ++i) {
    // Each fifth step deletes the key set in the step before: at i = 4 that is k3, at i = 9 it is
    // k1 (8 % 7). Keys come round again after seven, so i = 7 overwrites k0.
    if (i % 5 == 4) {
      const std::string key = "k" + std::to_string((i - 1) % 7);  // the one set just before
      SettingsStore::DeleteKey(key);
      expected.erase(key);
    } else {
      const std::string key = "k" + std::to_string(i % 7);
      // The value differs at each step (-7, 993, 1993 and so on), so a file left over from an
      // earlier write cannot match.
      SettingsStore::SetInt(key, i * 1000 - 7);
      expected[key] = i * 1000 - 7;
    }
    ASSERT_EQ(nlohmann::json::parse(ReadAll(_file)), expected) << "after write " << i;
    // The lock file stays between writes; a temporary one would show up here.
    EXPECT_EQ(Listing(_dir), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
    // A new inode each time shows the file was swapped in whole, not rewritten in place
    // where a crash could truncate it.
    struct stat info {};
    ASSERT_EQ(::stat(_file.c_str(), &info), 0);
    if (lastInode) {
      EXPECT_NE(info.st_ino, *lastInode) << "after write " << i;
    }
    // Compared with the previous write alone: the number of a file replaced earlier may be used
    // again.
    lastInode = info.st_ino;
  }
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideWithItsBytesAndDefaultsAreUsed) {
  struct Case {
    const char* text;
    const char* problem;  // must appear in the error line
  };
  // An empty file is an error, unlike a missing one. The two large integers lie one past the ends
  // of int, and 1e400 is beyond a double. Column 14 is the closing brace that follows the stray
  // comma.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"volume = 3", "not valid JSON"},
      {"{\"volume\": 3,}", "line 1, column 14"},
      {"[1, 2]", "holds a JSON array, expected an object"},
      {"{\"volume\": 3.5}", "\"volume\": 3.5, expected an integer from -2147483648 to 2147483647"},
      {"{\"volume\": 2147483648}", "\"volume\": 2147483648"},
      {"{\"volume\": -2147483649}", "\"volume\": -2147483649"},
      {"{\"volume\": true}", "\"volume\": true"},
      {"{\"volume\": \"3\"}", "\"volume\": \"3\""},
      {"{\"volume\": {\"left\": 1}}", "\"volume\""},
      {"{\"volume\": 1, \"volume\": 2}", "has the key \"volume\" twice"},
      {"{\"volume\": 1e400}", "has the number 1e400, too large"},
      {"{\"volume\": 1} {}", "not valid JSON"},
      {"\xff\xfe{}", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new folder for each case: with an earlier `.unreadable` still there, the kept file would
    // get a numbered name.
    Restart();
    testing::WriteFile(_file, c.text);

    SettingsStore::Open(_file);
    const fs::path kept = _dir / "settings.json.unreadable";
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find(_file.string()), std::string::npos) << _errors[0];
    EXPECT_NE(_errors[0].find(c.problem), std::string::npos) << _errors[0];
    EXPECT_NE(_errors[0].find(kept.string()), std::string::npos) << _errors[0];
    EXPECT_FALSE(SettingsStore::HasKey("volume"));
    EXPECT_EQ(SettingsStore::GetInt("volume", 42), 42);
    EXPECT_EQ(ReadAll(kept), c.text);
    // Moved, not copied, so the path is free for the write that follows.
    EXPECT_FALSE(fs::exists(_file));

    SettingsStore::SetInt("volume", 9);
    EXPECT_EQ(ReadAll(kept), c.text) << "a write must not touch the kept file";
    EXPECT_EQ(nlohmann::json::parse(ReadAll(_file)), nlohmann::json({{"volume", 9}}));
    EXPECT_EQ(_errors.size(), 1u);
  }
}

TEST_F(SettingsStoreTest, LaterUnreadableFilesNeverReplaceAnEarlierKeptOne) {
  const std::string texts[] = {"first junk", "second junk", "[\"third\"]"};
  for (const std::string& text : texts) {
    testing::WriteFile(_file, text);
    // The file is new each time, as the Open before has moved the last one away. The kept names go
    // without a number first, then -2 and -3.
    SettingsStore::Open(_file);
  }
  EXPECT_EQ(_errors.size(), 3u);
  EXPECT_EQ(ReadAll(_dir / "settings.json.unreadable"), texts[0]);
  EXPECT_EQ(ReadAll(_dir / "settings.json.unreadable-2"), texts[1]);
  EXPECT_EQ(ReadAll(_dir / "settings.json.unreadable-3"), texts[2]);
}

TEST_F(SettingsStoreTest, SomethingOtherThanAFileAtThePathIsLeftAloneAndNothingIsSaved) {
  // Moving /dev/null aside, as root may, would break the whole machine: what is not a file stays.
  const struct {
    const char* kind;
    // Puts the thing in place and returns the path to open, which for the device lies outside
    // `dir`.
    std::function<fs::path(const fs::path& dir)> make;
  } cases[] = {
      {"folder",
       [](const fs::path& dir) {
         // With something inside, the folder cannot be replaced by a rename.
         fs::create_directories(dir / "settings.json" / "inside");
         return dir / "settings.json";
       }},
      {"pipe",
       [](const fs::path& dir) {
         ::mkfifo((dir / "settings.json").c_str(), 0600);
         // Opening a pipe to read normally waits for a writer, so a store that opened first and
         // checked the type later would hang here.
         return dir / "settings.json";
       }},
      {"device", [](const fs::path&) { return fs::path("/dev/null"); }},
      {"link to a device",
       [](const fs::path& dir) {
         // Links are followed, as the next test shows, so it is the target's type that counts.
         fs::create_symlink("/dev/null", dir / "settings.json");
         return dir / "settings.json";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Restart();
    const fs::path path = c.make(_dir);
    // Looks at the path itself without following it, so the last case checks that the link is
    // still a link.
    const auto before = fs::symlink_status(path).type();
    SettingsStore::Open(path);
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find("not a regular file"), std::string::npos) << _errors[0];
    SettingsStore::SetInt("volume", 1);
    EXPECT_EQ(SettingsStore::GetInt("volume", 0), 1);  // kept for this session
    // No second error: having refused the path at Open, the store does not try to write there.
    // Compare the folder that appears after Open, further down, where the write itself reports it.
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    EXPECT_FALSE(fs::exists(_dir / "settings.json.unreadable"));
  }
}

TEST_F(SettingsStoreTest, ASymlinkIsFollowedForReadingWritingAndKeepingAside) {
  // The target has another folder and another name than the link, so the listing tells where each
  // file ended up.
  const fs::path real = _dir / "dotfiles" / "tidewatch.json";
  testing::WriteFile(real, "{\"volume\": 3}");
  fs::create_symlink(real, _file);
  SettingsStore::Open(_file);
  EXPECT_EQ(SettingsStore::GetInt("volume", 0), 3);
  SettingsStore::SetInt("volume", 5);
  // A rename onto the link's own path would replace the link with a plain file; the store has to
  // write beside the target instead.
  EXPECT_TRUE(fs::is_symlink(_file));
  EXPECT_EQ(nlohmann::json::parse(ReadAll(real)), nlohmann::json({{"volume", 5}}));

  testing::WriteFile(real, "junk");
  SettingsStore::Open(_file);
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_TRUE(fs::is_symlink(_file));
  EXPECT_EQ(ReadAll(_dir / "dotfiles" / "tidewatch.json.unreadable"), "junk");
  // The target has just been moved aside, so the link points at nothing until this write creates
  // the file again.
  SettingsStore::SetInt("volume", 6);
  EXPECT_TRUE(fs::is_symlink(_file));
  EXPECT_EQ(nlohmann::json::parse(ReadAll(real)), nlohmann::json({{"volume", 6}}));
}

TEST_F(SettingsStoreTest, TemporaryFilesOfKilledWritesGoAtTheNextWrite) {
  // Left by writes that were killed; a process id that cannot be running, and one that is (ours
  // aside, the parent is alive), whose write may still be under way.
  testing::WriteFile(_dir / "settings.json.tmp-999999999", "half");
  testing::WriteFile(_dir / ("settings.json.tmp-" + std::to_string(::getppid())), "busy");
  // Its process is just as dead, but the name belongs to another file's writes, so it stays.
  testing::WriteFile(_dir / "other.json.tmp-999999999", "not ours");
  SettingsStore::Open(_file);
  EXPECT_EQ(Listing(_dir).size(), 3u) << "reading leaves them";
  SettingsStore::SetInt("volume", 2);
  EXPECT_EQ(Listing(_dir), (std::vector<std::string>{"other.json.tmp-999999999", "settings.json", "settings.json.lock",
                                                     "settings.json.tmp-" + std::to_string(::getppid())}));
}

TEST_F(SettingsStoreTest, FailedWritesLogEachTimeKeepValuesInMemoryAndCatchUpLater) {
  // A plain file where the folder should be: no folder can be created there, even by root.
  const fs::path blocker = _dir / "blocker";
  testing::WriteFile(blocker, "not a folder");
  const fs::path file = blocker / "settings.json";
  // A path that runs through a plain file counts as a missing file, so trouble starts with the
  // first write.
  SettingsStore::Open(file);
  EXPECT_TRUE(_errors.empty());

  SettingsStore::SetInt("volume", 4);
  SettingsStore::SetInt("music", 0);
  // One error for each SetInt: a failed write does not stop the next from trying.
  ASSERT_EQ(_errors.size(), 2u);
  EXPECT_NE(_errors[0].find(file.string()), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("kept in memory"), std::string::npos) << _errors[0];
  EXPECT_EQ(SettingsStore::GetInt("volume", 0), 4);
  EXPECT_EQ(SettingsStore::GetInt("music", 1), 0);
  EXPECT_EQ(Listing(_dir), std::vector<std::string>{"blocker"});

  // Once the way is clear, an unchanged value still brings the file up to date.
  fs::remove(blocker);
  // The value is the one in memory already, so a store that skipped unchanged values would leave
  // the file missing. The write also carries music, whose own attempt had failed.
  SettingsStore::SetInt("volume", 4);
  EXPECT_EQ(_errors.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(ReadAll(file)), nlohmann::json({{"music", 0}, {"volume", 4}}));
}

TEST_F(SettingsStoreTest, SomethingOtherThanAFileAppearingAtThePathIsLeftAloneAndTheChangeKept) {
  // Nothing is at the path yet, so Open has no complaint and the type has to be checked again at
  // the write.
  SettingsStore::Open(_file);
  fs::create_directories(_file / "occupied");  // a folder the rename could not replace anyway
  SettingsStore::SetInt("volume", 4);
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_NE(_errors[0].find("not a regular file"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("kept in memory"), std::string::npos) << _errors[0];
  EXPECT_EQ(Listing(_dir), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
  EXPECT_TRUE(fs::is_directory(_file / "occupied"));
  EXPECT_EQ(SettingsStore::GetInt("volume", 0), 4);
}

// Runs `work` as another copy of the game would: in a process of its own, with the store as it is
// here at the fork; true when it returned true.
bool InAnotherProcess(const std::function<bool()>& work) {
  const pid_t child = ::fork();
  // _exit ends the child on the spot: a normal return would run the remaining tests a second time,
  // and exit() would flush output buffers copied from the parent. The exit status is all that
  // comes back.
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  // The first test keeps a failed fork, -1, away from waitpid, which would take it as any child. A
  // child killed by a signal counts as false.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

nlohmann::json Stored(const fs::path& file) { return nlohmann::json::parse(ReadAll(file)); }

TEST_F(SettingsStoreTest, TwoCopiesOnOneFileKeepEachOthersChangesAndTheHigherProgress) {
  SettingsStore::SetMerge("LevelLock", SettingsStore::KeepHigher);
  testing::WriteFile(_file, R"({"LevelLock": 1})");
  SettingsStore::Open(_file);  // this copy read 1

  // The other copy passes level 1 and closes the story.
  ASSERT_TRUE(InAnotherProcess([&] {
    // Opened again so that the child starts from the file as it is now. What it sets from here on
    // stays out of the parent's memory and reaches it through the file.
    SettingsStore::Open(_file);
    SettingsStore::SetInt("LevelLock", 2);
    SettingsStore::SetInt("ShowStory", 0);
    return SettingsStore::GetInt("LevelLock", 0) == 2;
  }));
  // This one switches the music off: its write carries that alone.
  SettingsStore::SetInt("PlayMusic", 0);
  // This copy still held LevelLock 1; writing out its whole table would have undone the 2.
  EXPECT_EQ(Stored(_file), nlohmann::json({{"LevelLock", 2}, {"PlayMusic", 0}, {"ShowStory", 0}}));
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), 2) << "a write brings in what the other copy wrote";

  // Both change the same keys: progress keeps the higher value, a key without a merge takes the
  // last write.
  ASSERT_TRUE(InAnotherProcess([&] {
    SettingsStore::Open(_file);
    SettingsStore::SetInt("LevelLock", 5);
    SettingsStore::SetInt("PlaySFX", 0);
    return true;
  }));
  // 3 here meets 5 in the file, and KeepHigher leaves 5. PlaySFX has no merge rule, so this copy's
  // later 1 replaces the 0.
  SettingsStore::SetInt("LevelLock", 3);
  SettingsStore::SetInt("PlaySFX", 1);
  EXPECT_EQ(Stored(_file), nlohmann::json({{"LevelLock", 5}, {"PlayMusic", 0}, {"PlaySFX", 1}, {"ShowStory", 0}}));
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), 5);

  // Alone on the file, a deliberate lower value is written as it is (a level select that forces
  // its lock): only a change made elsewhere meanwhile is merged.
  SettingsStore::SetInt("LevelLock", 4);
  // 4 is below the 5 in the file and is still written, since nobody else has changed the key since
  // this copy's last write.
  EXPECT_EQ(Stored(_file)["LevelLock"], 4);
  EXPECT_TRUE(_errors.empty()) << LogText();
}

TEST_F(SettingsStoreTest, AHandEditMadeWhileTheGameRunsSurvivesWritesOfOtherKeys) {
  SettingsStore::Open(_file);
  SettingsStore::SetInt("PlayMusic", 1);
  SettingsStore::SetInt("LevelLock", 2);
  // The edit turns PlayMusic from 1 to 0 and adds a key the store has not seen. Both must outlast
  // the next two writes.
  testing::WriteFile(_file, R"({"LevelLock": 2, "PlayMusic": 0, "Extra": 9})");
  SettingsStore::SetInt("ShowStory", 0);
  // A deletion is merged like a set: it takes out its own key and leaves the rest of the edit.
  SettingsStore::DeleteKey("LevelLock");
  EXPECT_EQ(Stored(_file), nlohmann::json({{"Extra", 9}, {"PlayMusic", 0}, {"ShowStory", 0}}));

  // Broken by the edit: kept aside, and this session's settings written in its place.
  testing::WriteFile(_file, "{\"PlayMusic\": ");
  SettingsStore::SetInt("PlaySFX", 0);
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_NE(_errors[0].find("not valid JSON"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("settings.json.unreadable"), std::string::npos) << _errors[0];
  EXPECT_EQ(ReadAll(_dir / "settings.json.unreadable"), "{\"PlayMusic\": ");
  // Extra and the edited PlayMusic are still here although the broken file held neither in
  // readable form: the earlier writes had brought them into memory.
  EXPECT_EQ(Stored(_file), nlohmann::json({{"Extra", 9}, {"PlayMusic", 0}, {"PlaySFX", 0}, {"ShowStory", 0}}));
}

TEST_F(SettingsStoreTest, WritersAtTheSameTimeTakeTurnsAndLoseNothing) {
  // Without the lock, a read-merge-replace of one writer between the read and the rename of the
  // other would drop the other's key.
  constexpr int Writes = 40;
  const auto writer = [&](const std::string& prefix) {
    // `prefix` is copied because the inner function is used after the outer call has returned,
    // when a reference to its argument would dangle.
    return [&, prefix] {
      SettingsStore::Open(_file);
      for (int i = 0; i < Writes; ++i) SettingsStore::SetInt(prefix + std::to_string(i), i);
      return true;
    };
  };
  // Forked directly because InAnotherProcess waits for its child. This way "a" is under way while
  // "b" runs.
  const pid_t other = ::fork();
  if (other == 0) ::_exit(writer("a")() ? 0 : 1);
  EXPECT_TRUE(InAnotherProcess(writer("b")));
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const nlohmann::json stored = Stored(_file);
  // The prefixes keep the keys apart, a0 to a39 and b0 to b39, so 80 must be there and a lower
  // count means a lost write.
  EXPECT_EQ(stored.size(), 2u * Writes) << stored.dump();
}

TEST_F(SettingsStoreTest, KeyThatIsNotUtf8IsRefusedWithAnError) {
  SettingsStore::Open(_file);
  SettingsStore::SetInt("ok", 1);
  // The byte FF cannot occur in UTF-8, and the JSON library throws when asked to write such text.
  // Taken into the table, the key would spoil later writes of good ones too.
  SettingsStore::SetInt("bad\xff", 2);
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_NE(_errors[0].find("not valid UTF-8"), std::string::npos) << _errors[0];
  EXPECT_FALSE(SettingsStore::HasKey("bad\xff"));
  SettingsStore::SetInt("ok", 3);  // the file stays writable
  EXPECT_EQ(nlohmann::json::parse(ReadAll(_file)), nlohmann::json({{"ok", 3}}));
}

TEST(SettingsStoreDefaultPath, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
  };
  // An empty or relative XDG_CONFIG_HOME is treated as unset and falls back to .config under HOME.
  // With neither variable the path is empty.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/tidewatch/settings.json"},
      {nullptr, "/home/u", "/home/u/.config/tidewatch/settings.json"},
      {"", "/home/u", "/home/u/.config/tidewatch/settings.json"},
      {"relative/cfg", "/home/u", "/home/u/.config/tidewatch/settings.json"},
      {nullptr, nullptr, ""},
  };
  // Copies the text, because the pointer from getenv may not outlast the setenv calls below.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> xdg = saved("XDG_CONFIG_HOME");
  const std::optional<std::string> home = saved("HOME");
  // nullptr removes the variable, which is not the same as setting it to an empty string; the
  // table has a case for each.
  const auto set = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  for (const Case& c : cases) {
    set("XDG_CONFIG_HOME", c.xdg);
    set("HOME", c.home);
    // EXPECT rather than ASSERT: a failure must not leave the test before the real environment is
    // put back.
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
  set("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace tw
