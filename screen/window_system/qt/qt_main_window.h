#pragma once
// The desktop window of the Qt backend: a view of the retained picture, two
// scroll bars in whole base cells, the keyboard, the close button and the copy
// commands of its context menu.
//
// None of its handlers calls into the program: keys, close requests and menu
// commands become Messages handed to `post`. Painting reads only the snapshot
// that the backend last presented.

#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <set>

#include "screen/window_system/message.h"
#include "screen/window_system/scroll_layout.h"
#include "screen/window_system/qt/shown_picture.h"
#include "screen/window_system/window_system.h"

class QScrollBar;

namespace glidebox {

class QtPictureView;

class QtMainWindow : public QWidget {
 public:
  using Post = std::function<void(const Message&)>;

  QtMainWindow(const WindowSpec& window_spec, ShownPicture& shown, Post post);
  ~QtMainWindow() override;

  // Told of the client size, in picture pixels, after every resize.
  void SetResized(std::function<void(int client_width, int client_height)> resized) { resized_ = std::move(resized); }
  // Paints the changed part of the snapshot (picture pixels): at once when
  // `now`, else at Qt's next event processing.
  void ShowPicture(const QRegion& changed, bool now);
  void SetTextCursor(bool visible, int column, int row);
  bool IsKeyHeld(VirtualKey key) const;
  // Closes the window for good (the close button only asks), and with it its
  // context menu and message boxes.
  void CloseForGood();

  // What the window shows, for tests: the scroll bars and positions, in cells.
  const ScrollLayout& scroll_layout() const { return layout_; }
  int horizontal_position() const;
  int vertical_position() const;
  QScrollBar* horizontal_bar() const { return horizontal_bar_; }
  QScrollBar* vertical_bar() const { return vertical_bar_; }
  QtPictureView* view() const;
  // Window pixels (logical) per picture pixel: 1 on a normal display; on a
  // high-density one each picture pixel takes a whole number of device pixels.
  double scale() const { return scale_; }
  // The client size that shows the whole picture: the first and largest size.
  QSize FullClientSize() const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void LayOut();
  void ScrollTo();
  void PostKey(MessageKind kind, VirtualKey key);

  WindowSpec spec_;
  Post post_;
  double scale_ = 1.0;
  QtPictureView* view_ = nullptr;
  QScrollBar* horizontal_bar_ = nullptr;
  QScrollBar* vertical_bar_ = nullptr;
  ScrollLayout layout_;
  std::set<VirtualKey> held_;
  // The key each held physical key gave at its press, by scan code: its
  // release names the same key even when Num Lock, Ctrl or Alt changed meanwhile.
  std::map<quint32, VirtualKey> pressed_;
  bool closing_for_good_ = false;
  std::function<void(int, int)> resized_;
};

}  // namespace glidebox
