#pragma once
// The order of a sortable list's rows by the texts of one column, compared
// byte-wise and ascending, keeping the order of equal rows. Only the keys
// are taken out of the list; the rows themselves move inside it.

#include <cstddef>
#include <string>
#include <vector>

class CSortRows {
public:
    // The row indexes of keys in their sorted order.
    static std::vector<std::size_t> Order(const std::vector<std::string>& keys);
    // For each row of keys, the place it takes in the sorted order.
    static std::vector<std::size_t> Places(const std::vector<std::string>& keys);
};
