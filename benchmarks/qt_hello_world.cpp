// The reference for the start-up benchmark: a Qt 6 Widgets hello world with a
// client area of the game's size (640 x 384 unless told otherwise), its
// background in the game's magenta, so that the benchmark sees its first
// frame as it sees the game's (by that colour on the screen).
//
//   qt_hello_world [WIDTH HEIGHT]

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 384;
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  QLabel label(QStringLiteral("Hello, world"));
  label.setAlignment(Qt::AlignCenter);
  label.setAutoFillBackground(true);
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 255));
  label.setPalette(palette);
  label.setFixedSize(width, height);
  label.move(0, 0);
  label.show();
  return QApplication::exec();
}
