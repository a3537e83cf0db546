/*
 * Keeps every surface of the display in memory and counts every call, so a test can make any call
 * fail. MemorySurfaces::Open hands out a MemoryDisplay, which makes the primary surface (with at
 * most one back buffer), plain surfaces, clippers and palettes. Each object reports its birth and
 * death to the shared MemorySurfaces and calls Check at the start of its checked calls. Whatever
 * changes what the primary shows (an unlock, a blit, a flip, a DC draw or a palette change)
 * reaches Present, which builds a PrimaryPicture with the changed part and passes it to Show.
 * ScalePicture then fits such a picture into a 32-bit output.
 */
#include "platform/memory_surfaces.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace platform {
namespace {

using R = SurfaceResult;

// Rectangles from callers stay well inside 32-bit arithmetic.
constexpr int32_t kCoordinateLimit = 1 << 20;
// Largest width or height accepted for a surface, a display mode or a bitmap drawn through the DC
// calls.
constexpr int32_t kMaxSurfaceSide = 8192;

// Limits every coordinate to ±2^20, so widths, heights, unions and pixel offsets computed from
// them stay within int32_t.
bool Sane(const Rect& r) {
  auto ok = [](int32_t v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; };
  return ok(r.left) && ok(r.top) && ok(r.right) && ok(r.bottom);
}

bool Within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Only 8 bits per pixel gives an indexed format; 16, 24 and 32 all become 32-bit RGB surfaces.
PixelFormat FormatOfBits(int32_t bits) { return bits == 8 ? PixelFormat::Indexed8 : PixelFormat::Rgb32; }

// Packs a colour as 0x00RRGGBB, the same layout that PixelAt and PrimaryPicture::At read from a
// 32-bit pixel once its top byte is masked off.
uint32_t Pack(Bgrx c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

class MemoryPalette;

class MemoryClipper final : public Clipper {
 public:
  explicit MemoryClipper(MemorySurfaces& dev) : dev_(dev) { dev_.Born(); }
  ~MemoryClipper() override { dev_.Died(); }
  // A window and an explicit list exclude each other: setting one clears the other, and
  // GetClipList uses whichever is set.
  SurfaceResult SetWindow(WindowId window) override {
    if (R r = dev_.Check(SurfaceCall::ClipperWindow); r != R::Ok) return r;
    if (window == 0) return R::InvalidParams;
    window_ = window;
    list_.clear();
    return R::Ok;
  }
  SurfaceResult SetClipList(std::span<const Rect> rects) override {
    if (R r = dev_.Check(SurfaceCall::ClipList); r != R::Ok) return r;
    if (rects.empty()) return R::InvalidParams;
    for (const Rect& r : rects)
      if (!Sane(r)) return R::InvalidParams;
    list_.assign(rects.begin(), rects.end());
    window_ = 0;
    return R::Ok;
  }
  SurfaceResult GetClipList(std::vector<Rect>& out) const override {
    out.clear();
    // A window's clip is taken at the time of the call, so it follows the window as it moves, and
    // the call fails once the window is gone.
    if (window_ != 0) {
      if (!dev_.windows().Exists(window_)) return R::Failed;
      out.push_back(dev_.WindowClip(window_));
      return R::Ok;
    }
    if (list_.empty()) return R::InvalidParams;
    out = list_;
    return R::Ok;
  }

 private:
  MemorySurfaces& dev_;
  WindowId window_ = 0;
  std::vector<Rect> list_;
};

class MemoryPalette final : public SurfacePalette {
 public:
  MemoryPalette(MemorySurfaces& dev, std::span<const PaletteEntry, 256> entries) : dev_(dev) {
    std::copy(entries.begin(), entries.end(), entries_.begin());
    dev_.Born();
  }
  ~MemoryPalette() override { dev_.Died(); }
  SurfaceResult SetEntries(uint32_t first, std::span<const PaletteEntry> entries) override;
  SurfaceResult GetEntries(uint32_t first, std::span<PaletteEntry> out) const override {
    // Written so that first + size is never computed: with first at 250, up to 6 entries are
    // allowed and 7 are refused.
    if (first > 256 || out.size() > 256 - first) return R::InvalidParams;
    std::copy_n(entries_.begin() + first, out.size(), out.begin());
    return R::Ok;
  }
  const PaletteEntries& entries() const { return entries_; }

 private:
  MemorySurfaces& dev_;
  PaletteEntries entries_{};
};

class MemorySurface final : public Surface {
 public:
  MemorySurface(MemorySurfaces& dev, int32_t width, int32_t height, PixelFormat format)
      : dev_(dev), width_(width), height_(height), format_(format) {
    // Rows are padded by the device's extraPitch, so code must step from row to row by pitch_, not
    // by width times bytes per pixel.
    pitch_ = width * BytesPerPixel(format) + dev.extraPitch();
    bits_.assign(static_cast<size_t>(pitch_) * height, 0);
    dev_.Born();
  }
  ~MemorySurface() override {
    // The device is told before its primary pointer is cleared, so it never keeps a pointer to a
    // destroyed surface.
    if (dev_.primary() == this) {
      dev_.PrimaryLeaving();
      dev_.SetPrimary(nullptr);
    }
    dev_.Died();
  }

  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  PixelFormat Format() const override { return format_; }

  SurfaceResult Lock(LockedSurface& out) override {
    if (R r = dev_.Check(SurfaceCall::Lock); r != R::Ok) return r;
    if (lost_) return R::SurfaceLost;
    if (locked_) return R::Locked;
    locked_ = true;
    // The caller writes straight into bits_ until Unlock, which then shows the whole surface
    // because the changed part is unknown.
    out = {bits_.data(), pitch_, width_, height_, format_};
    return R::Ok;
  }
  SurfaceResult Unlock() override {
    if (!locked_) return R::NotLocked;
    locked_ = false;
    Changed(ScreenChange::Other, nullptr);
    return R::Ok;
  }
  SurfaceResult SetColorKey(uint32_t value) override {
    if (R r = dev_.Check(SurfaceCall::ColorKey); r != R::Ok) return r;
    key_ = value;
    return R::Ok;
  }
  SurfaceResult Blt(const Rect* dest, Surface& source, const Rect* sourceRect, uint32_t flags) override;
  SurfaceResult Flip(uint32_t flags) override;
  SurfaceResult GetAttachedBackBuffer(std::shared_ptr<Surface>& out) override {
    out.reset();
    if (R r = dev_.Check(SurfaceCall::BackBuffer); r != R::Ok) return r;
    if (!back_) return R::NoBackBuffer;
    out = back_;
    return R::Ok;
  }
  SurfaceResult SetClipper(std::shared_ptr<Clipper> clipper) override {
    if (R r = dev_.Check(SurfaceCall::SetClipper); r != R::Ok) return r;
    clipper_ = std::move(clipper);
    return R::Ok;
  }
  SurfaceResult SetPalette(std::shared_ptr<SurfacePalette> palette) override {
    if (R r = dev_.Check(SurfaceCall::SetPalette); r != R::Ok) return r;
    // Only an 8-bit primary takes a palette. A null palette is accepted and removes the current
    // one; a palette made elsewhere is refused, because palette() casts it to MemoryPalette.
    if (!primary_ || format_ != PixelFormat::Indexed8) return R::Unsupported;
    if (lost_) return R::SurfaceLost;
    auto* p = dynamic_cast<MemoryPalette*>(palette.get());
    if (palette && !p) return R::InvalidParams;
    palette_ = std::move(palette);
    Changed(ScreenChange::Other, nullptr);
    return R::Ok;
  }
  bool IsLost() const override { return lost_; }
  SurfaceResult Restore() override {
    if (R r = dev_.Check(SurfaceCall::Restore); r != R::Ok) return r;
    // Clears the lost flag of this surface and of its back buffer and blanks their pixels; the old
    // picture is not kept.
    for (MemorySurface* s : {this, back_.get()}) {
      if (!s || !s->lost_) continue;
      s->lost_ = false;
      std::fill(s->bits_.begin(), s->bits_.end(), uint8_t{0});
    }
    return R::Ok;
  }
  SurfaceResult DcFillBlack(const Rect& rect) override;
  SurfaceResult DcDrawBitmap(const IndexedView& bitmap, const ColorTable& colors, Point dest) override;

  // --- for the device ---
  void MakePrimary(std::shared_ptr<MemorySurface> back) {
    primary_ = true;
    back_ = std::move(back);
  }
  // Marks the back buffer as well, so after a loss Blt, Flip and Lock fail on either page until
  // Restore.
  void Lose() {
    lost_ = true;
    if (back_) back_->lost_ = true;
  }
  // The part where this page differs from its back buffer (which holds the
  // page shown before a flip).
  Rect DifferenceFromBack() const;
  const MemoryPalette* palette() const { return static_cast<const MemoryPalette*>(palette_.get()); }
  const uint8_t* Row(int32_t y) const { return bits_.data() + static_cast<size_t>(y) * pitch_; }
  int32_t pitch() const { return pitch_; }
  uint8_t* Row(int32_t y) { return bits_.data() + static_cast<size_t>(y) * pitch_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

 private:
  // The primary changed (inside `area`, or all of it): show it again.
  void Changed(ScreenChange change, const Rect* area) {
    if (primary_ && dev_.primary() == this) dev_.Present(change, area);
  }
  // One piece of a blit, already cut to both surfaces.
  void CopyPiece(const MemorySurface& src, const uint8_t* from, const Rect& r, const Rect& d, const Rect& s,
                 std::optional<uint32_t> key);
  bool Busy(const MemorySurface& other, SurfaceResult* why) const {
    // Loss outranks a lock: a pair that is both lost and locked reports SurfaceLost.
    if (lost_ || other.lost_) return *why = R::SurfaceLost, true;
    if (locked_ || other.locked_) return *why = R::Locked, true;
    return false;
  }
  uint32_t PixelAt(const uint8_t* row, int32_t x) const {
    if (format_ == PixelFormat::Indexed8) return row[x];
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    // The unused top byte of a 32-bit pixel is ignored, so colour keys and Pack values compare on
    // red, green and blue only.
    return v & 0x00FFFFFF;
  }
  void PutPixel(uint8_t* row, int32_t x, uint32_t v) {
    if (format_ == PixelFormat::Indexed8) {
      row[x] = static_cast<uint8_t>(v);
    } else {
      std::memcpy(row + static_cast<size_t>(x) * 4, &v, 4);
    }
  }

  MemorySurfaces& dev_;
  int32_t width_;
  int32_t height_;
  PixelFormat format_;
  int32_t pitch_ = 0;
  std::vector<uint8_t> bits_;
  bool primary_ = false;
  std::shared_ptr<MemorySurface> back_;
  bool lost_ = false;
  bool locked_ = false;
  std::optional<uint32_t> key_;
  std::shared_ptr<Clipper> clipper_;
  std::shared_ptr<SurfacePalette> palette_;
};

SurfaceResult MemoryPalette::SetEntries(uint32_t first, std::span<const PaletteEntry> entries) {
  if (R r = dev_.Check(SurfaceCall::SetEntries); r != R::Ok) return r;
  if (first > 256 || entries.size() > 256 - first) return R::InvalidParams;
  std::copy(entries.begin(), entries.end(), entries_.begin() + first);
  // A palette change shows at once on the screen, without a flip.
  auto* primary = static_cast<MemorySurface*>(dev_.primary());
  // Only the palette attached to the current primary is shown; a change to any other palette stays
  // unseen until that palette is attached.
  if (primary && primary->palette() == this) dev_.Present(ScreenChange::Other);
  return R::Ok;
}

Rect MemorySurface::DifferenceFromBack() const {
  // Without a back buffer of the same size, the whole page counts as changed.
  if (!back_ || back_->width_ != width_ || back_->height_ != height_) return Bounds();
  const size_t bpp = static_cast<size_t>(BytesPerPixel(format_));
  const size_t rowBytes = static_cast<size_t>(width_) * bpp;
  Rect changed;
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* a = Row(y);
    const uint8_t* b = back_->Row(y);
    // Rows that match are skipped, so the byte scans below always meet a differing byte and stop
    // inside the row.
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    // The first and the last byte that differ, 32 at a time, then one by one.
    size_t first = 0, last = rowBytes;
    while (first + 32 <= rowBytes && std::memcmp(a + first, b + first, 32) == 0) first += 32;
    while (a[first] == b[first]) ++first;
    while (last >= first + 32 && std::memcmp(a + last - 32, b + last - 32, 32) == 0) last -= 32;
    while (a[last - 1] == b[last - 1]) --last;
    // Turns the byte range into a pixel range, rounding outwards: with 4 bytes per pixel,
    // differing bytes 5 through 9 (first 5, last 10) give pixels 1 up to 3, exclusive.
    const Rect row{static_cast<int32_t>(first / bpp), y, static_cast<int32_t>((last + bpp - 1) / bpp), y + 1};
    changed = changed.Union(row);
  }
  return changed;
}

void MemorySurface::CopyPiece(const MemorySurface& src, const uint8_t* from, const Rect& r, const Rect& d,
                              const Rect& s, std::optional<uint32_t> key) {
  const size_t bpp = static_cast<size_t>(BytesPerPixel(format_));
  const int64_t dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  const bool same = dw == sw && dh == sh;
  // Source column of each destination column.
  std::vector<int32_t> columns;
  // Nearest-neighbour scaling: destination column x takes source column s.left + (x - d.left) * sw
  // / dw, so a 4-wide destination of a 2-wide source reads columns 0, 0, 1, 1. Offsets are
  // measured from d, not from the piece, so the separate pieces of one blit line up.
  if (!same) {
    columns.resize(static_cast<size_t>(r.Width()));
    for (int32_t x = r.left; x < r.right; ++x)
      columns[x - r.left] = s.left + static_cast<int32_t>((x - d.left) * sw / dw);
  }
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int32_t sy = s.top + static_cast<int32_t>((y - d.top) * sh / dh);
    const uint8_t* srow = from + static_cast<size_t>(sy) * src.pitch_;
    uint8_t* drow = Row(y);
    if (same && !key) {
      std::memcpy(drow + r.left * bpp, srow + (s.left + (r.left - d.left)) * bpp, r.Width() * bpp);
      continue;
    }
    const int32_t shift = s.left - d.left;
    if (format_ == PixelFormat::Indexed8) {
      const uint8_t k = key ? static_cast<uint8_t>(*key) : 0;
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint8_t v = srow[same ? x + shift : columns[x - r.left]];
        // A pixel equal to the key is skipped and leaves the destination pixel as it was.
        if (!key || v != k) drow[x] = v;
      }
    } else {
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t v = src.PixelAt(srow, same ? x + shift : columns[x - r.left]);
        if (!key || v != *key) PutPixel(drow, x, v);
      }
    }
  }
}

