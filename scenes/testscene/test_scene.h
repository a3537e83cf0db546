#pragma once
// A scene drawn entirely in code, to try the saver host end to end: balls of
// four colours roll across a tiled floor, wrapping round at the edges, after a
// fade-in from black.
#include <memory>

#include "saverhost/saver_app.h"

namespace testscene {

inline constexpr int kFrames = 8;      // 4 colours x 2 phases
inline constexpr int kBall = 48;
inline constexpr int kActorsFull = 12;
inline constexpr int kActorsPreview = 3;

saverhost::SceneConfig TestSceneConfig();
// `actors`: how many balls roll in full screen (at most 30).
std::unique_ptr<saverhost::Scene> MakeTestScene(platform::Platform& p, platform::WindowId w, int actors = kActorsFull);
saverhost::SaverInfo TestSaverInfo();

}  // namespace testscene
