// Runs the whole program headless against the fixture data, as a player's machine would, and
// checks what the trace says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "fixtures/behaviours/fixture_behaviours.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives tw::RunApp in-process with command-line arguments and reads the result back from the exit
// code, the trace file or stderr. Scenes and scripts that a test needs are written into its own
// folder first.
class HeadlessRun : public tw::testing::EngineTest {
 protected:
  // Hides the base method to hand back a string instead of a path, so that the result can go
  // straight into an argument list.
  std::string Write(const std::string& name, const std::string& text) { return EngineTest::Write(name, text).string(); }

  // Runs the program with the fixture behaviours; returns the exit code and fills the trace.
  int Run(std::vector<std::string> args, std::string* trace = nullptr) {
    const std::string traceFile = (_dir / "trace.jsonl").string();
    // Appended last, so callers can edit the positions of their own arguments without counting
    // this pair. A test that needs another trace target has to call RunApp itself.
    args.insert(args.end(), {"--trace", traceFile});
    const int code = tw::RunApp(args, tw::fixtures::RegisterFixtureBehaviours);
    // The file is read after RunApp has returned. The caller's string is replaced, not added to,
    // so one string can serve several runs in turn.
    if (trace) {
      std::ifstream in(traceFile);
      std::stringstream text;
      text << in.rdbuf();
      *trace = text.str();
    }
    return code;
  }

  static std::vector<nlohmann::json> Lines(const std::string& trace) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(trace);
    // Each line has to be a complete JSON value. parse throws on anything else, a blank line
    // included, which fails the test that asked.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  static std::vector<std::string> CrossingArgs() {
    const std::string fixture = std::string(TIDEWATCH_FIXTURES_DIR) + "/crossing";
    // Tests edit this list by position: index 6 is the script's path, and inserting at index 3
    // puts arguments right after the first data folder. Changing the order here means changing
    // those tests too.
    return {"--headless",
            "--data",
            fixture,
            "--scene",
            "Crossing",
            "--script",
            std::string(TIDEWATCH_SCRIPTS_DIR) + "/crossing.txt",
            "--dt",
            "0.02"};
  }
};

TEST_F(HeadlessRun, CrossingScriptPassesAndTracesContactsInOrder) {
  std::string trace;
  ASSERT_EQ(Run(CrossingArgs(), &trace), 0) << trace;
  std::vector<std::string> logs;
  for (const auto& line : Lines(trace)) {
    // Holds for every line of the trace, whatever its kind, so the checks below can read "kind"
    // without testing for it.
    ASSERT_TRUE(line.contains("t") && line.contains("tick") && line.contains("kind"));
    if (line["kind"] == "log") logs.push_back(line["text"]);
  }
  // The older area hears of a contact first; a fish destroyed inside the net leaves it as gone.
  const std::vector<std::string> firstFish = {"spawned Fish1 at 1.02", "spawned Fish2 at 2.02", "spawned Fish3 at 3.02",
                                              "Gate entered by Fish1", "Fish1 entered by Gate", "Gate left by Fish1",
                                              "Fish1 left by Gate"};
  // Guards the range below: taking seven entries from a shorter list would run past its end.
  ASSERT_GE(logs.size(), firstFish.size());
  EXPECT_EQ(std::vector<std::string>(logs.begin(), logs.begin() + firstFish.size()), firstFish);
  const auto caught = std::find(logs.begin(), logs.end(), "Net caught Fish1");
  ASSERT_NE(caught, logs.end());
  // The two entries right after the catch are checked by position, so another log line between
  // them would fail the test, even with the right texts present. The name has become "(gone)"
  // because Fish1 no longer exists when these lines are logged.
  EXPECT_EQ(*(caught + 1), "Net entered by (gone)");
  EXPECT_EQ(*(caught + 2), "Net left by (gone)");

  const auto lines = Lines(trace);
  // A run that ends normally is framed this way: the scene line opens the trace, and the end line,
  // with its reason, closes it.
  EXPECT_EQ(lines.front()["kind"], "scene");
  EXPECT_EQ(lines.back()["kind"], "end");
  EXPECT_EQ(lines.back()["reason"], "quit");
}