SurfaceResult MemorySurface::Blt(const Rect* dest, Surface& source, const Rect* sourceRect, uint32_t flags) {
  if (R r = dev_.Check(SurfaceCall::Blt); r != R::Ok) return r;
  auto* src = dynamic_cast<MemorySurface*>(&source);
  if (!src) return R::InvalidParams;
  if (R why; Busy(*src, &why)) return why;
  // Formats are not converted: an 8-bit surface and a 32-bit surface cannot blit into each other.
  if (src->format_ != format_) return R::Unsupported;
  const Rect d = dest ? *dest : Bounds();
  const Rect s = sourceRect ? *sourceRect : src->Bounds();
  if (!Sane(d) || !Sane(s)) return R::InvalidParams;
  // The source rectangle must lie inside the source; the destination may be larger or smaller than
  // it, which scales the copy.
  if (d.Empty() || s.Empty() || !Within(s, src->Bounds())) return R::InvalidRect;

  std::vector<Rect> pieces;
  // With a clipper, each clip rectangle is cut to d and to this surface, so a destination that
  // hangs off the surface is allowed; without a clipper, it must fit whole.
  if (clipper_) {
    if (R r = clipper_->GetClipList(pieces); r != R::Ok) return r;
  } else {
    if (!Within(d, Bounds())) return R::InvalidRect;
    pieces.push_back(d);
  }
  // Copying from itself reads the pixels as they were before.
  std::vector<uint8_t> snapshot;
  const uint8_t* from = src->bits_.data();
  if (src == this) {
    snapshot = bits_;
    from = snapshot.data();
  }
  std::optional<uint32_t> key;
  // The key applies only with kBltSourceKey and a key set on the source, and it is cut to the
  // pixel width (one byte for 8-bit).
  if ((flags & kBltSourceKey) && src->key_.has_value())
    key = *src->key_ & (format_ == PixelFormat::Indexed8 ? 0xFFu : 0x00FFFFFFu);
  Rect drawn;
  for (const Rect& clip : pieces) {
    const Rect r = clip.Intersect(d).Intersect(Bounds());
    if (r.Empty()) continue;
    CopyPiece(*src, from, r, d, s, key);
    drawn = drawn.Union(r);
  }
  // `drawn` covers every piece actually written and is what Present reports as changed.
  Changed(ScreenChange::Blit, &drawn);
  return R::Ok;
}

