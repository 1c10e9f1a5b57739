// orlix_grab_window <window id> <file.png>: saves what an X11 window shows,
// without its frame, as a PNG. The demo's screenshot uses it under Xvfb,
// where neither ImageMagick nor xwd is at hand.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: orlix_grab_window <window id> <file.png>\n", stderr);
    return 2;
  }
  // Read before Qt sees the arguments; it takes some for itself.
  bool valid = false;
  const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&valid, 0);
  const QString file = QString::fromLocal8Bit(argv[2]);
  if (!valid || window == 0) {
    std::fprintf(stderr, "orlix_grab_window: %s is no window id\n", argv[1]);
    return 2;
  }

  // The window lives on an X server; only the xcb platform can read it.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap picture = screen != nullptr ? screen->grabWindow(window) : QPixmap();
  if (picture.isNull()) {
    std::fprintf(stderr, "orlix_grab_window: window %s can't be read\n", argv[1]);
    return 1;
  }
  if (!picture.save(file, "PNG")) {
    std::fprintf(stderr, "orlix_grab_window: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
