// The heroines' event chimes: bell notes on each heroine's own pitches, each
// event a contour of its own (startup rises, close falls, error is a low
// clash, erase a quick run down, mail a two-note call).
#include <algorithm>

#include "content/cd/cd_content.h"
#include "tools/soundkit/instruments.h"
#include "tools/soundkit/soundkit.h"

namespace cd_content {
namespace {

struct Note {
  double at;        // seconds from the start
  double interval;  // semitones above the heroine's home note
  double gain;
};

struct Contour {
  std::vector<Note> notes;
  double ring;    // seconds each bell rings
  double length;  // the chime's whole length
};

Contour EventContour(int event) {
  switch (event) {
    case 0:
      return {{{0.0, 0, 0.8}, {0.11, 4, 0.8}, {0.22, 7, 0.85}, {0.33, 12, 1.0}}, 0.9, 1.4};
    case 1:
      return {{{0.0, 12, 0.9}, {0.14, 7, 0.85}, {0.28, 4, 0.8}, {0.42, 0, 0.9}}, 0.8, 1.3};
    case 2:
      return {{{0.0, -5, 1.0}, {0.0, -4, 0.7}, {0.16, -5, 0.9}, {0.16, -4, 0.6}}, 0.35, 0.6};
    case 3:
      return {{{0.0, 12, 0.7}, {0.05, 9, 0.7}, {0.10, 7, 0.7}, {0.15, 4, 0.7}, {0.20, 0, 0.8}}, 0.2, 0.5};
    default:
      return {{{0.0, 7, 0.9}, {0.2, 12, 1.0}}, 0.55, 0.9};
  }
}

// Each heroine's home note (MIDI) and how long her bells ring.
struct Voice {
  double home;
  double ring;
};
constexpr Voice kVoices[] = {{72, 1.0},  {74, 0.9}, {76, 1.1},  {69, 1.2}, {77, 0.8},  {71, 1.0}, {79, 0.9},
                             {67, 1.25}, {73, 1.0}, {75, 0.95}, {81, 0.8}, {70, 1.15}, {65, 1.3}};

}  // namespace

Bytes Chime(int heroine, int event) {
  const Voice& v = kVoices[heroine];
  const Contour c = EventContour(event);
  soundkit::Track track(soundkit::SamplesFor(c.length));
  for (const Note& n : c.notes) {
    const soundkit::Samples bell = soundkit::Bell(soundkit::NoteHz(v.home + n.interval), c.ring * v.ring, n.gain);
    track.MixAt(bell, n.at);
  }
  track.Resize(soundkit::SamplesFor(c.length));  // the rings that go on past the end are cut, faded
  track.NormalizePeak(3);
  track.FadeOut(0.08);
  return soundkit::PcmWav(track);
}

}  // namespace cd_content
