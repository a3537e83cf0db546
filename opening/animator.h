#pragma once
// The figures' animation machinery: an animator cuts cells out of a sheet
// and copies them into its canvas under the control of ten tracks of
// one-byte commands (an ".a" file, formats/anim.h), one step a frame.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/anim.h"
#include "formats/gp0.h"

namespace opening {

// The state of one track (16 bytes in the original layout).
struct TrackState {
  static constexpr uint8_t kStopped = 0;
  static constexpr uint8_t kRunning = 255;
  static constexpr uint8_t kStopAtMark = 1;  // runs until its next end-of-cycle marker

  uint8_t state = kStopped;
  uint8_t wait = 0;        // frames still to wait
  uint32_t position = 0;   // of the next script byte
  uint32_t loopAStart = 0;
  uint32_t loopBStart = 0;
  uint8_t loopACount = 0;
  uint8_t loopBCount = 0;

  friend bool operator==(const TrackState&, const TrackState&) = default;
};

class OvtAnimator {
 public:
  // Draws into `destination` with cells cut from `source`; either may be null
  // (nothing is drawn then).
  void Point(formats::OpeningCanvas* destination, const formats::OpeningCanvas* source) {
    destination_ = destination;
    source_ = source;
  }
  formats::OpeningCanvas* destination() const { return destination_; }
  const formats::OpeningCanvas* source() const { return source_; }

  // Takes an ".a" file: its cells and scripts; every track stopped, base 0.
  // False (nothing changed) when the file is malformed.
  bool Load(std::span<const uint8_t> bytes, std::string* error);

  // Track k: cleared, then running.
  void StartTrack(int k);
  // A running track stops at its next end-of-cycle marker.
  void RequestTrackStop(int k);
  // Every track cleared (stopped, position 0).
  void StopAllTracks();

  // One frame: each running track in order either waits or runs commands up
  // to the first that ends its frame.
  void Step();

  // The command track k runs in this frame, whatever its state: the wait
  // command while it waits, the stop command for 255 and past the script's
  // end, otherwise the byte at its position.
  int NextCommand(int k) const;
  // The cell that command draws (byte − 20; 150 counts as cell 130), or -1
  // when it is no drawing command.
  int NextCell(int k) const;
  bool Stopped(int k) const { return track(k).state == TrackState::kStopped; }

  TrackState& track(int k) { return tracks_[static_cast<size_t>(k)]; }
  const TrackState& track(int k) const { return tracks_[static_cast<size_t>(k)]; }
  std::span<const uint8_t> script(int k) const { return scripts_[static_cast<size_t>(k)]; }
  const std::vector<formats::AnimCell>& cells() const { return cells_; }

  int32_t baseX = 0;
  int32_t baseY = 0;

  // Copies cell `cell` to the destination at the base position plus its own
  // offset, cut to the source and the destination; a cell the table lacks
  // draws nothing.
  void DrawCell(int cell);
  // Cells drawn so far that had to be cut (a sign of a script that does not
  // fit its sheet or canvas).
  uint64_t clippedCells() const { return clipped_; }

 private:
  // Runs commands of track k until one ends its frame (or the track stops).
  void RunTrack(TrackState& t, std::span<const uint8_t> script);

  formats::OpeningCanvas* destination_ = nullptr;
  const formats::OpeningCanvas* source_ = nullptr;
  std::array<TrackState, formats::kAnimTracks> tracks_{};
  std::vector<formats::AnimCell> cells_;
  std::array<std::vector<uint8_t>, formats::kAnimTracks> scripts_;
  uint64_t clipped_ = 0;
};

// Copies the rectangle (sx, sy, w, h) of `source` to (dx, dy) of `dest`,
// opaque, cut to both canvases.
void CopyRect(const formats::OpeningCanvas& source, int32_t sx, int32_t sy, int32_t w, int32_t h,
              formats::OpeningCanvas& dest, int32_t dx, int32_t dy);

}  // namespace opening