TEST_F(HeadlessRun, DumpListsEntitiesWithFieldsFromTheRegistry) {
  std::string trace;
  ASSERT_EQ(Run(CrossingArgs(), &trace), 0);
  // Stays a JSON null until a dump line is found, which is how the assertion after the loop tells
  // that the script made none. Only the first dump is examined.
  nlohmann::json gateDump;
  for (const auto& line : Lines(trace)) {
    if (line["kind"] == "dump") {
      gateDump = line;
      break;
    }
  }
  ASSERT_FALSE(gateDump.is_null());
  EXPECT_EQ(gateDump["scene"], "Crossing");
  EXPECT_EQ(gateDump["timeScale"], 1.0);
  ASSERT_EQ(gateDump["entities"].size(), 1u);
  const auto& gate = gateDump["entities"][0];
  EXPECT_EQ(gate["path"], "Gate");
  EXPECT_EQ(gate["tag"], "Untagged");
  EXPECT_EQ(gate["active"], true);
  EXPECT_EQ(gate["position"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
  EXPECT_EQ(gate["behaviours"]["BoxTrigger"]["_size"], nlohmann::json::parse("[0.5, 4.0]"));
  // The counter is a live value, not one from the scene file: one contact had been logged by the
  // time of this dump.
  EXPECT_EQ(gate["behaviours"]["ContactLogger"]["_entered"], 1);
}

TEST_F(HeadlessRun, SameDataSeedAndScriptGiveTheSameTraceByteForByte) {
  std::string first, second;
  ASSERT_EQ(Run(CrossingArgs(), &first), 0);
  ASSERT_EQ(Run(CrossingArgs(), &second), 0);
  // Without this, two empty traces would compare equal and the test would prove nothing.
  EXPECT_FALSE(first.empty());
  // Both runs write to the same trace.jsonl, so this also shows that a run starts the file afresh.
  // Had the second run appended, its text would hold both traces.
  EXPECT_EQ(first, second);
}

TEST_F(HeadlessRun, FailedExpectationIsTracedAndExitsOne) {
  // The first fish appears at 1.02 and the second at 2.02, so after 1.1 seconds the spawner's
  // count is 1 where the script expects 2. The other two expectations name a log line and a scene
  // that the run doesn't have.
  const std::string script = Write("fail.txt",
                                   "wait 1.1\n"
                                   "expect Spawner Spawner._spawned 2\n"
                                   "expect log no such line\n"
                                   "expect scene Elsewhere\n");
  auto args = CrossingArgs();
  args[6] = script;
  std::string trace;
  EXPECT_EQ(Run(args, &trace), 1);
  std::vector<nlohmann::json> failures;
  for (const auto& line : Lines(trace)) {
    if (line["kind"] == "expect-failed") failures.push_back(line);
  }
  // Three failures show that a failed expectation does not stop the script: the lines after it are
  // still carried out.
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0]["line"], 2);
  EXPECT_EQ(failures[0]["expected"], 2);
  EXPECT_EQ(failures[0]["actual"], 1);
  EXPECT_EQ(failures[1]["line"], 3);
  EXPECT_EQ(failures[2]["line"], 4);
  // The closing line repeats the code that the program returned, so the trace alone tells whether
  // the run passed.
  EXPECT_EQ(Lines(trace).back()["exitCode"], 1);
}

// The failure lines of a run, by script line.
std::map<int, std::string> FailureMessages(const std::vector<nlohmann::json>& lines) {
  // Keyed by script line, so a test can compare all failures at once and an unexpected one shows
  // up as an extra entry. Should one line fail twice, the later message would replace the earlier.
  std::map<int, std::string> messages;
  for (const auto& line : lines) {
    if (line["kind"] == "expect-failed") messages[line["line"]] = line["message"];
  }
  return messages;
}