SurfaceResult MemorySurface::Flip(uint32_t) {
  if (R r = dev_.Check(SurfaceCall::Flip); r != R::Ok) return r;
  if (!primary_) return R::NotFlippable;
  if (!back_) return R::NoBackBuffer;
  if (R why; Busy(*back_, &why)) return why;
  // The pages swap pixel buffers, not objects, so the back buffer then holds the page shown
  // before, which DifferenceFromBack compares against.
  bits_.swap(back_->bits_);
  Changed(ScreenChange::Flip, nullptr);
  return R::Ok;
}

SurfaceResult MemorySurface::DcFillBlack(const Rect& rect) {
  if (R r = dev_.Check(SurfaceCall::DcFill); r != R::Ok) return r;
  // Only this surface is checked; it serves as its own partner for Busy.
  if (R why; Busy(*this, &why)) return why;
  if (!Sane(rect)) return R::InvalidParams;
  const Rect r = rect.Intersect(Bounds());
  const size_t bpp = static_cast<size_t>(BytesPerPixel(format_));
  for (int32_t y = r.top; y < r.bottom; ++y) std::memset(Row(y) + r.left * bpp, 0, r.Width() * bpp);
  Changed(ScreenChange::Other, &r);
  return R::Ok;
}

SurfaceResult MemorySurface::DcDrawBitmap(const IndexedView& bitmap, const ColorTable& colors, Point dest) {
  if (R r = dev_.Check(SurfaceCall::DcDraw); r != R::Ok) return r;
  if (R why; Busy(*this, &why)) return why;
  // The point-sized Rect only tests that dest lies within the coordinate limit; the bitmap's size
  // is capped separately.
  if (!bitmap.bits || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.stride < bitmap.width ||
      bitmap.width > kMaxSurfaceSide || bitmap.height > kMaxSurfaceSide || !Sane(Rect{dest.x, dest.y, dest.x, dest.y}))
    return R::InvalidParams;
  // What each of the bitmap's indices becomes on this surface.
  uint32_t map[256];
  // On a 32-bit surface, each index takes its colour directly from the table.
  if (format_ == PixelFormat::Rgb32) {
    for (int i = 0; i < 256; ++i) map[i] = Pack(colors[i]);
  } else {
    // An 8-bit surface borrows the primary's palette, whichever surface is drawn on, and fails
    // with Unsupported when no palette is attached.
    auto* primary = static_cast<MemorySurface*>(dev_.primary());
    const MemoryPalette* palette = primary ? primary->palette() : nullptr;
    if (!palette) return R::Unsupported;
    for (int i = 0; i < 256; ++i) {
      int best = 0;
      int bestDistance = INT32_MAX;
      for (int e = 0; e < 256; ++e) {
        Bgrx c = ResolvePaletteEntry(palette->entries()[e]);
        int dr = c.r - colors[i].r, dg = c.g - colors[i].g, db = c.b - colors[i].b;
        int distance = dr * dr + dg * dg + db * db;
        // Picks the nearest entry by squared RGB distance; the strict comparison keeps the lowest
        // index on a tie, so equal entries 3 and 7 give 3.
        if (distance < bestDistance) best = e, bestDistance = distance;
      }
      map[i] = static_cast<uint32_t>(best);
    }
  }
  // Only the part of the bitmap that lies over the surface is drawn; bitmap rows and columns are
  // taken relative to dest.
  const Rect r = Rect::FromXYWH(dest.x, dest.y, bitmap.width, bitmap.height).Intersect(Bounds());
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint8_t* in = bitmap.Row(y - dest.y);
    uint8_t* out = Row(y);
    for (int32_t x = r.left; x < r.right; ++x) PutPixel(out, x, map[in[x - dest.x]]);
  }
  Changed(ScreenChange::Other, &r);
  return R::Ok;
}

