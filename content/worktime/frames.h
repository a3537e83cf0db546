#pragma once
// Which pattern numbers hold which pictures: the plan the art and the scripts
// of the worktime saver share. A run is `count` frames from `first`, drawn in
// that order by the scripts.
namespace worktime::frames {

struct Run {
  int first, count;
  constexpr int at(int i) const { return first + i; }
  constexpr int last() const { return first + count - 1; }
  constexpr bool contains(int pattern) const { return pattern >= first && pattern <= last(); }
};

// The main figure (slot 0).
inline constexpr Run kClosingWave{0, 3};  // by the shop's door, waving goodbye (idle loop C)
inline constexpr Run kCounterSpare{3, 2};  // at the counter: bowing, surprised (kept in the table, unused)
inline constexpr Run kCounterChat{5, 3};   // at the counter: laughing, talking (idle loop B)
inline constexpr Run kCounterWrite{8, 3};  // at the counter: writing in the ledger (idle loop A)

// Act 1's colleague, with a feather duster.
inline constexpr Run kA1WalkLeft{11, 4};
inline constexpr Run kA1Clock{15, 5};      // looks up at the clock and points
inline constexpr Run kA1Bye{20, 5};        // waves goodbye to the main figure
inline constexpr Run kA1Loop{25, 5};       // dusting the counter (her first loop)
inline constexpr Run kA1Wave{30, 6};       // waves after the customer
inline constexpr Run kA1Dust{36, 8};       // dusting again
inline constexpr int kA1Resume = 44;       // raises the duster (cue: the main figure goes back to work)
inline constexpr Run kA1Stretch{45, 8};    // stretches and yawns
inline constexpr Run kA1Doze{53, 6};       // nods off
inline constexpr Run kA1Tickle{59, 8};     // the duster tickles her nose
inline constexpr int kA1Sneeze = 67;       // sneezes (cue: the main figure laughs)
inline constexpr Run kA1Sorry{68, 3};      // embarrassed

// Act 2's colleague, with a basket of bread.
inline constexpr Run kA2Turn{71, 2};
inline constexpr int kA2Bow = 73;          // bows to the customer (cue: back to work)
inline constexpr Run kA2Rise{74, 3};
inline constexpr Run kA2Wipe{77, 4};       // wipes her brow
inline constexpr int kA2Bite = 81;         // bites a loaf (cue: the main figure laughs)
inline constexpr Run kA2Peek{82, 2};       // looks left and right, a loaf in hand
inline constexpr Run kA2Munch{84, 3};
inline constexpr Run kA2Caught{87, 4};     // caught: hides the loaf and grins
inline constexpr Run kA2Share{91, 4};      // offers the loaf to the main figure
inline constexpr Run kA2Arrange{95, 4};    // sets loaves out from the basket
inline constexpr Run kA2WalkRight{99, 4};
inline constexpr Run kA2WalkLeft{103, 4};
inline constexpr Run kA2Stretch{107, 2};   // shifts the basket and stretches
inline constexpr Run kA2Bye{109, 2};       // waves

// Act 3's colleague, with a broom.
inline constexpr Run kA3WalkRight{111, 4};
inline constexpr Run kA3WalkLeft{115, 4};
inline constexpr Run kA3Sweep{119, 6};
inline constexpr Run kA3Look{125, 6};      // leans on the broom and looks round the shop
inline constexpr Run kA3Wave{131, 6};      // waves after the customer
inline constexpr Run kA3Find{137, 8};      // spots a coin, crouches, picks it up
inline constexpr Run kA3Show{145, 9};      // shows it to the main figure and hops

// Above (slot 2): a clock (act 1), a window with a bird (act 2), a shelf with a cat (act 3).
inline constexpr Run kTopClock{154, 3};
inline constexpr Run kTopWindow{157, 3};
inline constexpr Run kTopShelf{160, 3};

// The customer (slot 3).
inline constexpr Run kWalkerOut{163, 5};   // walking right, her bag in her hand
inline constexpr Run kWalkerIn{168, 5};    // walking left
inline constexpr int kWalkerStop = 173;    // at the counter
inline constexpr int kWalkerPoint = 174;   // points at the bread she wants
inline constexpr int kWalkerPay = 175;     // hands over the money
inline constexpr int kWalkerTake = 176;    // takes her bag (cue: the main figure bows)
inline constexpr int kWalkerWave = 177;    // waves

// The preview's sheet.
inline constexpr int kPreviewStill = 178;  // unused in the loop, kept in the table
inline constexpr Run kPreviewLoop{179, 12};
inline constexpr Run kPreviewSpare{191, 2};

inline constexpr Run kClosingTop{193, 6};  // the night sky over the town
inline constexpr Run kRunner{199, 9};      // act 1's colleague running in, her coat on

}  // namespace worktime::frames