TEST_F(HeadlessRun, ExpectCountCountsLiveEntitiesAlongEveryBranchOfThePath) {
  // Siblings share names, as spawned fish do; the caught fish are destroyed and no longer count.
  const std::string data = (_dir / "data").string();
  // The second Rock is inactive and still counts. The two Reefs hold two Fish and one Fish, so
  // Reef/Fish must give 3, which a search that stopped at the first Reef would miss.
  Write("data/scenes/Crossing.json", R"({"entities": [
      {"name": "Rock"}, {"name": "Rock", "active": false},
      {"name": "Reef", "children": [{"name": "Fish"}, {"name": "Kelp"}, {"name": "Fish"}]},
      {"name": "Reef", "children": [{"name": "Fish"}]}]})");
  const std::string script = Write("count.txt",
                                   "ticks 1\n"
                                   "expect count Rock 2\n"
                                   "expect count Reef/Fish 3\n"
                                   "expect count Reef/Kelp 1\n"
                                   "expect count Fish 0\n"
                                   "expect count Reef/Fish/Fin 0\n"
                                   "expect count Rock 1\n"
                                   "expect count Reef/Nowhere 2\n");
  std::string trace;
  // Leaves out --dt, so this run uses the program's default step; one tick is enough because
  // nothing in the scene moves.
  EXPECT_EQ(Run({"--headless", "--data", data, "--scene", "Crossing", "--script", script}, &trace), 1);
  const auto lines = Lines(trace);
  EXPECT_EQ(FailureMessages(lines),
            (std::map<int, std::string>{{7, "there are 2 live entities 'Rock', expected 1"},
                                        {8, "there are 0 live entities 'Reef/Nowhere', expected 2"}}));
  for (const auto& line : lines) {
    if (line["kind"] == "expect-failed" && line["line"] == 7) {
      EXPECT_EQ(line["expected"], 1);
      EXPECT_EQ(line["actual"], 2);
    }
  }

  // By 5.2 seconds Fish1 has been caught and destroyed, while Fish2 is still there. This run has
  // to exit with 0, so both counts must hold.
  const std::string caught = Write("caught.txt", "wait 5.2\nexpect count Fish2 1\nexpect count Fish1 0\n");
  auto args = CrossingArgs();
  args[6] = caught;
  EXPECT_EQ(Run(args, &trace), 0) << trace;
}

// A click says why it cannot press: nothing there, hidden (and, before the first tick, that the
// scene's start-up may still show it), or no user-interface element. A shown one works from tick 0.
TEST_F(HeadlessRun, AClickThatCannotPressSaysWhy) {
  const std::string data = (_dir / "data").string();
  // One entity for each answer: Rock has no UIRect, Shown can be pressed, and Button is itself
  // active but hidden by its inactive parent.
  Write("data/scenes/Crossing.json", R"({"entities": [
      {"name": "Rock"},
      {"name": "Shown", "behaviours": [{"type": "UIRect"}]},
      {"name": "Panel", "active": false, "children": [{"name": "Button", "behaviours": [{"type": "UIRect"}]}]}]})");
  const std::string script = Write("click.txt",
                                   "click Panel/Button\n"
                                   "click Rock\n"
                                   "click Shown\n"
                                   "click Panel/Button\n"
                                   "click Nowhere\n");
  std::string trace;
  EXPECT_EQ(Run({"--headless", "--data", data, "--scene", "Crossing", "--script", script}, &trace), 1);
  std::map<int, std::string> failed;
  for (const auto& line : Lines(trace)) {
    if (line["kind"] == "command-failed") failed[line["line"]] = line["message"];
  }
  EXPECT_EQ(failed, (std::map<int, std::string>{{1,
                                                 "click: 'Panel/Button' is hidden ('Panel' is inactive); no tick has run "
                                                 "yet, and the scene's "
                                                 "first tick may show it: put 'ticks 1' before the click"},
                                                {2, "click: 'Rock' is not a user-interface element"},
                                                {4, "click: 'Panel/Button' is hidden ('Panel' is inactive)"},
                                                {5, "click: no entity 'Nowhere'"}}));
}

