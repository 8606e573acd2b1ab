#include "engine/data/data_catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/json_file.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class DataCatalogTest : public testing::EngineTest {
 protected:
  // An empty JSON object at folder/relative under the test's folder.
  fs::path Write(const std::string& folder, const std::string& relative) {
    return EngineTest::Write(folder + "/" + relative, "{}");
  }
};

TEST_F(DataCatalogTest, ALaterFolderReplacesFilesOfTheSamePathAndAddsItsOwn) {
  const fs::path menu = Write("base", "scenes/Menu.json");
  Write("base", "scenes/Level.json");
  Write("base", "templates/enemies/Shark.json");
  Write("base", "scenes/readme.txt");
  const fs::path level = Write("mod", "scenes/Level.json");
  Write("mod", "scenes/extra/Bonus.json");
  const fs::path shark = Write("mod", "templates/enemies/Shark.json");

  DataCatalog catalog({_dir / "base"});
  catalog.AddRoot(_dir / "mod");
  catalog.AddRoot(_dir / "missing");  // a folder that does not exist adds nothing

  DataErrors errors;
  EXPECT_EQ(catalog.List("scenes", ".json", errors),
            (std::vector<std::string>{"scenes/Level.json", "scenes/Menu.json", "scenes/extra/Bonus.json"}));
  EXPECT_EQ(catalog.List("templates", ".json", errors), std::vector<std::string>{"templates/enemies/Shark.json"});
  EXPECT_TRUE(catalog.List("sounds", ".json", errors).empty());
  EXPECT_TRUE(errors.empty());

  EXPECT_EQ(catalog.Find("scenes/Menu.json"), menu);
  EXPECT_EQ(catalog.Find("scenes/Level.json"), level);
  EXPECT_EQ(catalog.Find("templates/enemies/Shark.json"), shark);
  EXPECT_EQ(catalog.Find("scenes/Nope.json"), std::nullopt);
}

// Something other than a file where a data file is expected is listed and found, so that its
// reader names it, rather than skipped as if it were not there.
TEST_F(DataCatalogTest, WhatIsNotARegularFileIsListedAndFoundAndReadingItNamesWhatItIs) {
  Write("base", "scenes/Menu.json");
  fs::create_directories(_dir / "mod/scenes/Menu.json");  // a folder in place of the base's file
  ASSERT_EQ(mkfifo((_dir / "mod/scenes/Pipe.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", _dir / "mod/scenes/Zero.json");
  fs::create_symlink(_dir / "nowhere", _dir / "mod/scenes/Dangling.json");
  DataCatalog catalog({_dir / "base", _dir / "mod"});

  DataErrors errors;
  EXPECT_EQ(catalog.List("scenes", ".json", errors),
            (std::vector<std::string>{"scenes/Dangling.json", "scenes/Menu.json", "scenes/Pipe.json", "scenes/Zero.json"}));
  EXPECT_TRUE(errors.empty());
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"scenes/Menu.json", "is a folder, expected a data file"},
      {"scenes/Pipe.json", "is a named pipe, expected a data file"},
      {"scenes/Zero.json", "is a device, expected a data file"},
      {"scenes/Dangling.json", "is a link to nothing, expected a data file"},
  };
  for (const auto& c : cases) {
    const auto found = catalog.Find(c.file);
    ASSERT_EQ(found, _dir / "mod" / c.file) << c.file;
    DataError error;
    EXPECT_FALSE(JsonFile::Read(*found, error)) << c.file;
    EXPECT_EQ(error.Format(), found->string() + ": " + c.message);
  }
}

TEST_F(DataCatalogTest, AFolderThatCannotBeListedOrIsAFileIsAnErrorNamingIt) {
  Write("base", "scenes/Menu.json");
  Write("base", "scenes/locked/Secret.json");
  Write("base", "templates");  // a file where the folder of templates should be
  fs::permissions(_dir / "base/scenes/locked", fs::perms::none);
  DataCatalog catalog({_dir / "base"});

  DataErrors templateErrors;
  EXPECT_TRUE(catalog.List("templates", ".json", templateErrors).empty());
  ASSERT_EQ(templateErrors.size(), 1u);
  EXPECT_EQ(templateErrors[0].Format(), (_dir / "base/templates").string() + ": expected a folder of .json files");

  // Root reads any folder: the listing is tried as someone who may not.
  const auto listAsNobody = [&] {
    if (geteuid() == 0 && setuid(65534) != 0) return 3;
    DataErrors errors;
    const auto listed = catalog.List("scenes", ".json", errors);
    if (listed != std::vector<std::string>{"scenes/Menu.json"}) return 1;
    if (errors.size() != 1 ||
        errors[0].Format() != (_dir / "base/scenes/locked").string() + ": the folder cannot be listed: Permission denied")
      return 2;
    return 0;
  };
  fs::permissions(_dir, fs::perms::all, fs::perm_options::add);  // others may reach the test's folder
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(listAsNobody());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  fs::permissions(_dir / "base/scenes/locked", fs::perms::owner_all);  // so that the test's folder can go
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong listing, 2: wrong error, 3: could not drop root";
}

}  // namespace
}  // namespace tw
