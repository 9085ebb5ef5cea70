#pragma once
// The small value types that content tables hold, and forward declarations of the
// schema classes, so a table's header can declare its Describe without pulling in the
// loader:
//
//   #include "content/types.h"
//   struct GateTable { std::vector<float> nextGateDistance; int gateMaxLevel = 5; };
//   void Describe(content::Schema<GateTable>& s);      // defined in gates.cpp
//
// Only the file that defines Describe (and the one that loads) includes content/schema.h.

#include <string>

namespace content {

template <class T> class Schema;  // binds a struct's fields to JSON keys
template <class E> class Enum;    // binds an enum's values to names
class Node;                       // one place of a loaded file, for custom checks

// One text in every language the game ships. JSON: {"eng": "...", "kor": "...",
// "rom": "...", "chs": "..."}; all four keys are required.
struct Text {
    std::string eng;
    std::string kor;
    std::string rom;
    std::string chs;

    // Korean for 1, Romanian for 2, Chinese for 3, English for any other number.
    const std::string& For(int languageNum) const;
    bool operator==(const Text&) const = default;
};
void Describe(Schema<Text>& s);

// JSON: [x, y].
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

// JSON: [x, y, z].
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

// Lets a field hold a type of another library (an engine vector, a colour) by reading
// a content type and converting it:
//   template <> struct content::Adapter<engine::Vector2> {
//     using Source = content::Vec2;
//     static engine::Vector2 Convert(const content::Vec2& v) { return {v.x, v.y}; }
//   };
template <class T> struct Adapter;

}  // namespace content