TEST_F(HeadlessRun, ExpectSettingReadsTheSettingsStore) {
  const std::string settings = Write("settings.json", R"({"LevelLock": 2})");
  const std::string script = Write("settings.txt",
                                   "expect setting LevelLock 2\n"
                                   "expect setting Music unset\n"
                                   "expect setting LevelLock 3\n"
                                   "expect setting Music 1\n"
                                   "expect setting LevelLock unset\n");
  auto args = CrossingArgs();
  args[6] = script;
  // Appended at the end, so the script replaced at index 6 keeps its place.
  args.insert(args.end(), {"--settings", settings});
  std::string trace;
  EXPECT_EQ(Run(args, &trace), 1);
  const auto lines = Lines(trace);
  EXPECT_EQ(FailureMessages(lines), (std::map<int, std::string>{{3, "the setting 'LevelLock' is 2, expected 3"},
                                                                {4, "the setting 'Music' is unset, expected 1"},
                                                                {5, "the setting 'LevelLock' is 2, expected unset"}}));
  for (const auto& line : lines) {
    if (line["kind"] == "expect-failed" && line["line"] == 4) {
      EXPECT_EQ(line["expected"], 1);
      // The trace gives an unset setting as JSON null, which keeps it apart from a stored 0 or an
      // empty text.
      EXPECT_TRUE(line["actual"].is_null());
    }
  }
}

TEST_F(HeadlessRun, BadScriptIsRefusedWithItsLineBeforeAnythingRuns) {
  const std::string script = Write("bad.txt", "wait 1\ntap 3\n");
  auto args = CrossingArgs();
  args[6] = script;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(args), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // Only the file name and line are matched, since the message starts with the full path of the
  // test's folder.
  EXPECT_NE(err.find("bad.txt:2:"), std::string::npos) << err;
}

// What could never finish, or could not be done as asked, is refused with its reason and never
// reported as a run that succeeded.
TEST_F(HeadlessRun, RunsThatCouldNeverEndOrBeRecordedAreRefused) {
  const std::string fixture = std::string(TIDEWATCH_FIXTURES_DIR) + "/crossing";
  // A script that would succeed by itself, so in the cases that use it only the extra argument can
  // cause the refusal.
  const std::string quit = Write("quit.txt", "wait 0.1\nquit\n");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"--script", Write("far.txt", "wait 1e300\n")},
       2,
       "far.txt:1: 'wait 1e300' at --dt 0.0166667 would need more than 2147483647 ticks"},
      {{"--script", Write("year.txt", "ticks 1\nwait 1e8\n"), "--dt", "0.02"},
       2,
       "year.txt:2: 'wait 1e8' at --dt 0.02 would need more than 2147483647 ticks"},
      {{"--script", Write("count.txt", "ticks 3000000000\n")},
       2,
       "count.txt:1: ticks expects N, a whole number >= 0, got 'ticks 3000000000'; more ticks than a run can have"},
      {{"--script", Write("many.txt", "ticks 99999999999\n")}, 2, "ticks expects N, a whole number >= 0"},
      {{"--script", _dir.string()}, 2, "is a folder, expected a script file"},
      {{"--script", quit, "--dt", "1e-9"}, 2, "--dt expects a number of seconds from 0.0001 to 0.1"},
      {{"--max-seconds", "1e12"}, 2, "would need more than 2147483647 ticks"},
      {{"--script", quit, "--trace", "/dev/full"}, 2, "the trace is incomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = {"--headless", "--data", fixture, "--scene", "Crossing"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ::testing::internal::CaptureStderr();
    // Called directly because Run would add a --trace of its own, and one case brings its own
    // trace target.
    const int code = tw::RunApp(args, tw::fixtures::RegisterFixtureBehaviours);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exitCode) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

// Throws from its first tick: a fault no check of the program's own caught.
class Thrower : public tw::Behaviour {
  // A behaviour with no fields to describe. It becomes usable in scene files only in the test
  // below, which adds it to the registry by hand.
  TW_BEHAVIOUR(Thrower)
 public:
  static void Describe(tw::TypeBuilder<Thrower>&) {}

 protected:
  void OnTick() override { throw std::runtime_error("the reef gave way"); }
};

