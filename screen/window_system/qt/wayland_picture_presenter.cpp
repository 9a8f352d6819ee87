#include "screen/window_system/qt/wayland_picture_presenter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace glidebox {

WaylandPicturePresenter::WaylandPicturePresenter(wl_display* display, wl_surface* surface, int width, int height)
    : display_(display), surface_(surface), width_(width), height_(height), turns_(QSize(width, height)) {}

std::unique_ptr<WaylandPicturePresenter> WaylandPicturePresenter::Create(wl_display* display, wl_surface* surface,
                                                                         int width, int height) {
  // (A buffer's size and stride are 32-bit; far larger than any screen.)
  if (display == nullptr || surface == nullptr || width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
      wl_display_get_error(display) != 0) {
    return nullptr;
  }
  std::unique_ptr<WaylandPicturePresenter> presenter(new WaylandPicturePresenter(display, surface, width, height));
  // The globals on a queue of our own: asking for them dispatches nothing of
  // the toolkit's.
  presenter->queue_ = wl_display_create_queue(display);
  if (presenter->queue_ == nullptr) return nullptr;
  auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (ours == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), presenter->queue_);
  presenter->registry_ = wl_display_get_registry(ours);
  wl_proxy_wrapper_destroy(ours);
  static const wl_registry_listener registry_listener = {&OnGlobal, &OnGlobalRemove};
  wl_registry_add_listener(presenter->registry_, &registry_listener, presenter.get());
  if (wl_display_roundtrip_queue(display, presenter->queue_) < 0 || presenter->shm_ == nullptr ||
      presenter->compositor_ == nullptr) {
    return nullptr;
  }
  // The picture only shows: the pointer goes through it to the window
  // beneath, whose surface the compositor then activates as it always would.
  // (Taken with the first commit.)
  wl_region* nowhere = wl_compositor_create_region(presenter->compositor_);
  wl_surface_set_input_region(surface, nowhere);
  wl_region_destroy(nowhere);
  // XRGB8888 is one of the two formats every compositor takes.
  for (int i = 0; i < 2; ++i) {
    if (!presenter->AddBuffer()) return nullptr;
  }
  return presenter;
}

WaylandPicturePresenter::~WaylandPicturePresenter() {
  for (const std::unique_ptr<Buffer>& buffer : buffers_) {
    // A buffer the compositor still holds stays on the screen until the
    // surface has another or goes; the memory is the compositor's as well.
    wl_buffer_destroy(buffer->buffer);
    munmap(buffer->pixels, static_cast<std::size_t>(width_) * height_ * 4);
  }
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (queue_ != nullptr) {
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
}

void WaylandPicturePresenter::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                       std::uint32_t /*version*/) {
  auto* presenter = static_cast<WaylandPicturePresenter*>(data);
  if (presenter->shm_ == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    presenter->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
  if (presenter->compositor_ == nullptr && std::strcmp(interface, wl_compositor_interface.name) == 0) {
    presenter->compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  }
}

void WaylandPicturePresenter::OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

void WaylandPicturePresenter::OnRelease(void* data, wl_buffer* /*buffer*/) { static_cast<Buffer*>(data)->held = false; }

bool WaylandPicturePresenter::AddBuffer() {
  const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
  const int fd = memfd_create("glidebox-picture", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto buffer = std::make_unique<Buffer>();
  buffer->pixels = static_cast<std::uint32_t*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, width_ * 4, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps what it needs of the pool; the compositor has the file.
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener = {&OnRelease};
  wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
  buffers_.push_back(std::move(buffer));
  turns_.Add();
  return true;
}

int WaylandPicturePresenter::FreeBuffer() {
  // Releases already read from the connection.
  wl_display_dispatch_queue_pending(display_, queue_);
  for (;;) {
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      if (!buffers_[i]->held) return static_cast<int>(i);
    }
    if (buffers_.size() < kMostBuffers) {
      if (!AddBuffer()) return -1;
      continue;
    }
    // The compositor holds them all: wait for it to let one go.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return -1;
  }
}

bool WaylandPicturePresenter::Show(const QRegion& changed, const Draw& draw) {
  const QRegion frame = changed & QRect(0, 0, width_, height_);
  if (frame.isEmpty()) return true;
  const int index = FreeBuffer();
  if (index < 0) return false;
  Buffer& buffer = *buffers_[static_cast<std::size_t>(index)];
  draw(buffer.pixels, width_, turns_.Write(index, frame));
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  const bool buffer_damage =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const QRect& r : frame) {
    if (buffer_damage) {
      wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
    } else {
      wl_surface_damage(surface_, r.x(), r.y(), r.width(), r.height());  // one buffer pixel a surface pixel
    }
  }
  wl_surface_commit(surface_);
  buffer.held = true;
  wl_display_flush(display_);
  return true;
}

}  // namespace glidebox
