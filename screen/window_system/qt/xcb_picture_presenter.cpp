#include "screen/window_system/qt/xcb_picture_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "screen/window_system/copy_words.h"

namespace glidebox {
namespace {

// Boxes of at most this many pixels go in image requests even where the
// server shares memory with us: a frame of pillar edges then needs no mark of
// the server's read, and the next one no wait for it.
constexpr std::int64_t kSmallBox = 16384;

template <typename Reply>
struct FreeReply {
  // XCB replies are allocated with malloc, so they need free, not delete.
  void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Whether `visual` of `depth` takes our 0x00RRGGBB words as they are.
bool TakesOurWords(const xcb_setup_t* setup, xcb_visualid_t visual, std::uint8_t depth) {
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool thirty_two_bits = false;
  // Depth does not tell the storage size: pixels of depth 24 may be stored in 24 or 32 bits, and
  // only 32 matches one word per pixel.
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) thirty_two_bits = formats.data->bits_per_pixel == 32;
  }
  if (!thirty_two_bits) return false;
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem > 0; xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0; xcb_depth_next(&depths)) {
      if (depths.data->depth != depth) continue;
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
        const xcb_visualtype_t& v = *visuals.data;
        if (v.visual_id != visual) continue;
        return v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xFF0000u && v.green_mask == 0x00FF00u &&
               v.blue_mask == 0x0000FFu;
      }
    }
  }
  return false;
}

}  // namespace

XcbPicturePresenter::XcbPicturePresenter(xcb_connection_t* connection, xcb_window_t window, int width, int height)
    : connection_(connection), window_(window), width_(width), height_(height) {}

std::unique_ptr<XcbPicturePresenter> XcbPicturePresenter::Create(xcb_connection_t* connection, xcb_window_t window,
                                                                 int width, int height) {
  // (Requests carry 16-bit sizes and places.)
  if (connection == nullptr || window == 0 || width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
      xcb_connection_has_error(connection)) {
    return nullptr;
  }
  ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
  ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!attributes || !geometry) return nullptr;
  if (!TakesOurWords(xcb_get_setup(connection), attributes->visual, geometry->depth)) return nullptr;

  std::unique_ptr<XcbPicturePresenter> presenter(new XcbPicturePresenter(connection, window, width, height));
  presenter->depth_ = geometry->depth;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  // Boxes go in image requests on a remote display, which cannot reach our
  // memory, and small ones everywhere. (A request's length counts words, its
  // header among them.)
  const std::uint32_t most = xcb_get_maximum_request_length(connection);
  if (most <= 6 + static_cast<std::uint32_t>(width)) return nullptr;
  presenter->most_words_ = most - 6;
  if (shm != nullptr && shm->present) presenter->AttachSharedImage();
  const std::uint32_t no_exposures[] = {0};
  presenter->copy_gc_ = xcb_generate_id(connection);
  xcb_create_gc(connection, presenter->copy_gc_, window, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
  const std::uint32_t black[] = {0, 0};
  presenter->black_gc_ = xcb_generate_id(connection);
  xcb_create_gc(connection, presenter->black_gc_, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, black);
  const std::uint32_t inverting[] = {XCB_GX_XOR, 0xFFFFFFu, 0};
  presenter->xor_gc_ = xcb_generate_id(connection);
  xcb_create_gc(connection, presenter->xor_gc_, window, XCB_GC_FUNCTION | XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                inverting);
  return presenter;
}

bool XcbPicturePresenter::AttachSharedImage() {
  const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  segment_ = xcb_generate_id(connection_);
  xcb_generic_error_t* refused = xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, id, 1));
  // Once both sides hold it, the segment goes when the last of them lets go:
  // nothing is left behind if either ends abruptly.
  shmctl(id, IPC_RMID, nullptr);
  if (refused != nullptr) {
    std::free(refused);
    shmdt(memory);
    segment_ = 0;  // a server on another machine
    return false;
  }
  pixels_ = static_cast<std::uint32_t*>(memory);
  return true;
}

