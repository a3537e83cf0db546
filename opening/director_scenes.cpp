// The director's scenes, states 100–1312: every state either waits for its
// condition or acts and names the next; actions run in the order written.
#include "opening/director_tables.h"
#include "opening/main_wnd.h"

namespace opening {
using namespace director;

// Runs one step of the opening's state machine for the current d.state. Each case either waits for
// an animator track, a cell, a position or a countdown, or acts and calls GoTo for the next state.
// A failed load returns before GoTo, so d.state is unchanged and the same case runs its loads
// again on the next call.
void CMainWnd::DirectorScene() {
  // These are references, so every write to x, y, sx or sy lands in director_ and lasts across
  // calls.
  Director& d = director_;
  OvtAnimator& m = mainAnimator_;
  OvtAnimator& s = secondAnimator_;
  int32_t& x = d.mainX;
  int32_t& y = d.mainY;
  int32_t& sx = d.secondX;
  int32_t& sy = d.secondY;
  // Sets the main figure shown, and the second shown only when asked; every call in this switch
  // passes false.
  auto scene = [&](bool second) {
    d.mainShown = true;
    d.secondShown = second;
  };
  // Scene 100's second heroine walks in until her track reaches its last cell.
  auto nezaWalksIn = [&] {
    // The stop is requested on the frame the next cell is 74. The movement test follows it, so
    // that frame still moves 24 if the track has not yet reported Stopped(5).
    if (s.NextCell(5) == 74) s.RequestTrackStop(5);
    if (!s.Stopped(5) && s.NextCell(5) >= 0) sx += 24;
  };

  // States without a case here, such as 107–111 or 1, fall to default and change nothing in this
  // call.
  switch (d.state) {
    // ------------------------------------------------------------ 100, 200
    case 100:
      scene(false);
      if (!LoadSheet("dolineza.gp0", {4064, 3168}, {152, 352})) return;
      ResizeSecond(160, 352);
      // Both animators read the same script, doliva.a; the second figure stays hidden until state
      // 113.
      if (!LoadHeroinePicture("doliimg.gp0") || !LoadScript("doliva.a", m) || !LoadScript("doliva.a", s)) return;
      m.StartTrack(0);
      // She starts left of the screen at -216 and walks right by the kDolivaWalk amounts, 12 to 24
      // per drawn cell.
      x = -216;
      y = 96;
      GoTo(101);
      break;
    case 101:
      // The test comes before the move, so the frame that requests the stop still moves. From x =
      // 60, a cell-1 step gives 80, and the next frame requests the stop.
      if (x > 64) {
        m.RequestTrackStop(0);
        GoTo(102);
      }
      x += Moves(m, 0, kDolivaWalk);
      break;
    case 102:
      // Until track 0 actually reports Stopped after the request, she keeps walking by the same
      // table.
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x += 8;
        petals_.PetalGust();
        GoTo(103);
      } else {
        x += Moves(m, 0, kDolivaWalk);
      }
      break;
    case 103:
      if (m.Stopped(1)) {
        ResizeMain(240, 352, &sheet_);
        m.StartTrack(2);
        x += 38;
        GoTo(104);
      } else {
        // Only cells 9 and 10 move her, by 18 and 22; every other cell of track 1 gets the default
        // 0.
        x += Moves(m, 1, {{9, 9, 18}, {10, 10, 22}});
      }
      break;
    case 104:
      if (m.Stopped(2)) {
        ResizeMain(160, 352, &sheet_);
        m.StartTrack(3);
        x += 80;
        GoTo(105);
      }
      break;
    case 105:
      // Petals calm on cell 30 of track 3 while the track keeps playing; state 106 then waits for
      // it to stop.
      if (m.NextCell(3) == 30) {
        petals_.PetalCalm();
        GoTo(106);
      }
      break;
    case 106:
      if (m.Stopped(3)) {
        if (!LoadScript("doliva2.a", m)) return;
        m.StartTrack(6);
        // There is no GoTo here. kDoliva's first field is 106, the state that opens it, and each
        // speech's VoiceOver case sits six states later, here 112.
        SpeechOpen(kDoliva);
      }
      break;
    case 112:
      if (VoiceOver()) {
        ResizeMain(128, 352, &sheet_);
        if (!LoadScript("doliva.a", m)) return;
        m.StartTrack(4);
        // Twenty calls pass in state 113 before the second figure starts: the first call leaves 19
        // and the twentieth reaches 0.
        d.countdown = 20;
        x += 32;
        GoTo(113);
      }
      break;
    case 113:
      if (--d.countdown <= 0) {
        s.StartTrack(5);
        // She starts at -240, and nezaWalksIn moves her right by 24 per drawn cell.
        sx = -240;
        sy = 96;
        d.secondShown = true;
        GoTo(114);
      }
      break;
    case 114:
      if (m.Stopped(4)) {
        m.StartTrack(6);
        GoTo(115);
      }
      // Her walk runs on every call in 114, whether or not the main track changes on this frame.
      nezaWalksIn();
      break;
    case 115:
      if (s.Stopped(5)) {
        // She is hidden on every call once her track has stopped, while the main figure's track 6
        // may still be playing.
        d.secondShown = false;
        if (m.Stopped(6)) {
          ResizeMain(224, 352, &sheet_);
          m.StartTrack(7);
          x -= 104;
          GoTo(116);
        }
      } else {
        nezaWalksIn();
      }
      break;
    case 116:
      if (m.Stopped(7)) {
        ResizeMain(208, 352, &sheet_);
        if (!LoadScript("doliva2.a", m)) return;
        m.StartTrack(0);
        ResizeSecond(184, 352);
        s.StartTrack(8);
        // She is placed from the main figure's x before x moves by 128, so she ends 80 left of the
        // main figure's new x.
        sx = x + 48;
        d.secondShown = true;
        x += 128;
        GoTo(117);
      }
      break;
    case 117:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x += 54;
        GoTo(118);
      }
      break;
    case 118:
      // Past column 639 the main figure is hidden, and the second figure's picture and script take
      // over. The move below still runs on that frame.
      if (x > 639) {
        if (!LoadHeroinePicture("nezaimg.gp0") || !LoadScript("doliva2.a", s)) return;
        s.StartTrack(2);
        m.StopAllTracks();
        d.mainShown = false;
        GoTo(200);
      }
      // Each drawn cell of track 1 moves her 54; a call with no drawn cell moves nothing.
      x += Moves(m, 1, {}, 54);
      break;
    case 200:
      if (s.Stopped(2)) {
        ResizeSecond(104, 352);
        s.StartTrack(3);
        sx += 64;
        GoTo(201);
      }
      // The gust is tied to cell 37 of track 2; the calm follows in 201 at cell 57 of track 3.
      if (s.NextCell(2) == 37) petals_.PetalGust();
      break;
    case 201:
      if (!s.Stopped(3) && s.NextCell(3) == 57) petals_.PetalCalm();
      if (s.Stopped(3)) {
        s.StartTrack(7);
        SpeechOpen(kNeza);
      }
      break;
    case 207:
      if (VoiceOver()) {
        ResizeSecond(224, 352);
        s.StartTrack(4);
        sx += 8;
        GoTo(208);
      }
      break;
    case 208:
      if (s.Stopped(4)) {
        s.StartTrack(5);
        sx += 60;
        GoTo(209);
      }
      break;
    case 209:
      if (sx > 639) {
        s.StopAllTracks();
        d.secondShown = false;
        GoTo(300);
        petals_.PetalEnding();
      }
      sx += Moves(s, 5, {}, 60);
      break;

