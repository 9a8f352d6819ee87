#include "screen/window_system/qt/qt_window_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <utility>

namespace glidebox {
namespace {

class LazyFileIconEngine final : public QIconEngine {
 public:
  explicit LazyFileIconEngine(std::map<int, QString> files) : files_(std::move(files)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const QImage& image = ImageFor(size);
    if (image.isNull()) return {};
    if (image.width() <= size.width() && image.height() <= size.height()) return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = SideFor(size);
    return side == 0 ? QSize() : QSize(side, side).boundedTo(size);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const auto& [side, file] : files_) {
      if (side <= kLargestListedIconSize) sizes.push_back(QSize(side, side));
    }
    return sizes;
  }
  QIconEngine* clone() const override { return new LazyFileIconEngine(*this); }
  QString key() const override { return QStringLiteral("LazyFileIconEngine"); }
  bool isNull() override { return files_.empty(); }

 private:
  // The side of the file that serves `size`: the smallest at least as large,
  // else the largest; 0 when there are no files.
  int SideFor(const QSize& size) const {
    if (files_.empty()) return 0;
    const auto fits = files_.lower_bound(std::max(size.width(), size.height()));
    return fits != files_.end() ? fits->first : files_.rbegin()->first;
  }
  // That file's image, read the first time it is needed (a null image when it
  // cannot be read).
  const QImage& ImageFor(const QSize& size) {
    const int side = SideFor(size);
    auto [image, unread] = images_.try_emplace(side);
    if (unread && side != 0) {
      // Read as PNG, which Qt reads itself, without loading an image format
      // plugin to guess the format.
      QImageReader reader(files_.at(side), "png");
      reader.setAutoDetectImageFormat(false);
      image->second = reader.read();
    }
    return image->second;
  }

  std::map<int, QString> files_;  // by side
  std::map<int, QImage> images_;  // those read so far, by side
};

}  // namespace

QIcon LazyThemeFolderIcon(const std::filesystem::path& theme, std::string_view name) {
  std::map<int, QString> files;
  std::error_code error;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path file = theme / folder / "apps" / (std::string(name) + ".png");
    if (std::filesystem::exists(file, error)) files.emplace(side, QString::fromStdString(file.string()));
  }
  if (files.empty()) return {};
  return QIcon(new LazyFileIconEngine(std::move(files)));
}

}  // namespace glidebox
