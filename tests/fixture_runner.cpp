// The game program with the fixture behaviours instead of the game's, for scripted fixture runs.
#include "app/app.h"
#include "fixtures/behaviours/fixture_behaviours.h"

int main(int argc, char** argv) {
  return tw::RunApp(std::vector<std::string>(argv + 1, argv + argc), tw::fixtures::RegisterFixtureBehaviours);
}