class MemoryDisplay final : public SurfaceDisplay {
 public:
  explicit MemoryDisplay(MemorySurfaces& dev) : dev_(dev) { dev_.Born(); }
  ~MemoryDisplay() override {
    // Releasing the exclusive level gives the desktop back.
    if (exclusive_) {
      dev_.SetMode(std::nullopt);
      dev_.SetLevel(0, CooperativeLevel::Normal);
    }
    dev_.Died();
  }

  SurfaceResult SetCooperativeLevel(WindowId window, CooperativeLevel level) override {
    if (R r = dev_.Check(SurfaceCall::CooperativeLevel); r != R::Ok) return r;
    // The exclusive level needs a live window; any other level first drops a mode that was set
    // while exclusive.
    if (level == CooperativeLevel::Exclusive) {
      auto& w = dev_.windows();
      if (window == 0 || !w.Exists(window)) return R::InvalidParams;
    } else if (exclusive_) {
      dev_.SetMode(std::nullopt);
    }
    exclusive_ = level == CooperativeLevel::Exclusive;
    // Any successful level call, even Normal, allows surfaces to be created afterwards.
    hasLevel_ = true;
    dev_.SetLevel(window, level);
    return R::Ok;
  }
  SurfaceResult SetDisplayMode(int32_t width, int32_t height, int32_t bits) override {
    if (R r = dev_.Check(SurfaceCall::DisplayMode); r != R::Ok) return r;
    if (!exclusive_) return R::ExclusiveNeeded;
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return R::InvalidParams;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return R::Unsupported;
    dev_.SetMode(DisplayModeInfo{width, height, bits});
    return R::Ok;
  }
  SurfaceResult RestoreDisplayMode() override {
    if (R r = dev_.Check(SurfaceCall::RestoreMode); r != R::Ok) return r;
    if (exclusive_) dev_.SetMode(std::nullopt);
    return R::Ok;
  }
  SurfaceResult CreatePrimary(int backBuffers, std::shared_ptr<Surface>& out) override {
    out.reset();
    if (R r = dev_.Check(SurfaceCall::CreatePrimary); r != R::Ok) return r;
    if (!hasLevel_) return R::NotReady;
    // A primary takes zero or one back buffer, and a back buffer only at the exclusive level.
    if (backBuffers < 0 || backBuffers > 1) return R::Unsupported;
    if (backBuffers == 1 && !exclusive_) return R::ExclusiveNeeded;
    if (dev_.primary()) return R::Failed;  // only one primary at a time
    // The primary gets the size and format of the display mode when one is set, else those of the
    // desktop.
    const Size size = dev_.CurrentSize();
    const PixelFormat format = dev_.CurrentFormat();
    auto primary = std::make_shared<MemorySurface>(dev_, size.width, size.height, format);
    primary->MakePrimary(backBuffers ? std::make_shared<MemorySurface>(dev_, size.width, size.height, format) : nullptr);
    dev_.SetPrimary(primary.get());
    out = primary;
    return R::Ok;
  }
  SurfaceResult CreateSurface(const SurfaceSpec& spec, std::shared_ptr<Surface>& out) override {
    out.reset();
    if (R r = dev_.Check(SurfaceCall::CreateSurface); r != R::Ok) return r;
    if (!hasLevel_) return R::NotReady;
    if (spec.width < 1 || spec.height < 1 || spec.width > kMaxSurfaceSide || spec.height > kMaxSurfaceSide)
      return R::InvalidParams;
    // A surface without a format takes the current one, so it can blit to the primary, which
    // requires equal formats.
    out = std::make_shared<MemorySurface>(dev_, spec.width, spec.height, spec.format.value_or(dev_.CurrentFormat()));
    return R::Ok;
  }
  SurfaceResult CreateClipper(std::shared_ptr<Clipper>& out) override {
    out.reset();
    if (R r = dev_.Check(SurfaceCall::CreateClipper); r != R::Ok) return r;
    out = std::make_shared<MemoryClipper>(dev_);
    return R::Ok;
  }
  SurfaceResult CreatePalette(std::span<const PaletteEntry, 256> entries,
                              std::shared_ptr<SurfacePalette>& out) override {
    out.reset();
    if (R r = dev_.Check(SurfaceCall::CreatePalette); r != R::Ok) return r;
    out = std::make_shared<MemoryPalette>(dev_, entries);
    return R::Ok;
  }
  // The picture in memory is whole at every moment: the blank has always begun.
  SurfaceResult WaitForVerticalBlank() override { return dev_.Check(SurfaceCall::VerticalBlank); }

