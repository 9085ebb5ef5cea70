/*
 * Finds an SVG's authored size by scanning the text of its root tag instead of parsing the
 * document. SvgAuthoredSize cuts the tag out, Attribute picks quoted values from it and Length
 * turns them into numbers. Width and height count only when both are usable; otherwise the last
 * two numbers of viewBox decide.
 */
#include "engine/svg_size.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace engine {

namespace {

// The value of attribute `key` inside the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view key) {
    size_t pos = 0;
    while ((pos = tag.find(key, pos)) != std::string_view::npos) {
        // In stroke-width="2" width="84" the first hit for width follows a '-', so it is passed
        // over and the second gives 84.
        bool startsWord = pos == 0 || tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' ||
                          tag[pos - 1] == '\r';
        size_t p = pos + key.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && tag[p] == ' ') ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                size_t end = tag.find(q, p + 1);
                if (end != std::string_view::npos) return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += key.size();
    }
    return {};
}

// A length in px ("84", "84px"); zero for units this game's art does not use.
float Length(std::string_view v) {
    if (v.empty()) return 0;
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // Written as !(f > 0) so that NaN is refused along with zero and negative lengths.
    if (end == s.c_str() || !(f > 0)) return 0;
    std::string_view unit(end);
    // "84px" leaves "px" and gives 84; "100%" leaves "%" and gives 0, which sends the caller to
    // viewBox.
    return unit.empty() || unit == "px" ? f : 0;
}

} // namespace

Vec2 SvgAuthoredSize(std::string_view svg) {
    size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return {};
    size_t close = svg.find('>', open);
    std::string_view tag = svg.substr(open + 4, close == std::string_view::npos ? svg.npos : close - open - 4);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    if (w > 0 && h > 0) return {w, h};
    std::string box(Attribute(tag, "viewBox"));
    // Stream extraction stops at a comma, so "0,0,64,32" must become "0 0 64 32" to be read as 64
    // by 32.
    std::replace(box.begin(), box.end(), ',', ' ');
    std::istringstream in(box);
    float x = 0, y = 0, bw = 0, bh = 0;
    if (in >> x >> y >> bw >> bh && bw > 0 && bh > 0) return {bw, bh};
    return {};
}

} // namespace engine
