// PlaceOfJsonPath: the place of the value a mission error names by its
// path, found in the mission's text past what could mislead a scan
// (brackets, quotes and commas inside strings and comments, a key that
// begins another key's path, escaped keys), and nothing where no value has
// the path or the text ends early.
#include "tools/brackle-sim/mission/json_path_place.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/brackle-sim/mission/json_fields.h"

namespace brackle_sim {
namespace {

struct PlaceCase {
    const char* what;
    std::string text;
    std::string path;
    std::size_t line;  // 0: no place
    std::size_t column;
};

TEST(JsonPathPlace, FindsTheValueOfEachPath) {
    const PlaceCase cases[] = {
        {"an element inside an element", "{\n  \"objects\": [ { \"id\": 1, \"contents\": [\"Chest\"] } ]\n}",
         "objects[0].contents[0]", 2, 40},
        {"the root, after blank lines and a comment", "\n  // the mission\n{}", "", 3, 1},
        {"a member's value, not its key", "{\"a\":\n    7}", "a", 2, 5},
        {"past strings and comments that hold brackets, quotes and commas",
         "{\"s\": \"]},\\\"[,\", /* } ] , */ \"b\": [1, // ],\n {\"c\": 2}]}", "b[1].c", 2, 8},
        {"a key that begins the path's key is not entered", "{\"objects2\": [{\"x\": 1}], \"objects\": [{\"x\": 2}]}",
         "objects[0].x", 1, 44},
        {"a key written with an escape", "{\"k\\u00e9y\": [5]}", "k\xC3\xA9y[0]", 1, 15},
        {"a key with a control byte, named as messages name it", "{\"a\\u0001\": 3}", MemberPath("", "a\x01"), 1, 13},
        {"an element of the third of three arrays", "[[1], [2, [3]], [4, 5, 6]]", "[2][2]", 1, 24},
        {"no element of that index", "{\"objects\": [1, 2]}", "objects[2]", 0, 0},
        {"no such field", "{\"objects\": []}", "links", 0, 0},
        {"a path only a string's text spells", "{\"a\": \"{\\\"b\\\": 1}\"}", "a.b", 0, 0},
        {"the text ends before the value", "{\"a\": [1, ", "a[1]", 0, 0},
        {"a string that never closes", "{\"a\": \"never", "b", 0, 0},
        {"an empty text", "", "", 0, 0},
    };
    for (const PlaceCase& c : cases) {
        const std::optional<TextPosition> place = PlaceOfJsonPath(c.text, c.path);
        if (c.line == 0) {
            EXPECT_FALSE(place.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(place.has_value()) << c.what;
        EXPECT_EQ(place->line, c.line) << c.what;
        EXPECT_EQ(place->column, c.column) << c.what;
    }
}

// Nesting a parser would recurse into is skipped without recursion, and a
// path deep inside is still found.
TEST(JsonPathPlace, DeepNestingIsScannedWithoutRecursion) {
    const std::size_t depth = 200000;
    const std::string deep = std::string(depth, '[') + "1" + std::string(depth, ']');
    EXPECT_FALSE(PlaceOfJsonPath("{\"x\": " + deep + ", \"y\": 2}", "z").has_value());
    const std::optional<TextPosition> y = PlaceOfJsonPath("{\"x\": " + deep + ", \"y\": 2}", "y");
    ASSERT_TRUE(y.has_value());
    EXPECT_EQ(y->column, 6 + 2 * depth + 1 + 7 + 1);  // {"x": , the array, , "y": , then 2
    std::string path;
    for (std::size_t i = 0; i < 1000; ++i) path += "[0]";
    const std::optional<TextPosition> inner =
        PlaceOfJsonPath(std::string(1000, '[') + "1" + std::string(1000, ']'), path);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->column, 1001u);
}

}  // namespace
}  // namespace brackle_sim
