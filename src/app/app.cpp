#include "app/app.h"

#include <cstdio>

namespace tw {

int RunApp(const std::vector<std::string>&) {
  std::fprintf(stderr, "tidewatch: the application loop is being built\n");
  return 2;
}

}  // namespace tw
