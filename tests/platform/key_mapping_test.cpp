// The keyboard mapping: curses keys and typed characters to program keys.
#include <curses.h>

#include <string>

#include "gtest/gtest.h"
#include "terminal_keys.h"

namespace {

std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

TEST(KeyMappingTest, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<std::string> key;
  } cases[] = {
      {U'a', "a"},    {U' ', " "},    {U'\r', "\r"},  {U'\n', "\r"},        {127, "\b"},
      {8, "\b"},      {27, "\x1b"},   {9, "\t"},      {U'é', "\x82"},       {U'φ', "\xED"},
      {U'░', "\xB0"}, {U'☺', "\x01"}, {U'µ', "\xE6"}, {U'€', std::nullopt}, {U'中', std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MapTypedChar(c.typed), c.key) << static_cast<long>(c.typed);
}

TEST(KeyMappingTest, FunctionAndCursorKeys) {
  struct Case {
    int code;
    const char* name;
    std::optional<std::string> key;
  } cases[] = {
      {KEY_F(1), "", Scan(59)},      {KEY_F(10), "", Scan(68)},  {KEY_F(11), "", Scan(133)},
      {KEY_F(12), "", Scan(134)},    {KEY_F(13), "", Scan(84)},  {KEY_F(24), "", Scan(136)},
      {KEY_F(25), "", Scan(94)},     {KEY_F(49), "", Scan(104)}, {KEY_F(60), "", Scan(140)},
      {KEY_F(37), "", std::nullopt}, {KEY_HOME, "", Scan(71)},   {KEY_UP, "", Scan(72)},
      {KEY_PPAGE, "", Scan(73)},     {KEY_LEFT, "", Scan(75)},   {KEY_RIGHT, "", Scan(77)},
      {KEY_END, "", Scan(79)},       {KEY_DOWN, "", Scan(80)},   {KEY_NPAGE, "", Scan(81)},
      {KEY_IC, "", Scan(82)},        {KEY_DC, "", Scan(83)},     {KEY_SLEFT, "", Scan(75)},
      {KEY_SR, "", Scan(72)},        {KEY_BTAB, "", Scan(15)},   {KEY_ENTER, "", "\r"},
      {KEY_BACKSPACE, "", "\b"},     {600, "kLFT5", Scan(115)},  {601, "kRIT5", Scan(116)},
      {602, "kHOM5", Scan(119)},     {603, "kEND5", Scan(117)},  {604, "kPRV5", Scan(132)},
      {605, "kNXT5", Scan(118)},     {606, "kUP5", Scan(141)},   {607, "kDN5", Scan(145)},
      {608, "kDC5", Scan(147)},      {609, "kLFT3", Scan(155)},  {610, "kxIN", std::nullopt},
      {KEY_MOUSE, "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MapCursesKey(c.code, c.name), c.key) << c.code << " " << c.name;
}

}  // namespace