 private:
  MemorySurfaces& dev_;
  bool hasLevel_ = false;
  bool exclusive_ = false;
};

}  // namespace

uint32_t PrimaryPicture::At(int32_t x, int32_t y) const {
  const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
  if (format == PixelFormat::Indexed8) return colors[row[x]];
  uint32_t v;
  std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
  return v & 0x00FFFFFF;
}

SurfaceResult MemorySurfaces::Open(std::unique_ptr<SurfaceDisplay>& out) {
  out.reset();
  if (R r = Check(SurfaceCall::Open); r != R::Ok) return r;
  out = std::make_unique<MemoryDisplay>(*this);
  return R::Ok;
}

SurfaceResult MemorySurfaces::Check(SurfaceCall kind) {
  // Calls are counted per kind from 1, and a fault armed at {kind, n} answers the nth call of that
  // kind: a fault at {Blt, 3} makes the third Blt return it while all other Blt calls run.
  uint64_t n = ++calls_[static_cast<size_t>(kind)];
  auto it = faults_.find({kind, n});
  return it == faults_.end() ? R::Ok : it->second;
}

void MemorySurfaces::LosePrimary() {
  if (!primary_) return;
  PrimaryLeaving();
  static_cast<MemorySurface*>(primary_)->Lose();
  // With shown_ cleared, the next Present sends the whole picture as changed.
  shown_ = false;
}

