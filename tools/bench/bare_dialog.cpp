// The baseline of the window's benchmarks: a bare Qt Widgets program that
// shows a 720 x 530 dialog and quits right after its first paint.
#include <QApplication>
#include <QDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

class BareDialog final : public QDialog {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (!quitQueued_) {
      quitQueued_ = true;
      QTimer::singleShot(0, this, [this] { done(0); });
    }
  }

 private:
  bool quitQueued_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  BareDialog dialog;
  dialog.setFixedSize(720, 530);
  return dialog.exec();
}
