#pragma once
// Messages from the patterns in Graph3d_2005/messages.h.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora {

// Pattern with %1, %2, ... replaced by Args in one pass, so that a file name
// containing "%2" stays as it is. A %n without its argument stays too.
inline std::string FillMessage(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
    std::string out;
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '%' && i + 1 < Pattern.size() && Pattern[i + 1] >= '1' && Pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(Pattern[i + 1] - '1');
            if (n < Args.size()) {
                out += Args.begin()[n];
                ++i;
                continue;
            }
        }
        out += Pattern[i];
    }
    return out;
}

}  // namespace velmora
