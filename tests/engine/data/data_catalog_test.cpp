#include "engine/data/data_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  fs::create_directories(_dir / "base/scenes/Old.json");  // a folder, not a file
  const fs::path level = Write("mod", "scenes/Level.json");
  Write("mod", "scenes/extra/Bonus.json");
  const fs::path shark = Write("mod", "templates/enemies/Shark.json");

  DataCatalog catalog({_dir / "base"});
  catalog.AddRoot(_dir / "mod");
  catalog.AddRoot(_dir / "missing");  // a folder that does not exist adds nothing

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
