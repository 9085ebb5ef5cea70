/*
 * Describes a small tree of content, a Probe that holds Squads that hold Plates, and drives the
 * loader with it. Each type has a Describe that ties JSON keys to members and attaches rules; the
 * loader applies the field rules first and runs the checks across fields only if those found no
 * problem. LoadAndInspect feeds in text of any kind and judges the form of the answer, not its
 * content. Keys, limits and wording here are quoted in the tests' expected lines, so they change
 * together.
 */
#pragma once
// A table that uses every binding and every rule of the loader, shared by the content
// tests and the content fuzzer. Every field is optional so that a short snippet reaches
// any one rule; Squad::name is the required field.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/load.h"

namespace sample {

enum class Family { Rifle, Dog, Rider, Giant };

// The order of these calls is the order in which a problem line lists the names.
inline void Describe(content::Enum<Family>& e) {
  e.Name("rifle", Family::Rifle).Name("dog", Family::Dog).Name("rider", Family::Rider).Name("giant", Family::Giant);
}

struct Plate {
  float amount = 1.0f;
  std::uint8_t layer = 0;
};

inline void Describe(content::Schema<Plate>& s) {
  // Not marked Optional, so a plate has to write its amount.
  s.Field("amount", &Plate::amount).Positive();
  s.Field("layer", &Plate::layer).Optional();
}

struct Squad {
  std::string name;
  Family family = Family::Rifle;
  std::vector<Plate> armor;
  content::Vec2 muzzle{};
  std::optional<content::Vec3> spawnPoint;
};

inline void Describe(content::Schema<Squad>& s) {
  s.Field("name", &Squad::name).NotEmpty();
  s.Field("family", &Squad::family).Optional();
  s.Field("armor", &Squad::armor).Optional().MaxSize(3);
  s.Field("muzzle", &Squad::muzzle).Optional();
  // Needs no Optional call: the std::optional member itself allows the key to be absent.
  s.Field("spawnPoint", &Squad::spawnPoint);
}

struct Probe {
  bool enabled = true;
  int count = 0;
  std::int64_t big = 0;
  std::uint32_t price = 0;
  float rate = 1.0f;
  double offset = 0.0;
  std::string mode = "easy";
  std::vector<float> distances;
  std::array<int, 3> triple{};
  std::optional<int> bonus;
  std::map<std::string, int> prices;
  std::vector<std::vector<int>> grid;
  content::Text title;
  std::vector<Squad> squads;
  std::optional<int> startSquad;
  std::vector<float> rates;
  std::vector<int> thresholds;
  std::vector<std::optional<float>> gaps;
  std::vector<Family> families;
  int even = 0;
};

inline void Describe(content::Schema<Probe>& s) {
  s.Field("enabled", &Probe::enabled).Optional();
  s.Field("count", &Probe::count).Optional().Range(0, 10);
  s.Field("big", &Probe::big).Optional();
  s.Field("price", &Probe::price).Optional();
  s.Field("rate", &Probe::rate).Optional().Positive();
  s.Field("offset", &Probe::offset).Optional().NonNegative();
  s.Field("mode", &Probe::mode).Optional().OneOf({"easy", "hard"});
  // An absent list keeps its empty default and is not held to MinSize, whereas a written [5] is.
  s.Field("distances", &Probe::distances).Optional().MinSize(2).MaxSize(4).Ascending().Each(content::Positive());
  s.Field("triple", &Probe::triple).Optional().Each(content::Range(0, 9));
  s.Field("bonus", &Probe::bonus).OneOf({1, 2, 4});
  s.Field("prices", &Probe::prices).Optional().Each(content::NonNegative());
  // The first Each sets the length of a row, and the nested one reaches the cells.
  s.Field("grid", &Probe::grid).Optional().Each(content::Size(2)).Each(content::Each(content::Range(0, 99)));
  s.Field("title", &Probe::title).Optional().NotEmpty();
  s.Field("squads", &Probe::squads).Optional();
  s.Field("startSquad", &Probe::startSquad);
  s.Field("rates", &Probe::rates).Optional().Each(content::Positive());
  s.Field("thresholds", &Probe::thresholds).Optional();
  s.Field("gaps", &Probe::gaps).Optional().Each(content::NonNegative());
  s.Field("families", &Probe::families).Optional();
  s.Field("even", &Probe::even).Optional().Check([](int v) { return v % 2 == 0 ? "" : "must be even"; });
  s.Check([](const Probe& p) -> std::string {
    // Adding 1 on this side avoids an unsigned wrap when thresholds is empty.
    if (!p.rates.empty() && p.thresholds.size() != p.rates.size() + 1) {
      return "thresholds must have one entry more than rates (" + std::to_string(p.rates.size()) + " rates, " +
             std::to_string(p.thresholds.size()) + " thresholds)";
    }
    return "";
  });
  // Takes the Node as well, so the problem can be placed at startSquad and not at the root. With
  // no squads even index 0 is refused.
  s.Check([](const Probe& p, const content::Node& n) {
    if (p.startSquad && (*p.startSquad < 0 || *p.startSquad >= static_cast<int>(p.squads.size()))) {
      n.Key("startSquad").Fail("must name one of the " + std::to_string(p.squads.size()) + " squads");
    }
  });
}

// Loads `text` as a Probe and returns what is wrong with the loader's answer: "" when
// every problem line is well formed (one line, the file's name first, printable UTF-8).
inline std::string LoadAndInspect(std::string_view text, content::Errors& errors) {
  Probe probe;
  const bool ok = content::LoadText("probe.json", text, probe, errors);
  // Catches both a failure without a reason and a success with problems.
  if (ok != errors.empty()) return "the result disagrees with the problem list";
  for (const auto& line : errors) {
    if (line.rfind("probe.json: ", 0) != 0) return "line without the file name: " + line;
    for (char c : line) {
      // The cast matters where char is signed: bytes of Korean or Chinese text would be negative
      // and look like control characters.
      if (static_cast<unsigned char>(c) < 0x20) return "line with a control character: " + line;
    }
  }
  // The extra one is the closing line that counts the problems not shown.
  if (errors.size() > content::Sink::kShownProblems + 1) return "problem list not capped";
  return "";
}

}  // namespace sample
