#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "graph/TVKAtomicWrapper.h"

template <typename Type>
struct TVKCachedValueTraits
{
    using ValueType = Type;
};

template <typename T>
struct TVKCachedValueTraits<TVKAtomicWrapper<T>>
{
    using ValueType = T;
};

/** A cached node-state value that its owner only reads: bound to (tree,
    property, default), it follows the property as the tree changes and reads the
    default while the property is absent.

    Threads: referTo and the tree's change notifications run on the message
    thread (or where a node prepares); with a TVKAtomicWrapper type, get() is a
    relaxed atomic load that the audio thread may call at any time. */
template <typename Type>
class TVKReadOnlyCachedValue
{
public:
    using ValueType = typename TVKCachedValueTraits<Type>::ValueType;

    TVKReadOnlyCachedValue() = default;

    void referTo (juce::ValueTree& tree, const juce::Identifier& property, const ValueType& defaultValue)
    {
        cached.referTo (tree, property, nullptr, Type (defaultValue));
    }

    /** Bound to exactly this tree object and property without an undo manager. */
    [[nodiscard]] bool isBoundTo (const juce::ValueTree& tree, const juce::Identifier& property)
    {
        return cached.getValueTree() == tree && cached.getPropertyID() == property &&
               cached.getUndoManager() == nullptr;
    }

    [[nodiscard]] ValueType get() const noexcept { return static_cast<ValueType> (cached.get()); }
    operator ValueType() const noexcept { return get(); }

    [[nodiscard]] bool isUsingDefault() const { return cached.isUsingDefault(); }

private:
    juce::CachedValue<Type> cached;

    JUCE_DECLARE_NON_COPYABLE (TVKReadOnlyCachedValue)
};
