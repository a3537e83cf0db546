#include "content/running/scripts.h"

#include "content/running/running_content.h"

namespace running {
namespace {

using namespace scriptkit;

// A frame held `ticks` ticks: the tick it is drawn, the wait item's tick and
// the waiting ones.
Items Hold(const Item& draw, int ticks) { return {draw, Wait(ticks - 2)}; }

Items Loop(const Items& items) { return items + Items{Restart()}; }

Items Once(const Item& draw) { return {draw, End()}; }

// A pose held until the scene gives another script (or restarts this one to
// move it): drawn again every tick, as kept slots redraw while they wait, so
// that nothing moving past it can leave it damaged. Figures only use these;
// the pieces of the course are one-shots that stay where they end.
Items Held(const Item& draw) { return {draw, Wait(250), Restart()}; }

Items Frames(std::initializer_list<int> frames, int ticks, Item (*draw)(int, int, int) = DrawKeyed) {
  Items out;
  for (int f : frames) out = out + Hold(draw(f, 0, 0), ticks);
  return out;
}

Items Preview() {
  // Preview patterns: 0 .. 5 the run, 6 startled, 7 laughing, 8 and 9
  // catching her breath, 10 waving, 11 standing; 12 and 13 the companion.
  Items run = Frames({0, 1, 2, 3, 4, 5}, 3, DrawComposed);
  return Loop(Repeat(3, run) + Hold(DrawComposed(6), 9) + Hold(DrawKeyed(12), 23) + Hold(DrawComposed(7), 9) +
              Hold(DrawKeyed(13), 9) + Frames({8, 9, 8, 9}, 6, DrawComposed) + Hold(DrawComposed(10), 9) + Hold(DrawComposed(11), 5));
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::House, "house", Once(DrawMiddle(kHouse)));
  for (int p = kHedge; p <= kShop; ++p) set(PieceScript(p), "piece", Once(DrawMiddle(p)));
  set(ScriptId::CompanionStand, "companion stands", Held(DrawComposed(kCompanionStand)));
  set(ScriptId::CompanionWave, "companion waves", Held(DrawComposed(kCompanionWave)));
  set(ScriptId::PeekRight, "peek right", Held(DrawMiddle(kCompanionPeekRight)));
  set(ScriptId::PeekLeft, "peek left", Held(DrawMiddle(kCompanionPeekLeft)));
  set(ScriptId::HushRight, "hush right", Held(DrawMiddle(kCompanionHushRight)));
  set(ScriptId::HushLeft, "hush left", Held(DrawMiddle(kCompanionHushLeft)));
  set(ScriptId::CompanionStandMiddle, "companion behind", Held(DrawMiddle(kCompanionStand)));
  set(ScriptId::CompanionWalkLeft, "companion walks left", Held(DrawComposed(kCompanionWalkLeft)));
  set(ScriptId::CompanionWalkRight, "companion walks right", Held(DrawComposed(kCompanionWalkRight)));
  set(ScriptId::CompanionWalkLeftMiddle, "companion walks left behind", Held(DrawMiddle(kCompanionWalkLeft)));
  set(ScriptId::CompanionWalkRightMiddle, "companion walks right behind", Held(DrawMiddle(kCompanionWalkRight)));
  set(ScriptId::CompanionOfferMiddle, "companion offers", Held(DrawMiddle(kCompanionOffer)));
  set(ScriptId::CompanionCheer, "companion cheers", Held(DrawComposed(kCompanionCheer)));
  set(ScriptId::CompanionGiggle, "companion giggles", Held(DrawComposed(kCompanionGiggle)));
  set(ScriptId::HeroineLast, "last pose", Held(DrawComposed(kHeroineLast)));
  set(ScriptId::HeroineCheer, "heroine cheers", Held(DrawKeyed(kHeroineCheer)));
  set(ScriptId::HeroineFixed, "fixed pose", Held(DrawKeyed(kHeroineFixed)));
  set(ScriptId::HeroineDrink, "heroine drinks", Held(DrawKeyed(kHeroineDrink)));
  set(ScriptId::HeroineLook, "heroine looks", Held(DrawKeyed(kStopFirst + 1)));
  set(ScriptId::HeroineLaugh, "heroine laughs", Held(DrawKeyed(kHeroineLaugh)));
  set(ScriptId::Run, "run", Loop(Frames({9, 10, 11, 12, 13, 14}, 3)));
  set(ScriptId::Stop, "stop", Loop(Frames({19, 20, 21, 20}, 6)));
  set(ScriptId::Breath, "breath", Loop(Frames({22, 23, 24, 23}, 8)));
  set(ScriptId::React, "reaction", Frames({31, 32, 33}, 16) + Held(DrawKeyed(32)));
  set(ScriptId::React2, "second reaction", Frames({kHeroineStartled}, 20) + Held(DrawKeyed(kHeroineSheepish)));
  set(ScriptId::NoticeHold, "notice board held", Hold(DrawMiddle(kNoticeBoard), 202) + Items{End()});
  set(ScriptId::ShopHold, "juice stand held", Items{DrawMiddle(kShop), Wait(250), Wait(250), End()});
  set(ScriptId::Exclaim, "exclamation", Hold(DrawKeyed(kExclaim), 39) + Items{End()});
  set(ScriptId::Sweat, "sweat", Hold(DrawKeyed(kSweat), 24) + Items{End()});
  set(ScriptId::Notes, "notes", Held(DrawKeyed(kNotes)));
  set(ScriptId::Balloons, "balloons", Hold(DrawMiddle(kBalloons), 18) + Items{End()});
  set(ScriptId::Trophy, "trophy", Hold(DrawMiddle(kTrophy), 18) + Items{End()});
  set(ScriptId::Bouquet, "bouquet", Hold(DrawMiddle(kBouquet), 18) + Items{End()});
  set(ScriptId::Timer, "timer", {Wait(3), End()});
  set(ScriptId::Preview, "preview", Preview());
  return s;
}

}  // namespace running
