/*
 * Builds wraps from lists of key and value pairs and compares their serialised text, then checks
 * that a wrap shares nothing with the value it was built from or with a copy of itself.
 */
#include <gtest/gtest.h>

#include "ui/views/presets/TVKJsonWrap.h"

namespace
{
TEST (JsonWrap, BuildsOneObjectFromThePairs)
{
    struct Case
    {
        const char* label;
        TVKJsonWrap body;
        const char* serialised;
    };
    // Whole strings can be compared because nlohmann::json sorts object keys by default, whatever
    // order the pairs came in.
    const Case cases[] = {
        { "empty list", TVKJsonWrap {}, "{}" },
        { "repeated key keeps its last value", TVKJsonWrap { { "a", 1 }, { "b", true }, { "a", "last" } },
          R"({"a":"last","b":true})" },
        { "members ordered by key", TVKJsonWrap { { "id", "x" }, { "name", "n" }, { "content_type", "preset" } },
          R"({"content_type":"preset","id":"x","name":"n"})" },
        { "nested values", TVKJsonWrap { { "list", nlohmann::json::array ({ 1, 2 }) }, { "o", { { "k", 0 } } } },
          R"({"list":[1,2],"o":{"k":0}})" },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.body.json.is_object()) << c.label;
        EXPECT_EQ (c.body.json.dump(), c.serialised) << c.label;
    }
}

TEST (JsonWrap, ValuesAreCopies)
{
    nlohmann::json value = { { "k", 1 } };
    const TVKJsonWrap body { { "v", value } };
    value["k"] = 2;
    // The wrap is const, so indexing cannot insert a missing key; the key has to exist.
    EXPECT_EQ (body.json["v"]["k"], 1);

    auto copy = body;
    copy.json["v"] = 3;
    EXPECT_EQ (body.json["v"]["k"], 1);
}
} // namespace
