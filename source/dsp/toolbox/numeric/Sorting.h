#pragma once

// Descending quicksort (Hoare's partition, the range's first value as pivot)
// that carries an int array along: every exchange of two values exchanges
// their indices. Not stable; equal values end in the order this scheme leaves
// them. In place, no allocation; the nesting depth stays logarithmic.
namespace toolbox
{

// indices[k] becomes the position before sorting of the value now at k.
void sortDescendingWithIndex (float* values, int* indices, int n) noexcept;
// Sorts the closed range first .. last (note the order: last, then first) of
// arrays whose indices the caller has filled; last <= first changes nothing.
void sortDescendingWithIndexRange (float* values, int* indices, int last, int first) noexcept;

} // namespace toolbox
