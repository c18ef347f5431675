/*
 * Gives the row order of a list sorted by one column's texts, and the inverse of that order.
 * Places takes its result from Order, so both break ties between equal keys the same way.
 */
#include "controls/CSortRows.h"

#include <algorithm>
#include <numeric>

std::vector<std::size_t> CSortRows::Order(const std::vector<std::string>& keys) {
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // std::stable_sort keeps equal keys in their row order. The string < operator compares
    // byte-wise, so case and locale play no part.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<std::size_t> CSortRows::Places(const std::vector<std::string>& keys) {
    const std::vector<std::size_t> order = Order(keys);
    std::vector<std::size_t> places(order.size());
    // Inverts the order. For keys {"c","a","b"}, Order gives {1,2,0}, and Places sets places[1]=0,
    // places[2]=1 and places[0]=2, giving {2,0,1}.
    for (std::size_t place = 0; place < order.size(); ++place) places[order[place]] = place;
    return places;
}
