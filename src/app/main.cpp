#include "app/app.h"

int main(int argc, char** argv) { return tw::RunApp(std::vector<std::string>(argv + 1, argv + argc)); }
