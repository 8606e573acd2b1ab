// The C library's stand-ins for floating-point from_chars and to_chars (what the browser build
// reads and writes numbers with) against the C++ library's own, which the window build uses.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tw {
namespace {

// The outcome of one parse. A default errc means success, and value stays 0 when the parser stores
// nothing.
template <class N> struct Read {
  bool whole = false;  // the whole text is one number
  std::errc problem{};
  N value{};
};

template <class N> Read<N> Standard(const std::string& text) {
  Read<N> read;
  const auto [stop, problem] = std::from_chars(text.data(), text.data() + text.size(), read.value);
  read.problem = problem;
  // Success alone is not enough: "1x" parses as 1 and stops at the x, so the stop position has to
  // be at the end as well.
  read.whole = problem == std::errc() && stop == text.data() + text.size();
  return read;
}
// Takes the same steps as Standard, so a difference between the two results comes from
// ParseFloating.
template <class N> Read<N> StandIn(const std::string& text) {
  Read<N> read;
  const auto [stop, problem] = c_library_numbers::ParseFloating(text.data(), text.data() + text.size(), read.value);
  read.problem = problem;
  read.whole = problem == std::errc() && stop == text.data() + text.size();
  return read;
}

TEST(NumberTextTest, TextReadsAsTheCppLibraryReadsIt) {
  // Many of these are texts that strtod and from_chars treat differently. from_chars skips no
  // leading blanks, takes no leading plus, and reads "0x10" as 0, stopping at the x, where strtod
  // would read 16. Others sit at the edge of the range: 1e39 fits a double but not a float, and
  // 1e400 fits neither.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "1",
                                          "-1",
                                          "0.5",
                                          ".5",
                                          "5.",
                                          "1e3",
                                          "1E3",
                                          "1e-3",
                                          "2.5e+2",
                                          "123456789.125",
                                          "0.1",
                                          "0.30000000000000004",
                                          "3.4028235e38",
                                          "1e39",
                                          "1e400",
                                          "-1e400",
                                          "1e-50",
                                          "1e-400",
                                          "inf",
                                          "-inf",
                                          "infinity",
                                          "nan",
                                          "  1",
                                          "\t1",
                                          "\r1",
                                          "+1",
                                          "0x10",
                                          "1x",
                                          "1 ",
                                          "1.2.3",
                                          "",
                                          "-",
                                          "e5",
                                          "1e",
                                          "1e+",
                                          "abc",
                                          "7,5",
                                          "120",
                                          "0.02"};
  for (const std::string& text : texts) {
    SCOPED_TRACE("'" + text + "'");
    const Read<double> d = Standard<double>(text), dOwn = StandIn<double>(text);
    EXPECT_EQ(dOwn.whole, d.whole);
    // Only NaN differs from itself, so for "nan" just the whole flag is compared. The values count
    // only when both sides read the full text.
    if (d.whole && dOwn.whole && d.value == d.value) {
      EXPECT_EQ(dOwn.value, d.value);
    }
    const Read<float> f = Standard<float>(text), fOwn = StandIn<float>(text);
    EXPECT_EQ(fOwn.whole, f.whole);
    if (f.whole && fOwn.whole && f.value == f.value) {
      EXPECT_EQ(fOwn.value, f.value);
    }
  }
}

template <class N> std::string StandardText(N value) {
  char buffer[128];
  // to_chars writes no closing zero, so the end has to come from the returned pointer.
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
template <class N> std::string StandInText(N value) {
  char buffer[128];
  const auto result = c_library_numbers::FormatShortest(buffer, buffer + sizeof buffer, value);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function must give back
  // a string.
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer, result.ptr);
}

TEST(NumberTextTest, NumbersWriteAsTheCppLibraryWritesThem) {
  // Plain to_chars picks the shorter of fixed and exponent form, and these values lie on both
  // sides of that choice: 100 stays "100", but 1e5 becomes "1e+05", five characters against six.
  // Negative zero is told from zero here, since the texts differ.
  std::vector<double> values = {0.0,
                                -0.0,
                                1,
                                -1,
                                100,
                                120,
                                1e5,
                                1e15,
                                1e16,
                                1e17,
                                1e20,
                                123e15,
                                1e21,
                                0.5,
                                0.1,
                                0.02,
                                1e-4,
                                1e-5,
                                1.5e-7,
                                123456789.125,
                                0.30000000000000004,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // The fixed seed repeats the same values from run to run with one C++ library; another library's
  // distributions may draw different ones from it.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> share(0, 1);
  std::uniform_int_distribution<int> power(-30, 30);
  // Taking away 0.5 gives both signs, and powers from -30 to 30 keep these values inside the range
  // of a float for the cast below.
  for (int i = 0; i < 2000; ++i) values.push_back((share(random) - 0.5) * std::pow(10.0, power(random)));
  // Gives 0 to 1000 with at most two decimals: a share of 0.123456 becomes 12345.6, rounds to
  // 12346 and ends as 123.46.
  for (int i = 0; i < 200; ++i) values.push_back(std::round(share(random) * 100000) / 100);  // prices, seconds
  for (const double value : values) {
    EXPECT_EQ(StandInText(value), StandardText(value));
    // A float has a shortest text of its own: 0.1f must write as "0.1", not as the
    // 0.10000000149011612 it would give once widened to double.
    const float single = static_cast<float>(value);
    EXPECT_EQ(StandInText(single), StandardText(single));
  }
  // "1234.5" needs six characters, so three must give an error and not a shortened number.
  char small[3];
  EXPECT_EQ(c_library_numbers::FormatShortest(small, small + sizeof small, 1234.5).ec, std::errc::value_too_large);
}

TEST(NumberTextTest, FixedDecimalsWriteAsTheCppLibraryWritesThem) {
  // Six decimals force rounding in several of these: 1.0 / 3 gives 0.333333, 12.3456789 gives
  // 12.345679 and 1e-7 gives 0.000000, while 2.5e9 must be written out in full with no exponent.
  for (const double value : {0.0, 0.02, 1.0 / 3, 12.3456789, 1e-7, 123456.000001, 2.5e9, -0.5}) {
    char mine[512], theirs[512];
    const auto own = c_library_numbers::FormatFixed(mine, mine + sizeof mine, value, 6);
    const auto standard = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed, 6);
    EXPECT_EQ(std::string(mine, own.ptr), std::string(theirs, standard.ptr)) << value;
  }
}

}  // namespace
}  // namespace tw
