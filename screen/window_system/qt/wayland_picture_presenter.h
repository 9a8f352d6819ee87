#pragma once
// Shows the picture in a Wayland surface (the view's own, a subsurface of the
// window's) from wl_shm buffers of our own, with no toolkit painting in
// between: a frame writes into a free buffer only what it lacks (the frame's
// changes and those of the frames shown since it was last written), attaches
// it and commits it with the changed boxes as the damage. Two buffers take
// turns, a third only while the compositor still holds both; a buffer the
// compositor holds is never written, so the surface only ever shows a whole
// frame. The surface takes no input: the pointer goes to the window beneath.

#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "screen/window_system/qt/buffer_turns.h"

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

namespace glidebox {

class WaylandPicturePresenter {
 public:
  // Null when the compositor offers no shared memory buffers, or they cannot
  // be made. `surface` must outlive the presenter's use of it (Show); the
  // presenter never touches it otherwise, not even when it goes.
  static std::unique_ptr<WaylandPicturePresenter> Create(wl_display* display, wl_surface* surface, int width,
                                                         int height);
  ~WaylandPicturePresenter();
  WaylandPicturePresenter(const WaylandPicturePresenter&) = delete;
  WaylandPicturePresenter& operator=(const WaylandPicturePresenter&) = delete;

  // Writes a region of a buffer: `pixels` is width x height words 0x00RRGGBB
  // (the top byte is ignored), `stride` words a row apart.
  using Draw = std::function<void(std::uint32_t* pixels, int stride, const QRegion& region)>;
  // Shows the surface's `changed` pixels: `draw` writes a free buffer's part
  // that holds them, then the buffer is committed. False when no buffer could
  // be had (the connection broke): nothing was shown.
  bool Show(const QRegion& changed, const Draw& draw);
  wl_surface* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool held = false;  // attached and not yet released by the compositor
  };
  static constexpr int kMostBuffers = 3;

  WaylandPicturePresenter(wl_display* display, wl_surface* surface, int width, int height);
  bool AddBuffer();
  int FreeBuffer();
  static void OnRelease(void* data, wl_buffer* buffer);
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  wl_display* display_;
  wl_surface* surface_;
  int width_;
  int height_;
  wl_event_queue* queue_ = nullptr;  // ours: the buffers' releases come only when we ask
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_compositor* compositor_ = nullptr;  // ours, for the input region
  std::vector<std::unique_ptr<Buffer>> buffers_;
  BufferTurns turns_;
};

}  // namespace glidebox