Rect MemorySurfaces::WindowClip(WindowId window) {
  // The window that holds the exclusive level clips to the whole display mode rather than to its
  // own rectangle.
  if (window == window_ && level_ == CooperativeLevel::Exclusive) return Rect::FromSize(CurrentSize());
  return windows_.WindowRect(window);
}

PixelFormat MemorySurfaces::CurrentFormat() const {
  return FormatOfBits(mode_ ? mode_->bitsPerPixel : desktopBits_);
}

Size MemorySurfaces::CurrentSize() {
  if (mode_) return {mode_->width, mode_->height};
  return DesktopSize();
}

bool MemorySurfaces::CurrentPicture(PrimaryPicture& picture) const {
  auto* primary = static_cast<const MemorySurface*>(primary_);
  if (!primary || primary->IsLost()) return false;
  picture.bits = primary->Row(0);
  picture.pitch = primary->pitch();
  picture.width = primary->Width();
  picture.height = primary->Height();
  picture.format = primary->Format();
  picture.palette = nullptr;
  // Without a palette, every index of an 8-bit picture maps to black.
  picture.colors.fill(0);
  if (const MemoryPalette* palette = primary->palette()) {
    picture.palette = &palette->entries();
    for (int i = 0; i < 256; ++i) picture.colors[i] = Pack(ResolvePaletteEntry(palette->entries()[i]));
  }
  picture.changed = picture.Bounds();
  return true;
}

