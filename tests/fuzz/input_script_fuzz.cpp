// The input-script parser on any text. Besides not crashing, every command it accepts must come
// back the same from its written form: DescribeScriptCommand's promise, which the runner's
// messages and the trace rely on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/automation/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tw::ScriptParseResult parsed = tw::ParseInputScript(text, "fuzz.txt");
  for (const tw::ScriptCommand& command : parsed.commands) {
    const std::string written = tw::DescribeScriptCommand(command);
    const tw::ScriptParseResult again = tw::ParseInputScript(written, "again.txt");
    if (!again.errors.empty() || again.commands.size() != 1 || again.commands[0].kind != command.kind ||
        tw::DescribeScriptCommand(again.commands[0]) != written) {
      std::fprintf(stderr, "line %d ('%s') is written as '%s', which does not parse back the same%s%s\n", command.line,
                   command.text.c_str(), written.c_str(), again.errors.empty() ? "" : ": ",
                   again.errors.empty() ? "" : again.errors[0].c_str());
      std::abort();
    }
  }
  return 0;
}