TEST_F(HeadlessRun, AnythingThrownPastEveryCheckEndsTheRunWithExitOne) {
  ::testing::internal::CaptureStderr();
  // Throws from the registration callback, so the failure comes without a scene named or a trace
  // requested. stderr is then the only place where the reason can appear.
  const int code = tw::RunApp({"--headless"}, [] { throw std::runtime_error("a behaviour could not register"); });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("tidewatch: internal error: a behaviour could not register; the run stops"), std::string::npos)
      << said;

  // Mid-run, with a trace open: the trace ends with the same words as its last log line, after
  // everything the run wrote before it.
  Write("data/scenes/Reef.json", R"({"entities": [{"name": "Rock", "behaviours": [{"type": "Thrower"}]}]})");
  const std::string traceFile = (_dir / "reef.jsonl").string();
  ::testing::internal::CaptureStderr();
  const int midRun =
      tw::RunApp({"--headless", "--data", (_dir / "data").string(), "--scene", "Reef", "--trace", traceFile}, [] {
        // The callback adds Thrower on top of the usual fixture types, so that the scene file can
        // name it by its type.
        tw::fixtures::RegisterFixtureBehaviours();
        tw::TypeRegistry::Add<Thrower>();
      });
  const std::string saidMidRun = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(midRun, 1);
  EXPECT_NE(saidMidRun.find("tidewatch: internal error: the reef gave way; the run stops"), std::string::npos) << saidMidRun;
  std::ifstream in(traceFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<nlohmann::json> lines = Lines(text.str());
  // With a single line, front() and back() would be the same entry; two are needed for the opening
  // scene line and the closing error.
  ASSERT_GE(lines.size(), 2u) << text.str();
  EXPECT_EQ(lines.front()["kind"], "scene");
  // Unlike a run that finishes, this one has no "end" line last, so a reader of the trace must
  // take a closing error log as the end of the run.
  EXPECT_EQ(lines.back()["kind"], "log");
  EXPECT_EQ(lines.back()["level"], "error");
  // The same sentence as on stderr, without the "tidewatch: " in front.
  EXPECT_EQ(lines.back()["text"], "internal error: the reef gave way; the run stops");
}

TEST_F(HeadlessRun, SceneWithBadDataExitsOneAndNamesTheProblem) {
  const std::string data = (_dir / "data").string();
  // _size takes a pair of numbers, as in [0.5, 4.0], and gets a text here. The message must lead
  // from the file through the entity to the field, so that the entry can be found in a large
  // scene.
  Write("data/scenes/Broken.json",
        R"({"entities": [{"name": "Gate", "behaviours": [{"type": "BoxTrigger", "_size": "wide"}]}]})");
  std::string trace;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"--headless", "--data", data, "--scene", "Broken"}, &trace), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Broken.json: entity 'Gate': BoxTrigger._size: expected [x, y]"), std::string::npos) << err;
}

TEST_F(HeadlessRun, LaterDataFolderReplacesAScene) {
  // The fixture's scene replaced by one that has no spawner: the same script now fails.
  const std::string data = (_dir / "data").string();
  Write("data/scenes/Crossing.json", R"({"entities": [{"name": "Spawner"}]})");
  auto args = CrossingArgs();
  // Puts the second --data right after the fixture's folder, before --scene. For a scene found in
  // both folders, the one given later wins as a whole: nothing of the fixture's entities is merged
  // in.
  args.insert(args.begin() + 3, {"--data", data});
  std::string trace;
  EXPECT_EQ(Run(args, &trace), 1);
  // The first name is the entity and the second the behaviour type. The replacement scene keeps an
  // entity called Spawner but gives it no behaviours, so the script finds the one and not the
  // other.
  EXPECT_NE(trace.find("'Spawner' has no Spawner"), std::string::npos);
}

TEST_F(HeadlessRun, TimeLimitCuttingTheScriptShortFails) {
  auto args = CrossingArgs();
  // Two seconds at 0.02 a tick are 100 ticks. The third fish comes only at 3.02, so the script
  // cannot have reached its end by then.
  args.insert(args.end(), {"--max-seconds", "2"});
  std::string trace;
  // The limit alone does not count as success: when commands are left over, the run fails, and the
  // reason in the end line tells this from a failed expectation.
  EXPECT_EQ(Run(args, &trace), 1);
  EXPECT_EQ(Lines(trace).back()["reason"], "max-seconds");
}

}  // namespace
