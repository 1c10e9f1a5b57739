// The baselines of the window's benchmarks: a bare Qt Widgets program that
// shows a 720 x 530 dialog and quits right after its first paint has reached
// the X server. With --text it also draws one line of text in the face and
// size of the launcher's category descriptions, so that it starts
// fontconfig and a font engine as the launcher must.
//
// Usage: orlix_bench_bare_dialog [--text]
#include <QApplication>
#include <QDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "platform/qt/qt_bench_paint.h"

namespace {

// Arial, which fontconfig maps to its metric twin; 21 pixels is the size
// whose line height fills the descriptions' cell of 23.
constexpr int kTextPixelSize = 21;

class BareDialog final : public QDialog {
 public:
  explicit BareDialog(bool drawsText) : drawsText_(drawsText) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (drawsText_) {
      QPainter painter(this);
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(kTextPixelSize);
      painter.setFont(font);
      painter.drawText(QPoint(365, 160), QStringLiteral("Operating instructions"));
    }
    if (!quitQueued_) {
      quitQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        orlix::ReportBenchmarkPaint();
        done(0);
      });
    }
  }

 private:
  bool drawsText_;
  bool quitQueued_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool drawsText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QApplication application(argc, argv);
  BareDialog dialog(drawsText);
  dialog.setFixedSize(720, 530);
  return dialog.exec();
}