void MemorySurfaces::Present(ScreenChange change, const Rect* area) {
  PrimaryPicture picture;
  if (!CurrentPicture(picture)) return;
  // While shown_ is false, as after LosePrimary, the picture goes out whole. After that, a flip
  // reports the part that differs from the previous page when ShowsChangedPart allows it, and any
  // other change reports the area given, cut to the picture.
  if (shown_ && change == ScreenChange::Flip && ShowsChangedPart()) {
    picture.changed = static_cast<MemorySurface*>(primary_)->DifferenceFromBack();
  } else if (shown_ && area) {
    picture.changed = area->Intersect(picture.Bounds());
  }
  shown_ = true;
  Show(window_, picture, change);
}

// ---------------------------------------------------------------- scaling

Rect ScalePicture(const PrimaryPicture& picture, const Rect& part, const Rect& target, uint32_t* out,
                  int32_t outPitch, Size outSize) {
  const Rect source = part.Intersect(picture.Bounds());
  if (source.Empty() || target.Empty()) return {};
  const Rect outBounds = Rect::FromSize(outSize);
  const int32_t pw = picture.width, ph = picture.height, tw = target.Width(), th = target.Height();
  auto at = [&](int32_t x, int32_t y) {
    const uint8_t* row = picture.bits + static_cast<size_t>(y) * picture.pitch;
    if (picture.format == PixelFormat::Indexed8) return picture.colors[row[x]];
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v & 0x00FFFFFFu;
  };
  // When both axes scale by the same whole factor, block copies are used: 320 by 240 into 640 by
  // 480 gives k = 2, and each source pixel fills a 2 by 2 block.
  if (tw % pw == 0 && th % ph == 0 && tw / pw == th / ph) {
    // Each source pixel once through the colour table, then k x k times.
    const int32_t k = tw / pw;
    // The output rectangle covered by the source part, cut to the output buffer; outPitch counts
    // uint32_t pixels, not bytes.
    const Rect written = Rect{target.left + source.left * k, target.top + source.top * k,
                              target.left + source.right * k, target.top + source.bottom * k}
                             .Intersect(outBounds);
    if (written.Empty()) return {};
    for (int32_t sy = source.top; sy < source.bottom; ++sy) {
      const int32_t y0 = target.top + sy * k;
      if (y0 + k <= written.top || y0 >= written.bottom) continue;
      const int32_t firstY = std::max(y0, written.top), endY = std::min(y0 + k, written.bottom);
      uint32_t* line = out + static_cast<ptrdiff_t>(firstY) * outPitch;
      for (int32_t sx = source.left; sx < source.right; ++sx) {
        const int32_t x0 = target.left + sx * k;
        const int32_t firstX = std::max(x0, written.left), endX = std::min(x0 + k, written.right);
        if (firstX >= endX) continue;
        const uint32_t v = at(sx, sy);
        for (int32_t x = firstX; x < endX; ++x) line[x] = v;
      }
      // The first output row of each block is filled pixel by pixel, and the rest of the block is
      // copied from that row.
      for (int32_t y = firstY + 1; y < endY; ++y)
        std::memcpy(out + static_cast<ptrdiff_t>(y) * outPitch + written.left, line + written.left,
                    static_cast<size_t>(written.Width()) * 4);
    }
    return written;
  }
  // Any other size: every output pixel the average of the source pixels it
  // covers (at least the one under its top-left corner).
  auto firstOut = [](int32_t s, int32_t outLen, int32_t inLen) {
    // firstOut rounds down and endOut rounds up, so the written rectangle covers every output
    // pixel that the part touches.
    return static_cast<int32_t>(int64_t{s} * outLen / inLen);
  };
  auto endOut = [](int32_t s, int32_t outLen, int32_t inLen) {
    return static_cast<int32_t>((int64_t{s} * outLen + inLen - 1) / inLen);
  };
  const Rect written = Rect{target.left + firstOut(source.left, tw, pw), target.top + firstOut(source.top, th, ph),
                            target.left + endOut(source.right, tw, pw), target.top + endOut(source.bottom, th, ph)}
                           .Intersect(target)
                           .Intersect(outBounds);
  for (int32_t y = written.top; y < written.bottom; ++y) {
    const int32_t ty = y - target.top;
    const int32_t sy0 = static_cast<int32_t>(int64_t{ty} * ph / th);
    // Each output pixel averages the source span from floor(t*p/tw) to ceil((t+1)*p/tw), at least
    // one pixel wide: shrinking 3 source columns to 2 gives columns 0-1 for output 0 and columns
    // 1-2 for output 1.
    const int32_t sy1 = std::max(sy0 + 1, static_cast<int32_t>((int64_t{ty + 1} * ph + th - 1) / th));
    uint32_t* line = out + static_cast<ptrdiff_t>(y) * outPitch;
    for (int32_t x = written.left; x < written.right; ++x) {
      const int32_t tx = x - target.left;
      const int32_t sx0 = static_cast<int32_t>(int64_t{tx} * pw / tw);
      const int32_t sx1 = std::max(sx0 + 1, static_cast<int32_t>((int64_t{tx + 1} * pw + tw - 1) / tw));
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int32_t sy = sy0; sy < std::min(sy1, ph); ++sy)
        for (int32_t sx = sx0; sx < std::min(sx1, pw); ++sx) {
          const uint32_t v = at(sx, sy);
          r += v >> 16;
          g += (v >> 8) & 0xFF;
          b += v & 0xFF;
          ++n;
        }
      // Each channel is averaged separately with truncating integer division; an empty span writes
      // black.
      line[x] = n ? ((r / n) << 16) | ((g / n) << 8) | (b / n) : 0;
    }
  }
  // Returns the output rectangle that was written, which is empty when nothing was.
  return written;
}

}  // namespace platform
