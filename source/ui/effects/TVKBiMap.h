#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>

/** Two keys that name each other: each side looks up the other. An insert
    whose either key is already present is ignored. */
template <typename A, typename B, typename HashA = std::hash<A>, typename HashB = std::hash<B>>
class TVKBiMap
{
public:
    void insert (const A& a, const B& b)
    {
        if (byA.count (a) != 0 || byB.count (b) != 0)
            return;

        byA.emplace (a, b);
        byB.emplace (b, a);
    }

    /** The other side, or null when the key was never inserted. */
    const B* findByA (const A& a) const
    {
        const auto it = byA.find (a);
        return it != byA.end() ? &it->second : nullptr;
    }

    const A* findByB (const B& b) const
    {
        const auto it = byB.find (b);
        return it != byB.end() ? &it->second : nullptr;
    }

    void clear()
    {
        byA.clear();
        byB.clear();
    }

    size_t size() const noexcept { return byA.size(); }

private:
    std::unordered_map<A, B, HashA> byA;
    std::unordered_map<B, A, HashB> byB;
};
