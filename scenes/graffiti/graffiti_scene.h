#pragma once
// The graffiti saver: a girl with a spray can paints seven drawings on a
// wall, walking along their strokes while the picture shows up under her
// nozzle. A finished drawing comes alive and slides off to the left; on
// screens of at least 1280 x 1024 she paints four quarters in turn and a
// drawing comes alive two quarters later. Pictures come from PULKA.ARC in the
// system directory (two sets of colours, chosen at random); pattern tables
// and scripts are compiled in (content_graffiti).
#include <array>
#include <cstdint>
#include <memory>

#include "content/graffiti/graffiti_content.h"
#include "formats/archive.h"
#include "saverhost/saver_app.h"

namespace graffiti {

// States of the scene; a drawing j (0 .. 6) runs in 100 * (j + 1) + step.
enum State : int {
  kStateSetUp = 0,
  kStateIntro = 1,
  kStatePose = 2,
  kStateWalk = 1010,   // to a point without painting
  kStateSpray = 1011,  // along a stroke, painting
  kStateSlide = 1020,  // a finished drawing slides off
};
// The steps of a drawing.
enum DrawingStep : int {
  kStepBegin = 0,      // her stand ends: the interlude (four areas) or the can shaken
  kStepInterlude = 1,  // her pose ends: an older drawing comes alive
  kStepShake = 3,      // the can shaken: the strokes begin
  kStepFinish = 4,     // every stroke painted
  kStepAtEdge = 5,     // at the drawing's right edge: her pose
  kStepAlive = 6,      // her pose ends: the drawing comes alive
};

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

class GraffitiScene : public saverhost::Scene {
 public:
  GraffitiScene(platform::Platform& platform, platform::WindowId window);

  int state() const { return state_; }
  int set() const { return set_; }          // 0: PULKA1, 1: PULKA2
  int drawing() const { return drawing_; }  // -1 before the first
  int area() const { return area_; }
  bool fourAreas() const { return fourAreas_; }
  Point origin() const { return origin_; }  // of the drawing being painted
  int direction() const { return direction_; }
  int stroke() const { return stroke_; }
  // The drawing a quarter holds (-1: none yet, or it came alive).
  int heldBy(int quarter) const { return held_[quarter]; }
  // The origins of the four quarters and of a centred drawing on this screen.
  Point QuarterOrigin(int quarter) const;
  Point CentredOrigin(int drawing) const;

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  bool ExtraOperation(int slot, uint16_t op) override;

  // The drawings and their strokes (tests give other strokes).
  std::span<const graffiti::Drawing> drawings_ = kDrawingTable;

 private:
  bool Load(const char* picture, const char* mask, uint8_t* palette);
  void Give(ScriptId script);
  void RunDrawing(int step);
  void NextStroke();
  void BeginLine(int toX, int toY, bool spraying);
  bool Advance();
  void SprayAtNozzle();
  void AfterLine();
  void ComeAlive(int drawing, Point at, int returnStep);
  void SlideEnded();
  bool HerScriptEnded() const { return slot(kHeroineSlot).state == saverhost::kSlotFree; }

  std::unique_ptr<formats::PackedArchive> archive_;
  std::array<uint8_t, 1024> palette_{};
  int state_ = kStateSetUp;
  int set_ = 0;
  int drawing_ = -1;
  int area_ = -1;
  bool fourAreas_ = false;
  bool interludeDue_ = false;
  std::array<int, 4> held_{-1, -1, -1, -1};
  Point origin_;
  // The stroke being painted and the line being walked.
  int stroke_ = 0, point_ = 0;
  Line line_;
  int k_ = 0;
  int direction_ = kDown;
  bool spraying_ = false;
  bool walkingOff_ = false;  // the walk to the right edge, not to a stroke
  // A drawing come alive: its width, where she stood, and the step after it.
  int slideWidth_ = 0;
  Point saved_;
  int slideReturn_ = 0;
};

std::unique_ptr<saverhost::Scene> MakeGraffitiScene(platform::Platform& platform, platform::WindowId window);
saverhost::SaverInfo GraffitiSaverInfo();

}  // namespace graffiti
