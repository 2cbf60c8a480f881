#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

/** The body of a usage event: a JSON object built from key/value pairs in one
    expression. A key given twice keeps its last value; values are copied.
    Members are ordered by key, as the JSON library's objects are.

    Threads: a plain value, built and used on one thread. */
struct TVKJsonWrap
{
    TVKJsonWrap (std::initializer_list<std::pair<const std::string, nlohmann::json>> pairs)
    {
        for (const auto& [key, value] : pairs)
            json[key] = value;
    }

    nlohmann::json json = nlohmann::json::object();
};
