/*
 * Runs the figures' cell animations. Load fills the cell table and the per-track scripts, Step
 * gives each track that is not stopped one frame, and RunTrack reads its script bytes until a
 * command ends the frame. Drawing commands go through DrawCell to CopyRect, which cuts the
 * rectangle to both canvases. NextCommand and NextCell only peek at a track's state, while
 * StartTrack, RequestTrackStop and the mark command change it. Point must give both canvases
 * before DrawCell copies anything.
 */
#include "opening/animator.h"

#include <algorithm>
#include <cstring>

namespace opening {

using formats::AnimOp;

void CopyRect(const formats::OpeningCanvas& source, int32_t sx, int32_t sy, int32_t w, int32_t h,
              formats::OpeningCanvas& dest, int32_t dx, int32_t dy) {
  // Work in 64 bits: positions come from files and may be anything.
  int64_t x0 = sx, y0 = sy, x1 = int64_t{sx} + w, y1 = int64_t{sy} + h;
  // Clipping works in source coordinates, with the destination at source plus offset. Example:
  // sx=10, w=20, dx=-5 gives ox=-15 and x0=max(10,0,15)=15, so source columns 15-29 land on
  // destination columns 0-14.
  int64_t ox = int64_t{dx} - sx, oy = int64_t{dy} - sy;  // destination = source + offset
  x0 = std::max<int64_t>({x0, 0, -ox});
  y0 = std::max<int64_t>({y0, 0, -oy});
  x1 = std::min<int64_t>({x1, source.width(), int64_t{dest.width()} - ox});
  y1 = std::min<int64_t>({y1, source.height(), int64_t{dest.height()} - oy});
  // A negative or zero width or height, or a rectangle lying wholly outside either canvas, copies
  // nothing.
  if (x0 >= x1 || y0 >= y1) return;
  const auto bytes = static_cast<size_t>(x1 - x0);
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* from = source.pixels() + static_cast<size_t>(y) * static_cast<size_t>(source.width()) + x0;
    uint8_t* to = dest.pixels() + static_cast<size_t>(y + oy) * static_cast<size_t>(dest.width()) + (x0 + ox);
    // memmove keeps rows correct even when source and destination are the same canvas and overlap.
    std::memmove(to, from, bytes);
  }
}

bool OvtAnimator::Load(std::span<const uint8_t> bytes, std::string* error) {
  formats::AnimFile anim;
  if (!formats::ParseAnim(bytes, &anim, error)) return false;
  // The file is parsed into a local first, so a parse failure leaves cells, scripts and tracks as
  // they were.
  cells_ = std::move(anim.cells);
  for (size_t k = 0; k < formats::kAnimTracks; ++k) scripts_[k] = std::move(anim.tracks[k]);
  StopAllTracks();
  baseX = 0;
  baseY = 0;
  return true;
}

void OvtAnimator::StartTrack(int k) {
  if (k < 0 || k >= static_cast<int>(formats::kAnimTracks)) return;
  TrackState& t = track(k);
  // Clearing first means starting a track that is already running restarts it at byte 0 with no
  // wait or loop counts.
  t = TrackState{};
  t.state = TrackState::kRunning;
}

void OvtAnimator::RequestTrackStop(int k) {
  if (k < 0 || k >= static_cast<int>(formats::kAnimTracks)) return;
  // A stopped track stays stopped; any other track is marked to stop, which RunTrack applies at
  // its next mark.
  if (track(k).state != TrackState::kStopped) track(k).state = TrackState::kStopAtMark;
}

void OvtAnimator::StopAllTracks() { tracks_.fill(TrackState{}); }

void OvtAnimator::Step() {
  for (size_t k = 0; k < formats::kAnimTracks; ++k) {
    TrackState& t = tracks_[k];
    if (t.state == TrackState::kStopped) continue;
    // A waiting track skips whole frames, one count per frame, and resumes reading on the frame
    // after the count reaches 0.
    if (t.wait != 0) {
      --t.wait;
      continue;
    }
    RunTrack(t, scripts_[k]);
  }
}

void OvtAnimator::RunTrack(TrackState& t, std::span<const uint8_t> script) {
  // A script that runs out (also inside a command's operand) stops its track.
  auto next = [&](uint8_t& out) {
    if (t.position >= script.size()) {
      t.state = TrackState::kStopped;
      return false;
    }
    out = script[t.position++];
    return true;
  };
  for (;;) {
    uint8_t op = 0, n = 0;
    if (!next(op)) return;
    switch (op) {
      // The mark is the only command that does not end the frame. If a stop was requested, the
      // track is cleared to stopped at position 0 instead.
      case formats::kAnimMark:
        if (t.state == TrackState::kStopAtMark) {
          t = TrackState{};
          return;
        }
        continue;  // read on in the same frame
      case formats::kAnimWait:
        // Example: an operand of 18 waits 3 further frames, and an operand of 5 waits none.
        if (next(n)) t.wait = static_cast<uint8_t>(n / 6);
        return;
      case formats::kAnimRestart:
        // The frame ends here, so the script's first byte runs on the next frame.
        t.position = 0;
        return;
      case formats::kAnimStop:
      case formats::kAnimHalt:
        t.state = TrackState::kStopped;
        return;
      case formats::kAnimLoopA:
        if (next(n)) {
          t.loopACount = n;
          t.loopAStart = t.position;
        }
        return;
      case formats::kAnimEndA:
        // The count is decremented before the test: a count of 3 runs the body 3 times, and a
        // count of 0 wraps to 255 and runs it 256 times.
        if (--t.loopACount != 0) t.position = t.loopAStart;
        return;
      case formats::kAnimLoopB:
        if (next(n)) {
          t.loopBCount = n;
          t.loopBStart = t.position;
        }
        return;
      case formats::kAnimEndB:
        // The count is tested before the decrement, so a count of n runs the body n+1 times.
        if (t.loopBCount != 0) {
          --t.loopBCount;
          t.position = t.loopBStart;
        }
        return;
      case formats::kAnimNop:
        return;
      default:
        // Every other byte is a drawing command. Bytes below kAnimFirstDraw give a negative cell,
        // which DrawCell ignores.
        DrawCell(int{op} - formats::kAnimFirstDraw);
        return;
    }
  }
}

int OvtAnimator::NextCommand(int k) const {
  const TrackState& t = track(k);
  if (t.wait != 0) return formats::kAnimWait;
  const std::span<const uint8_t> s = script(k);
  // A halt byte is reported as the stop command, just as the end of the script is.
  if (t.position >= s.size() || s[t.position] == formats::kAnimHalt) return formats::kAnimStop;
  return s[t.position];
}

int OvtAnimator::NextCell(int k) const {
  const int command = NextCommand(k);
  return command >= formats::kAnimFirstDraw ? command - formats::kAnimFirstDraw : -1;
}

void OvtAnimator::DrawCell(int cell) {
  if (cell < 0 || cell >= static_cast<int>(cells_.size()) || !source_ || !destination_) return;
  const formats::AnimCell& c = cells_[static_cast<size_t>(cell)];
  const int64_t x = int64_t{baseX} + c.dx, y = int64_t{baseY} + c.dy;
  // The count goes up whenever any edge lies outside the sheet or canvas; the part inside is still
  // copied.
  if (c.sx + c.width > source_->width() || c.sy + c.height > source_->height() || x < 0 || y < 0 ||
      x + c.width > destination_->width() || y + c.height > destination_->height())
    ++clipped_;
  CopyRect(*source_, c.sx, c.sy, c.width, c.height, *destination_, baseX + c.dx, baseY + c.dy);
}

}  // namespace opening
