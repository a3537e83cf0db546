// A window that shows the 256 colours of a palette ramp and closes on a key,
// a click or the close box: the smallest program on the platform layer.
#include <vector>

#include "platform/program.h"

namespace {

// Builds a fixed 8-bit index picture and a 256-entry colour table once, then paints them on every
// Paint message.
class RampWindow final : public platform::WindowHandler {
 public:
  explicit RampWindow(platform::Platform& p) : p_(p) {
    // A 16 x 16 grid of colour cells, each 24 pixels square.
    pixels_.resize(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) pixels_[y * kSide + x] = static_cast<uint8_t>((y / 24) * 16 + x / 24);
    for (int i = 0; i < 256; ++i) {
      // Hue around the circle by column, brightness by row.
      int h = i % 16, v = 64 + (i / 16) * 12;
      int r = h < 6 ? v : h < 11 ? v / 3 : v * 2 / 3;
      int g = (h % 6) * v / 6 + v / 4;
      int b = h >= 8 ? v : v / 4;
      // Green can pass 255: with v = 244 and h = 5 it is 203 + 61 = 264, which the clamp cuts to
      // 255.
      auto c = [](int v) { return static_cast<uint8_t>(v > 255 ? 255 : v); };
      // Each entry lists blue, then green, then red, then 0.
      colors_[i] = {c(b), c(g), c(r), 0};
    }
  }
  static constexpr int kSide = 384;

  int64_t OnMessage(const platform::Message& m) override {
    auto& w = p_.windows();
    switch (m.type) {
      case platform::MsgType::Paint: {
        auto s = w.BeginPaint(m.window);
        p_.display().DrawIndexed(s, {pixels_.data(), kSide, kSide, kSide, false}, colors_, {0, 0});
        w.EndPaint(s);
        return 0;
      }
      case platform::MsgType::KeyDown:
      case platform::MsgType::LButtonDown:
        // A key or click does not close the window directly; it posts Close, which reaches the
        // default handler and leads to Destroy.
        w.Post({m.window, platform::MsgType::Close});
        return 0;
      case platform::MsgType::Destroy:
        // Ending the message loop here is what lets the program exit once the window is gone.
        w.PostQuit(0);
        return 0;
      default:
        return w.DefaultHandler(m);
    }
  }

 private:
  platform::Platform& p_;
  std::vector<uint8_t> pixels_;
  platform::ColorTable colors_{};
};

}  // namespace

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, "palette-demo: shows a palette ramp; a key closes it",
                              [](platform::Platform& p, const std::vector<std::string>&) {
                                RampWindow handler(p);
                                platform::WindowSpec spec;
                                spec.kind = platform::WindowKind::Framed;
                                spec.title = "palette ramp";
                                spec.clientSize = {RampWindow::kSide, RampWindow::kSide};
                                auto w = p.windows().Create(spec, &handler);
                                // Without a window there is nothing to wait on, so the program
                                // exits with 1.
                                if (!w) return 1;
                                p.windows().Show(w, true);
                                platform::Message m;
                                while (p.windows().Get(m)) p.windows().Dispatch(m);
                                // The exit code is the wparam of the last message Get filled in,
                                // the one that ended the loop.
                                return static_cast<int>(m.wparam);
                              });
}