XcbPicturePresenter::~XcbPicturePresenter() {
  if (!xcb_connection_has_error(connection_)) {
    WaitUntilRead();
    xcb_free_gc(connection_, copy_gc_);
    xcb_free_gc(connection_, black_gc_);
    xcb_free_gc(connection_, xor_gc_);
    if (segment_ != 0) xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
  }
  if (pixels_ != nullptr) shmdt(pixels_);
}

void XcbPicturePresenter::Fill(xcb_gcontext_t gc, const QRegion& region) {
  // The rectangles of a QRegion never overlap, so the XOR context inverts no pixel twice.
  for (const QRect& r : region) {
    const xcb_rectangle_t fill{static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                               static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())};
    xcb_poly_fill_rectangle(connection_, window_, gc, 1, &fill);
  }
}

void XcbPicturePresenter::WaitUntilRead() {
  if (!read_pending_) return;
  read_pending_ = false;
  // Only the reply's arrival matters, not its content. A failed connection yields null, which free
  // accepts.
  std::free(xcb_wait_for_reply(connection_, read_mark_.sequence, nullptr));
}

void XcbPicturePresenter::PutImage(const std::uint32_t* image, const QRect& source, QPoint origin) {
  const int rows_a_request = static_cast<int>(std::min<std::uint32_t>(most_words_ / source.width(), 0x7FFF));
  for (int top = source.top(); top <= source.bottom(); top += rows_a_request) {
    const int rows = std::min(rows_a_request, source.bottom() + 1 - top);
    const std::uint32_t* first = image + static_cast<std::size_t>(top) * width_ + source.x();
    const std::uint32_t* data = first;
    if (source.width() != width_) {
      // Rows of the whole image follow each other already; a box's are packed.
      packed_.resize(static_cast<std::size_t>(rows) * source.width());
      for (int y = 0; y < rows; ++y) {
        CopyWords(packed_.data() + static_cast<std::size_t>(y) * source.width(),
                  first + static_cast<std::size_t>(y) * width_, static_cast<std::size_t>(source.width()));
      }
      data = packed_.data();
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, copy_gc_, static_cast<std::uint16_t>(source.width()),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(source.x() - origin.x()),
                  static_cast<std::int16_t>(top - origin.y()), 0, depth_,
                  static_cast<std::uint32_t>(rows) * source.width() * 4, reinterpret_cast<const std::uint8_t*>(data));
  }
}

void XcbPicturePresenter::Put(const std::uint32_t* image, const QRegion& picture_region, QPoint origin,
                              const QRegion& beyond, const QRegion& inverted) {
  const QRect whole(0, 0, width_, height_);
  bool sent = false;
  for (const QRect& r : picture_region) {
    const QRect source = r & whole;
    if (source.isEmpty()) continue;
    // A small box costs the server less in the request than a wait for it
    // to have read the shared image would cost us.
    if (!shares_memory() || static_cast<std::int64_t>(source.width()) * source.height() <= kSmallBox) {
      PutImage(image, source, origin);
      continue;
    }
    xcb_shm_put_image(connection_, window_, copy_gc_, static_cast<std::uint16_t>(width_),
                      static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(source.x()),
                      static_cast<std::uint16_t>(source.y()), static_cast<std::uint16_t>(source.width()),
                      static_cast<std::uint16_t>(source.height()), static_cast<std::int16_t>(source.x() - origin.x()),
                      static_cast<std::int16_t>(source.y() - origin.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      segment_, 0);
    sent = true;
  }
  Fill(black_gc_, beyond);
  Fill(xor_gc_, inverted);
  if (sent) {
    // A reply comes after the server has done every request before it, so
    // the newest mark stands for all earlier ones.
    if (read_pending_) xcb_discard_reply(connection_, read_mark_.sequence);
    read_mark_ = xcb_get_input_focus(connection_);
    read_pending_ = true;
  }
  xcb_flush(connection_);
}

}  // namespace glidebox