    // ------------------------------------------------------------ 300
    case 300:
      scene(false);
      if (!LoadSheet("pulka.gp0", {2816, 1472}, {176, 368}) || !LoadHeroinePicture("pulkaimg.gp0") ||
          !LoadScript("pulka.a", m))
        return;
      m.StartTrack(0);
      // The stop is requested right after the start, and 301 waits for track 0 to report Stopped.
      m.RequestTrackStop(0);
      x = -172;
      y = 96;
      GoTo(301);
      break;
    case 301:
      // The move comes before the stop test here, so every drawn cell of track 0 moves 18, the
      // last one included.
      x += Moves(m, 0, {}, 18);
      if (m.Stopped(0)) {
        // The petal she catches: the first of the front layer.
        Petal& p = petals_.layers[1][0];
        // The petal is set to fall from x 366, y 0 with both speeds at 2; state 302 leaves once
        // its y reaches 184.
        p.x = 366;
        p.y = 0;
        p.anchor = 366;
        p.xSpeed = 2;
        p.ySpeed = 2;
        p.width = 8;
        p.animation = 9;
        p.flags = kPetalRight | kPetalTurnLeft | kPetalTurnRight;
        m.StopAllTracks();
        m.StartTrack(1);
        GoTo(302);
      }
      break;
    case 302:
      if (m.Stopped(1)) {
        m.StartTrack(7);
        petals_.PetalCalm();
      } else {
        x += Moves(m, 1, {{16, 17, 9}, {18, 18, 5}}, 20);
      }
      // This test runs whichever branch above was taken, so it is the petal's fall, not the
      // animation, that ends state 302.
      if (petals_.layers[1][0].y >= 184) {
        m.StopAllTracks();
        m.StartTrack(2);
        GoTo(303);
        petals_.layers[1][0].flags = 0;
      }
      break;
    case 303:
      if (m.Stopped(2)) {
        m.StartTrack(6);
        SpeechOpen(kPulka);
      }
      break;
    case 309:
      if (VoiceOver()) {
        m.StartTrack(3);
        GoTo(310);
      }
      break;
    case 310:
      if (m.Stopped(3)) {
        m.StartTrack(4);
        x += 8;
        GoTo(311);
      }
      break;
    case 311:
      if (m.Stopped(4)) {
        m.StartTrack(5);
        x += 20;
        GoTo(312);
      } else {
        // Cells 45–50 have their own amounts; other cells of track 4 move nothing.
        x += Moves(m, 4, {{45, 46, 10}, {47, 47, 8}, {48, 49, 18}, {50, 50, 20}});
      }
      break;
    case 312:
      // Unlike 118 or 209, the move comes first and the edge test uses >= 640.
      x += Moves(m, 5, {}, 20);
      if (x >= 640) {
        m.StopAllTracks();
        GoTo(400);
      }
      break;

