/*
 * Checks how a DataCatalog overlays several root folders: a later root replaces a file with the
 * same relative path and adds those it alone has. The test writes small files into a folder of its
 * own, builds the catalog over them, then asks for lists by folder and extension and for single
 * files by path.
 */
#include "engine/data/data_catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

class DataCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep this folder apart from those of other tests and
    // processes.
    _dir = fs::temp_directory_path() / ("tidewatch-data-catalog-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // Returns the full path, so a test can tell which root's copy Find() chose; the contents are the
  // same in every file.
  fs::path Write(const std::string& folder, const std::string& relative) {
    const fs::path file = _dir / folder / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
    return file;
  }

  fs::path _dir;
};

TEST_F(DataCatalogTest, ALaterFolderReplacesFilesOfTheSamePathAndAddsItsOwn) {
  const fs::path menu = Write("base", "scenes/Menu.json");
  Write("base", "scenes/Level.json");
  Write("base", "templates/enemies/Shark.json");
  Write("base", "scenes/readme.txt");
  fs::create_directories(_dir / "base/scenes/Old.json");  // a folder, not a file
  const fs::path level = Write("mod", "scenes/Level.json");
  Write("mod", "scenes/extra/Bonus.json");
  const fs::path shark = Write("mod", "templates/enemies/Shark.json");

  DataCatalog catalog({_dir / "base"});
  catalog.AddRoot(_dir / "mod");
  catalog.AddRoot(_dir / "missing");  // a folder that does not exist adds nothing

  // The order is by character code, where capitals come before small letters, so "scenes/extra"
  // follows "scenes/Menu.json". The text file and the folder named Old.json are left out.
  EXPECT_EQ(catalog.List("scenes", ".json"),
            (std::vector<std::string>{"scenes/Level.json", "scenes/Menu.json", "scenes/extra/Bonus.json"}));
  EXPECT_EQ(catalog.List("templates", ".json"), std::vector<std::string>{"templates/enemies/Shark.json"});
  EXPECT_TRUE(catalog.List("sounds", ".json").empty());

  EXPECT_EQ(catalog.Find("scenes/Menu.json"), menu);
  EXPECT_EQ(catalog.Find("scenes/Level.json"), level);
  EXPECT_EQ(catalog.Find("templates/enemies/Shark.json"), shark);
  EXPECT_EQ(catalog.Find("scenes/Old.json"), std::nullopt);
  EXPECT_EQ(catalog.Find("scenes/Nope.json"), std::nullopt);
}

}  // namespace
}  // namespace tw
