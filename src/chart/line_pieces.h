#pragma once
// The flow-line pieces of the shipped symbol library as the sides they connect. The
// line tool draws with these symbol numbers whatever library is loaded.

#include <bit>
#include <cstdint>

using Ports = std::uint8_t;
inline constexpr Ports kNorth = 1, kSouth = 2, kWest = 4, kEast = 8;

struct LinePiece {
    Ports ports;
    int symbol;
};

// Every set of two or more sides has exactly one piece.
inline constexpr LinePiece kLinePieces[] = {
    {kNorth | kSouth, 19},                 // vertical line
    {kWest | kEast, 29},                   // horizontal line
    {kSouth | kEast, 21},                  // corner ┌
    {kSouth | kWest, 22},                  // corner ┐
    {kNorth | kEast, 23},                  // corner └
    {kNorth | kWest, 24},                  // corner ┘
    {kNorth | kSouth | kEast, 25},         // tee ├
    {kNorth | kSouth | kWest, 26},         // tee ┤
    {kWest | kEast | kSouth, 27},          // tee ┬
    {kWest | kEast | kNorth, 28},          // tee ┴
    {kNorth | kSouth | kWest | kEast, 30}, // junction ┼
};

// The arrows count as their straight line; each points out of one side.
struct LineArrow {
    Ports pointsTo;
    int symbol;
};
inline constexpr LineArrow kLineArrows[] = {
    {kSouth, 8},
    {kEast, 9},
    {kWest, 10},
    {kNorth, 11},
};

constexpr int portCount(Ports p) {
    return std::popcount(static_cast<unsigned>(p));
}

constexpr Ports oppositeSide(Ports side) {
    switch (side) {
    case kNorth:
        return kSouth;
    case kSouth:
        return kNorth;
    case kWest:
        return kEast;
    default:
        return kWest;
    }
}

// The sides of the straight line through a side: N S or W E.
constexpr Ports straightThrough(Ports side) {
    return side | oppositeSide(side);
}

// The piece with exactly these sides; 0 for a set of fewer than two.
constexpr int pieceFor(Ports ports) {
    for (const LinePiece& p : kLinePieces)
        if (p.ports == ports) return p.symbol;
    return 0;
}

constexpr int arrowTowards(Ports side) {
    for (const LineArrow& a : kLineArrows)
        if (a.pointsTo == side) return a.symbol;
    return 0;
}

// The sides symbol n connects when it is a line piece or an arrow, else 0.
constexpr Ports portsOf(int symbol) {
    for (const LinePiece& p : kLinePieces)
        if (p.symbol == symbol) return p.ports;
    for (const LineArrow& a : kLineArrows)
        if (a.symbol == symbol) return straightThrough(a.pointsTo);
    return 0;
}

namespace line_pieces_detail {
constexpr bool everySetHasOnePiece() {
    for (Ports set = 0; set < 16; ++set) {
        int pieces = 0;
        for (const LinePiece& p : kLinePieces)
            pieces += p.ports == set;
        if (pieces != (portCount(set) >= 2 ? 1 : 0)) return false;
    }
    return true;
}
constexpr bool symbolsAreDistinct() {
    int seen[32] = {};
    for (const LinePiece& p : kLinePieces)
        if (p.symbol < 1 || p.symbol > 31 || seen[p.symbol]++) return false;
    for (const LineArrow& a : kLineArrows)
        if (a.symbol < 1 || a.symbol > 31 || seen[a.symbol]++) return false;
    return true;
}
constexpr bool everySideHasOneArrow() {
    for (Ports side : {kNorth, kSouth, kWest, kEast}) {
        int arrows = 0;
        for (const LineArrow& a : kLineArrows)
            arrows += a.pointsTo == side;
        if (arrows != 1) return false;
    }
    return true;
}
} // namespace line_pieces_detail
static_assert(line_pieces_detail::everySetHasOnePiece(),
              "each set of two or more sides has exactly one piece");
static_assert(line_pieces_detail::symbolsAreDistinct(), "each symbol is one piece or arrow");
static_assert(line_pieces_detail::everySideHasOneArrow(), "one arrow points out of each side");