    // ------------------------------------------------------------ 400
    case 400:
      scene(false);
      if (!LoadSheet("yubo.gp0", {2800, 1920}, {280, 384}) || !LoadHeroinePicture("yuboimg.gp0") ||
          !LoadScript("yubo.a", m))
        return;
      m.StartTrack(0);
      // This heroine enters from the right at 522, and her track-0 amounts are all negative.
      x = 522;
      y = 80;
      GoTo(401);
      break;
    case 401:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x -= 4;
        GoTo(402);
      } else {
        // Cell 6 moves -32 and cell 9 only -2; any other drawn cell moves -40.
        x += Moves(m, 0, {{6, 6, -32}, {7, 7, -24}, {8, 8, -16}, {9, 9, -2}}, -40);
      }
      break;
    case 402:
      // Cell 11 of track 1 takes her 4 further left.
      if (m.NextCell(1) == 11) x -= 4;
      if (m.Stopped(1)) {
        m.StartTrack(5);
        SpeechOpen(kYubo);
      }
      break;
    case 408:
      if (VoiceOver()) {
        m.StartTrack(2);
        GoTo(409);
      }
      break;
    case 409:
      if (m.Stopped(2)) {
        m.StartTrack(3);
        GoTo(410);
      }
      break;
    case 410:
      // Cell 37 of track 3 shifts her 46 left. The stop shifts her a further 50 before track 4
      // moves her 50 per cell.
      if (m.NextCell(3) == 37) x -= 46;
      if (m.Stopped(3)) {
        x -= 50;
        m.StartTrack(4);
        GoTo(411);
      }
      break;
    case 411:
      x += Moves(m, 4, {}, -50);
      // -280 mirrors the 280 given to LoadSheet in state 400.
      if (x < -280) {
        m.StopAllTracks();
        GoTo(500);
      }
      break;

    // ------------------------------------------------------------ 500, 600
    case 500:
      scene(false);
      // Two sheets and two scripts are loaded here; a failure in any of the five repeats all of
      // them on the next call.
      if (!LoadSheet("casuri.gp0", {2520, 720}, {168, 360}) ||
          !LoadSecondSheet("casusev.gp0", {3072, 2888}, {280, 376}) || !LoadHeroinePicture("casurimg.gp0") ||
          !LoadScript("casuri.a", m) || !LoadScript("casusev.a", s))
        return;
      m.StartTrack(0);
      m.RequestTrackStop(0);
      x = 672;
      y = 96;
      GoTo(501);
      break;
    case 501:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x -= 20;
        GoTo(502);
      } else {
        x += Moves(m, 0, {}, -24);
      }
      break;
    case 502:
      if (m.Stopped(1)) {
        x -= 8;
        m.StartTrack(2);
        GoTo(503);
      } else {
        // Cells 11 and 12 share one range at -20; unlisted drawn cells move -24.
        x += Moves(m, 1, {{8, 8, -24}, {9, 9, -22}, {10, 10, -21}, {11, 12, -20}, {13, 13, -12}}, -24);
      }
      break;
    case 503:
      // Cell 15 of track 2 nudges her 1 right.
      if (m.NextCell(2) == 15) x += 1;
      if (m.Stopped(2)) {
        m.StartTrack(3);
        SpeechOpen(kCasuri);
      }
      break;
    case 509:
      if (VoiceOver()) {
        // Her friend's sheet, on her own canvas.
        m.Point(&mainFigure_, secondSheet_.get());
        // From here the main animator plays casusev.a, after Point has directed it to mainFigure_
        // and the second sheet.
        if (!LoadScript("casusev.a", m)) return;
        m.StartTrack(0);
        GoTo(510);
      }
      break;
    case 510:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x -= 16;
        GoTo(511);
      }
      break;
    case 511:
      if (m.Stopped(1)) {
        m.StartTrack(2);
        s.StartTrack(3);
        s.RequestTrackStop(3);
        // The second figure starts at -176 and walks right 16 per cell, while the main figure
        // walks left 20 per cell.
        sx = -176;
        sy = 80;
        d.secondShown = true;
        x -= 16;
        GoTo(512);
      } else {
        x += Moves(m, 1, {{9, 9, -14}, {10, 10, -15}});
      }
      break;
    case 512:
      // In 512 and 513 both figures move on every call, after the state test.
      if (s.Stopped(3)) {
        s.StartTrack(4);
        GoTo(513);
      }
      x += Moves(m, 2, {}, -20);
      sx += Moves(s, 3, {}, 16);
      break;
    case 513:
      // -168 mirrors the 168 given to LoadSheet in state 500.
      if (x < -168) {
        d.mainShown = false;
        m.StopAllTracks();
        GoTo(600);
      }
      x += Moves(m, 2, {}, -20);
      // kSevraWalk covers cells 28–36 of track 4. Cell 29 is not listed, so it gets the default
      // 16.
      sx += Moves(s, 4, kSevraWalk, 16);
      break;
    case 600:
      if (s.Stopped(4)) {
        s.StartTrack(5);
        sx += 8;
        GoTo(601);
      } else {
        sx += Moves(s, 4, kSevraWalk, 16);
      }
      break;
    case 601:
      // Cell 38 of track 5 moves her 10 right.
      if (s.NextCell(5) == 38) sx += 10;
      if (s.Stopped(5)) {
        // The main canvas is resized with the second sheet and placed at 302, 232 for track 7,
        // which follows the LoadScript of casusev.a in 509.
        ResizeMain(384, 216, secondSheet_.get());
        m.StartTrack(7);
        x = 302;
        y = 232;
        d.mainShown = true;
        GoTo(602);
      }
      break;
    case 602:
      if (m.NextCell(7) == 78) {
        // What she picks up leaves her friend's hand.
        ClearSecondFigure(198, 348, 24, 24);
        GoTo(603);
      }
      break;
    case 603:
      if (m.Stopped(7)) {
        s.StartTrack(6);
        GoTo(604);
      }
      break;
    case 604:
      // The friend's cell 52 starts the main figure's track 8.
      if (s.NextCell(6) == 52) {
        m.StartTrack(8);
        GoTo(605);
      }
      break;
    case 605:
      if (m.Stopped(8)) {
        d.mainShown = false;
        m.StopAllTracks();
        GoTo(606);
      }
      break;
    case 606:
      if (s.Stopped(6)) {
        // The heroine picture changes to sevraimg.gp0 once her track 6 ends; a failed load repeats
        // in 606.
        if (!LoadHeroinePicture("sevraimg.gp0")) return;
        GoTo(607);
      }
      break;
    case 607:
      // kSevra's first field is 607, and its VoiceOver case is 613.
      s.StartTrack(9);
      SpeechOpen(kSevra);
      break;
    case 613:
      if (VoiceOver()) {
        // Her own sheet, sevra.gp0, replaces the main sheet. The main figure takes over at the
        // second figure's place plus 8, and the second figure is hidden.
        if (!LoadSheet("sevra.gp0", {3080, 376}, {280, 376}) || !LoadScript("sevra.a", m)) return;
        m.StartTrack(0);
        y = sy;
        x = sx + 8;
        d.mainShown = true;
        d.secondShown = false;
        GoTo(614);
      }
      break;
    case 614:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x += 10;
        GoTo(615);
      } else {
        x += Moves(m, 0, {{1, 1, 11}, {2, 2, 12}});
      }
      break;
    case 615:
      // The edge test comes before the move here. At x 640 or more, the second sheet is freed
      // before the scene at 700.
      if (x < 640) {
        x += Moves(m, 1, {}, 18);
      } else {
        m.StopAllTracks();
        FreeSecondSheet();
        GoTo(700);
      }
      break;

    // ------------------------------------------------------------ 700, 800
    case 700:
      scene(false);
      if (!LoadSheet("quensorv.gp0", {3488, 2072}, {152, 344})) return;
      ResizeSecond(144, 352);
      // The second animator shares quensorv.a with the main one, as in scenes 100 and 1100.
      if (!LoadHeroinePicture("quenimg.gp0") || !LoadScript("quensorv.a", m) || !LoadScript("quensorv.a", s)) return;
      m.StartTrack(0);
      x = -120;
      y = 96;
      GoTo(701);
      break;
    case 701:
      // This follows the pattern of 101: the stop is requested on the frame x passes 128, and 702
      // keeps walking 20 per cell until track 0 ends.
      if (x > 128) {
        m.RequestTrackStop(0);
        GoTo(702);
      }
      x += Moves(m, 0, {}, 20);
      break;
    case 702:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        GoTo(703);
      }
      x += Moves(m, 0, {}, 20);
      break;
    case 703:
      if (m.Stopped(1)) {
        m.StartTrack(2);
        x += 10;
        GoTo(704);
      } else {
        x += Moves(m, 1, {{8, 8, 18}, {9, 9, 10}, {10, 10, 9}});
      }
      break;
    case 704:
      if (m.Stopped(2)) {
        // Track 2 is started again, but from quensor2.a this time, so the number names a different
        // track than in 703.
        if (!LoadScript("quensor2.a", m)) return;
        m.StartTrack(2);
        SpeechOpen(kQuenda);
      }
      break;
    case 710:
      if (VoiceOver()) {
        s.StartTrack(6);
        s.RequestTrackStop(6);
        // The second figure walks in from -176, 20 per cell of track 6.
        sx = -176;
        sy = 86;
        d.secondShown = true;
        GoTo(711);
      }
      break;
    case 711:
      if (s.Stopped(6)) {
        s.StartTrack(7);
        ResizeMain(280, 344, &sheet_);
        // quensorv.a is loaded back into the main animator, where 704 had put quensor2.a, before
        // its track 3 starts.
        if (!LoadScript("quensorv.a", m)) return;
        m.StartTrack(3);
        x += 24;
        GoTo(712);
      }
      sx += Moves(s, 6, {}, 20);
      break;
    case 712:
      if (s.Stopped(7)) {
        s.StartTrack(8);
        sx += 15;
        GoTo(713);
      } else {
        // Cells 72 and 73 move 14 and 16; other drawn cells move 20.
        sx += Moves(s, 7, {{72, 72, 14}, {73, 73, 16}}, 20);
      }
      break;
    case 713:
      if (m.Stopped(3)) {
        m.StartTrack(4);
        GoTo(714);
      }
      break;
    case 714:
      if (m.Stopped(4)) {
        m.StartTrack(5);
        x += 72;
        GoTo(715);
      }
      break;
    case 715:
      // Past 640 the main figure is hidden and sorviimg.gp0 becomes the heroine picture. Then 24
      // calls pass in 716 before the second figure's track 9 starts.
      if (x > 640) {
        m.StopAllTracks();
        d.mainShown = false;
        if (!LoadHeroinePicture("sorviimg.gp0")) return;
        d.countdown = 24;
        GoTo(716);
      }
      x += Moves(m, 5, {}, 72);
      break;
    case 716:
      if (--d.countdown <= 0) {
        s.StartTrack(9);
        GoTo(800);
      }
      break;
    case 800:
      if (s.Stopped(9)) {
        // quensor2.a replaces quensorv.a in the second animator once track 9 ends.
        if (!LoadScript("quensor2.a", s)) return;
        s.StartTrack(3);
        SpeechOpen(kSorvik);
      }
      break;
    case 806:
      if (VoiceOver()) {
        s.StartTrack(0);
        GoTo(807);
      }
      break;
    case 807:
      if (s.Stopped(0)) {
        s.StartTrack(1);
        sx += 20;
        GoTo(808);
      } else {
        const int cell = s.NextCell(0);
        if (cell == 4) sy += 4;  // she sits down
        // Cells 4–6 move 4, 8 and 9; other cells of track 0 move nothing.
        sx += Moves(s, 0, {{4, 4, 4}, {5, 5, 8}, {6, 6, 9}});
      }
      break;
    case 808:
      if (sx > 640) {
        s.StopAllTracks();
        d.secondShown = false;
        GoTo(900);
      }
      // Each drawn cell of track 1 moves her 23 right until sx passes 640.
      sx += Moves(s, 1, {}, 23);
      break;

    // ------------------------------------------------------------ 900, 1000
    case 900:
      scene(false);
      if (!LoadSheet("besoli.gp0", {2432, 1504}, {152, 376}) || !LoadHeroinePicture("besolimg.gp0") ||
          !LoadScript("besoli.a", m))
        return;
      m.StartTrack(0);
      x = 592;
      y = 80;
      GoTo(902);
      break;
    case 902:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        GoTo(903);
      } else {
        // The ranges don't overlap, so their order doesn't matter. Cell 6 gives -24, cells 15–18
        // give 0, and unlisted cells such as 7 or 8 give -22.
        x += Moves(m, 0,
                   {{2, 2, -21}, {3, 3, -20}, {4, 4, -19}, {5, 5, -18}, {9, 9, -18}, {11, 11, -18}, {6, 6, -24},
                    {10, 10, -16}, {12, 12, -8}, {13, 13, -6}, {14, 14, -11}, {15, 18, 0}},
                   -22);
      }
      break;
    case 903:
      if (m.Stopped(1)) {
        m.StartTrack(4);
        SpeechOpen(kBesoli);
      }
      break;
    case 909:
      if (VoiceOver()) {
        m.StartTrack(2);
        GoTo(910);
      }
      break;
    case 910:
      if (m.Stopped(2)) {
        m.StartTrack(3);
        x -= 10;
        GoTo(911);
      } else {
        // Cells 38–40 move her 8 left; other cells of track 2 stay put.
        x += Moves(m, 2, {{38, 40, -8}});
      }
      break;
    case 911:
      if (x < -152) {
        d.mainShown = false;
        m.StopAllTracks();
        GoTo(1000);
      }
      x += Moves(m, 3, {}, -20);
      break;
    case 1000:
      // Unlike the other first states, scene(false) runs only after every load succeeds, so a
      // failed load leaves the visibility as 911 left it.
      if (!LoadSheet("wenu.gp0", {3680, 1440}, {368, 360}) || !LoadHeroinePicture("wenuimg.gp0") ||
          !LoadScript("wenu.a", m))
        return;
      m.StartTrack(0);
      x = 512;
      y = 96;
      scene(false);
      GoTo(1001);
      break;
    case 1001:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x -= 24;
        GoTo(1002);
      } else {
        // Cells 3, 4 and 7 move -32 and cell 5 moves -48; any other drawn cell moves -56.
        x += Moves(m, 0, {{3, 4, -32}, {7, 7, -32}, {5, 5, -48}, {6, 6, -41}, {8, 8, -43}, {9, 9, -24}}, -56);
      }
      break;
    case 1002:
      if (m.Stopped(1)) {
        m.StartTrack(4);
        SpeechOpen(kWenu);
      }
      break;
    case 1008:
      if (VoiceOver()) {
        m.StartTrack(2);
        GoTo(1009);
      }
      break;
    case 1009:
      if (m.Stopped(2)) {
        m.StartTrack(3);
        x -= 56;
        GoTo(1010);
      }
      break;
    case 1010:
      // -368 mirrors the 368 given to LoadSheet in state 1000.
      if (x < -368) {
        m.StopAllTracks();
        GoTo(1100);
      }
      x += Moves(m, 3, {}, -56);
      break;

    // ------------------------------------------------------------ 1100, 1200
    case 1100:
      scene(false);
      if (!LoadSheet("eotazeli.gp0", {3976, 2560}, {144, 352})) return;
      ResizeSecond(144, 368);
      if (!LoadHeroinePicture("eoimg.gp0") || !LoadScript("eotaze.a", m) || !LoadScript("eotaze.a", s)) return;
      m.StartTrack(0);
      x = 704;
      y = 96;
      GoTo(1101);
      break;
    case 1101:
      if (x < 320) {
        m.RequestTrackStop(0);
        GoTo(1102);
      }
      // The move happens after the test, so the frame that requests the stop still moves 19 left.
      x += Moves(m, 0, {}, -19);
      break;
    case 1102:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        x -= 8;
        GoTo(1103);
      } else {
        x += Moves(m, 0, {}, -19);
      }
      break;
    case 1103:
      if (m.Stopped(1)) {
        if (!LoadScript("eotaze2.a", m)) return;
        m.StartTrack(4);
        SpeechOpen(kEo);
      }
      break;
    case 1109:
      if (VoiceOver()) {
        // eotaze.a is loaded back for track 2. The second figure starts at 808, right of the
        // screen, and walks left 24 per cell.
        if (!LoadScript("eotaze.a", m)) return;
        m.StartTrack(2);
        sx = 808;
        sy = 88;
        s.StartTrack(3);
        d.secondShown = true;
        GoTo(1110);
      }
      break;
    case 1110:
      // This follows the pattern of 1101: the stop is requested once sx is below 512, and 1111
      // keeps walking until track 3 ends.
      if (sx < 512) {
        s.RequestTrackStop(3);
        GoTo(1111);
      }
      sx += Moves(s, 3, {}, -24);
      break;
    case 1111:
      if (s.Stopped(3)) {
        s.StartTrack(4);
        sx -= 12;
        GoTo(1112);
      } else {
        sx += Moves(s, 3, {}, -24);
      }
      break;
    case 1112:
      if (s.Stopped(4)) {
        // The main figure is hidden while the second canvas widens from 144 to 280 and then to
        // 456, with sx moving 156 and then 240 left.
        d.mainShown = false;
        ResizeSecond(280, 368);
        s.StartTrack(5);
        sx -= 156;
        GoTo(1113);
      } else {
        sx += Moves(s, 4, {{36, 36, -23}, {37, 37, -22}});
      }
      break;
    case 1113:
      if (s.Stopped(5)) {
        ResizeSecond(456, 368);
        s.StartTrack(6);
        sx -= 240;
        GoTo(1114);
      }
      break;
    case 1114:
      if (s.Stopped(6)) {
        d.mainShown = true;
        // The main figure returns at the second figure's y, 320 left of where it was.
        ResizeMain(184, 368, &sheet_);
        m.StartTrack(7);
        y = sy;
        x -= 320;
        GoTo(1115);
      }
      break;
    case 1115:
      // Main cell 73 narrows the second canvas to 104 and moves it 336 right for track 0 of
      // eotaze2.a.
      if (m.NextCell(7) == 73) {
        ResizeSecond(104, 368);
        if (!LoadScript("eotaze2.a", s)) return;
        s.StartTrack(0);
        sx += 336;
        GoTo(1116);
      }
      break;
    case 1116:
      if (m.Stopped(7)) {
        m.StartTrack(8);
        x -= 8;
        GoTo(1117);
      }
      break;
    case 1117:
      if (x < -184) {
        m.StopAllTracks();
        d.mainShown = false;
        // A failed load keeps state 1117, so the next call stops the tracks and hides the figure
        // again before retrying.
        if (!LoadHeroinePicture("tazelimg.gp0")) return;
        s.StartTrack(1);
        GoTo(1200);
      } else {
        x += Moves(m, 8, {}, -20);
      }
      break;
    case 1200:
      if (s.Stopped(1)) {
        s.StartTrack(5);
        SpeechOpen(kTazeli);
      }
      break;
    case 1206:
      if (VoiceOver()) {
        // The second canvas becomes 296 and moves 192 left for track 2; -296 in 1208 mirrors that
        // 296.
        ResizeSecond(296, 368);
        s.StartTrack(2);
        sx -= 192;
        GoTo(1207);
      }
      break;
    case 1207:
      if (s.Stopped(2)) {
        sx -= 64;
        s.StartTrack(3);
        GoTo(1208);
      }
      break;
    case 1208:
      if (sx < -296) {
        d.secondShown = false;
        s.StopAllTracks();
        GoTo(1300);
      }
      sx += Moves(s, 3, {}, -64);
      break;

    // ------------------------------------------------------------ 1300, the finale
    case 1300:
      scene(false);
      if (!LoadSheet("kuvo.gp0", {3840, 2496}, {248, 288}) || !LoadHeroinePicture("kuvoimg.gp0") ||
          !LoadScript("kuvo.a", m))
        return;
      m.StartTrack(0);
      x = -280;
      y = 80;
      GoTo(1301);
      break;
    case 1301:
      if (m.Stopped(0)) {
        m.StartTrack(1);
        GoTo(1302);
      } else {
        // While track 0 plays, a stop is requested on every call once x exceeds 63.
        if (x > 63) m.RequestTrackStop(0);
        x += Moves(m, 0, {}, 20);
      }
      break;
    case 1302:
      if (m.Stopped(1)) {
        m.StartTrack(5);
        SpeechOpen(kKuvo);
      }
      break;
    case 1308:
      if (VoiceOver()) {
        m.StartTrack(2);
        GoTo(1309);
      }
      break;
    case 1309:
      // Once track 2 stops she rises 32 per call. From y 80 it takes 12 calls to reach -304, the
      // first value below -288.
      if (y < -288) {
        d.mainShown = false;
        GoTo(1310);
      } else if (m.Stopped(2)) {
        y -= 32;
      }
      break;
    case 1310:
      // The sky drawing waits until PetalsGone reports true.
      if (petals_.PetalsGone()) {
        // She draws into the sky itself.
        m.Point(&background_, &sheet_);
        d.drawsIntoBackground = true;
        m.StartTrack(4);
        GoTo(1311);
      }
      break;
    case 1311:
      if (m.NextCell(4) == 47) PlayVoice("kuvo_.wav");
      if (m.Stopped(4)) {
        // 48 calls pass in 1312 before the fade.
        d.countdown = 48;
        GoTo(1312);
      }
      break;
    case 1312:
      if (--d.countdown <= 0) {
        // A failed fade returns with the countdown already at or below 0, so the next call tries
        // the fade again at once. drawsIntoBackground is cleared only after the fade succeeds.
        if (!PaletteFadeOut(sheet_.palette)) return;
        d.drawsIntoBackground = false;
        GoTo(1);
      }
      break;
    default:
      break;
  }
}

}  // namespace opening
