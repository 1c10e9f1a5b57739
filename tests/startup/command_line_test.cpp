/*
 * Feeds argument lists to ParseCommandLine and checks the language, launch source and product that
 * the info object then returns.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlix {
namespace {

TEST(CommandLine, SwitchGrammar) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string language, launchSource, product;
  };
  // A known switch stays in force until another known one, so the last value wins: "second"
  // replaces "first", and after the unknown "/X" the value "EN" still goes to LA. A value starting
  // with "-" is read as a switch, so "-XP-100" sets no product.
  const Case cases[] = {
      {{"/LA", "JA", "/FR", "DESKTOP", "/DRV", "XP-100 Series Printer"},
       "JA",
       "DESKTOP",
       "XP-100 Series Printer"},
      {{"/DRV", "first", "second"}, "", "", "second"},
      {{"/LA", "JA", "/X", "EN"}, "EN", "", ""},
      {{"manual.pdf"}, "", "", ""},
      {{"manual.pdf", "/LA", "FR"}, "FR", "", ""},
      {{"/DRV", "-XP-100"}, "", "", ""},
      {{"/DRV", ""}, "", "", ""},
      {{"/la", "ja"}, "ja", "", ""},
      {{"-La", "de", "-fr", "STM"}, "de", "STM", ""},
      {{"/LA:JA", "x", "/LAJA", "y", "//LA", "z"}, "", "", ""},
      {{"/", "x", "-", "y"}, "", "", ""},
      {{"/LA", "JA", "/", "EN"}, "EN", "", ""},  // a lone "/" leaves LA pending
      {{}, "", "", ""},
      {{"/FR", " Desk top "}, "", " Desk top ", ""},
  };
  for (const Case& c : cases) {
    std::string trace;
    // The brackets keep empty arguments and spaces visible in a failure message.
    for (std::string_view a : c.arguments)
      trace.append("[").append(a).append("]");
    SCOPED_TRACE(trace);
    CMyCommandLineInfo info;
    ParseCommandLine(info, c.arguments);
    EXPECT_EQ(info.GetLanguageValue(), c.language);
    EXPECT_EQ(info.GetLaunchSourceValue(), c.launchSource);
    EXPECT_EQ(info.GetProductValue(), c.product);
  }
}

// DRV is still in force after "XP-100", so the empty argument is stored as its next value.
TEST(CommandLine, EmptyValueAfterAGivenOneClearsIt) {
  CMyCommandLineInfo info;
  const std::vector<std::string_view> arguments = {"/DRV", "XP-100", ""};
  ParseCommandLine(info, arguments);
  EXPECT_EQ(info.GetProductValue(), "");
}

}  // namespace
}  // namespace orlix
