// The Qt host module. Implements: the module's factory and the startup
// message box. Lacks (for now): the launcher window and its dialogs.
#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "platform/qt/qt_host.h"

namespace orlix {
namespace {

class QtHost final : public UiHost {
 public:
  void ShowMessage(const std::string& text, const std::string& caption,
                   ReadingOrder order) override {
    EnsureApplication();
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok);
    if (order == ReadingOrder::RightToLeft)
      box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
  }

 private:
  void EnsureApplication() {
    if (QApplication::instance() != nullptr)
      return;
    static int argc = 1;
    static char name[] = "orlix-manuals";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orlix.ManualLauncher"));
  }

  std::unique_ptr<QApplication> app_;
};

}  // namespace
}  // namespace orlix

extern "C" __attribute__((visibility("default"))) orlix::UiHost* orlix_create_qt_host() {
  // Ownership crosses the module boundary; the caller wraps it at once.
  return std::make_unique<orlix::QtHost>().release();
}
