#pragma once
// What kind of file a name asks for, by its ending: one rule for
// velmora-render's -o, the desktop's exports and the scene readers.

#include <string_view>

namespace velmora {

// Whether Path ends in Extension (".svg", lower-case), in any case of ASCII
// letters.
inline bool HasExtension(std::string_view Path, std::string_view Extension) {
    if (Path.size() < Extension.size()) return false;
    const std::string_view end = Path.substr(Path.size() - Extension.size());
    for (std::size_t k = 0; k < end.size(); ++k) {
        const char c = end[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != Extension[k]) return false;
    }
    return true;
}

}  // namespace velmora
