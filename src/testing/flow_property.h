#pragma once
// For tests and fuzzing: random flowcharts drawn with the line tool, then edited at random
// with lines that follow (Shift+arrow each way, Alt+M, Alt+I and Alt+D of rows and
// columns, the line tool, a symbol placed and joined to a pending line, undo, redo),
// each edit checked as it is made:
//   - a move keeps every link of the flow with its label, the moved symbols' links where
//     they went, and makes none; a line laid keeps every link there was;
//   - every line into a symbol ends with an arrow pointing into it;
//   - a move that did not happen left the chart as it was, byte for byte;
//   - undo gives back the chart before the step, byte for byte, and redo the one after.
// The choices come from the caller: a fuzzer's bytes or a seeded generator.

#include "testing/script_backend.h"

#include <cstdint>
#include <string>

// Where the random choices come from.
class FlowChoices {
  public:
    virtual ~FlowChoices() = default;
    // A number from 0 to n - 1 (n at least 1).
    virtual int below(int n) = 0;
};

// Choices from a fixed seed, the same on every run.
class SeededChoices : public FlowChoices {
  public:
    explicit SeededChoices(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    int below(int n) override;

  private:
    std::uint32_t state_;
};

// Draws one random chart on the program running on `keys` (started and at rest, with
// the shipped symbol library), makes `edits` random edits and checks each. Gives the
// first broken check, with the keys of the edit that broke it, or "" when all held.
std::string checkFlowEdits(ScriptBackend& keys, FlowChoices& choose, int edits);
